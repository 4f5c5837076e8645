// A small world for the scene tests: static and world databases made by the sqlite3 tool
// with the scene's categories, a category and entity manager, and entities built from
// attribute lists with a recording property that logs the messages they receive.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/attr/attributes.h"
#include "db/dbfactory.h"
#include "db/dbserver.h"
#include "db/sqlite3factory.h"
#include "game/categorymanager.h"
#include "game/entity.h"
#include "game/entitymanager.h"
#include "game/gameserver.h"
#include "game/transformableproperty.h"
#include "tests/db/dbfixture.h"
#include "tests/scene2d/scenefixture.h"

namespace SceneTest {

// Accepts the ids it is given and logs every message it hears.
class Recorder : public Game::Property {
public:
    // The ids are only stored here; they are registered when the entity asks the property for its
    // accepted messages.
    explicit Recorder(std::vector<const Messaging::Id*> ids) : ids_(std::move(ids)) {}
    void RegisterAcceptedMessages() override {
        // Each given id is registered, then the base class adds its own, so the property hears
        // both sets.
        for (const Messaging::Id* id : ids_) RegisterMessage(*id);
        Game::Property::RegisterAcceptedMessages();
    }
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override { heard.push_back(msg); }
    template <class T>
    std::vector<RefPtr<T>> Heard() const {
        std::vector<RefPtr<T>> out;
        for (const RefPtr<Messaging::Message>& m : heard) {
            if (m->CheckId(T::Id)) out.push_back(RefPtr<T>(static_cast<T*>(m.Get())));
        }
        return out;
    }
    std::vector<RefPtr<Messaging::Message>> heard;

private:
    std::vector<const Messaging::Id*> ids_;
};

// Each name becomes a row in the static database's _Categories table and an instance table named
// _Instance_ plus the name in the world database.
inline const char* const kCategories[] = {"Item", "HOItem", "Quad", "SwitchSpot", "Particle", "Container"};

class WorldFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // A factory is created only when none exists yet; otherwise factory stays null and the
        // existing one is used.
        if (!Db::DbFactory::HasInstance()) factory = Db::Sqlite3Factory::Create();
        const std::string staticDb = temp.File("static.db4");
        const std::string worldDb = temp.File("world.db4");
        std::string categories =
            "CREATE TABLE _Categories (CategoryName TEXT, IsVirtualCategory INTEGER, IsSpecialCategory INTEGER, "
            "CategoryTemplateTable TEXT, CategoryInstanceTable TEXT);";
        std::string instances;
        for (const char* c : kCategories) {
            // For "Item" this appends the row ('Item', 0, 0, '', '_Instance_Item'), so the
            // category's instances live in the table created below.
            categories += std::string("INSERT INTO _Categories VALUES ('") + c + "', 0, 0, '', '_Instance_" + c + "');";
            // Every scene column, so that the level load indexes them for the lookups.
            instances += std::string("CREATE TABLE _Instance_") + c +
                         " (Guid BLOB PRIMARY KEY, _Level TEXT, Name TEXT, Transform BLOB, Q2DEnabled INTEGER, "
                         "Q2DVisible INTEGER, Q2DInputSize BLOB, Q2DInputClickMask TEXT, Q2DInputClickMaskEnd TEXT, "
                         "Draggable INTEGER, NormalSize BLOB, Container BLOB, Q2DGraphics TEXT, BaseOpacity INTEGER);";
        }
        DbTest::Sqlite(staticDb, categories);
        DbTest::Sqlite(worldDb, instances);
        dbServer = Db::DbServer::Create();
        // A failed open ends SetUp here, before any manager is created.
        ASSERT_TRUE(dbServer->OpenStaticDatabase(staticDb.c_str()));
        ASSERT_TRUE(dbServer->OpenGameDatabase(worldDb.c_str()));
        gameServer = Game::GameServer::Create();
        categoryManager = CategoryManager::Create();
        categoryManager->OnActivate();
        // Level L1 is loaded before any entity exists; Make tags every entity it creates with
        // level L1.
        categoryManager->LoadLevelInstances("L1");
        entityManager = EntityManager::Create();
        entityManager->OnActivate();
    }
    void TearDown() override {
        // Only entities still active are removed, and this happens before the entity manager is
        // deactivated; the servers are then released in roughly the reverse order of their
        // creation.
        for (RefPtr<Game::Entity>& e : made) {
            if (e->IsActive()) entityManager->RemoveEntity(e);
        }
        made.clear();
        entityManager->OnDeactivate();
        entityManager = nullptr;
        categoryManager->OnDeactivate();
        categoryManager = nullptr;
        gameServer = nullptr;
        dbServer->CloseDatabases();
        dbServer = nullptr;
        factory = nullptr;
        SceneFixture::TearDown();
    }

    // Only the translation is set; the rest of the matrix is whatever matrix44's default
    // constructor gives.
    static matrix44 At(float x, float y, float z) {
        matrix44 m;
        m.set_position(float4(x, y, z, 1));
        return m;
    }
    static Guid GuidOf(int n) {
        char text[40];
        // n fills the last group, padded with zeros to twelve digits: 7 gives
        // 00000000-0000-0000-0000-000000000007, so each n yields its own Guid.
        std::snprintf(text, sizeof text, "00000000-0000-0000-0000-%012d", n);
        return Guid::FromString(text);
    }

    /// An active entity of the category on level L1 with the attributes, a transformable
    /// property, then the given properties.
    RefPtr<Game::Entity> Make(const char* category, Array<Attr::Attribute> attrs,
                              std::vector<RefPtr<Game::Property>> properties = {}) {
        // The level attribute is appended after the caller's attributes.
        attrs.Append(Attr::Attribute(Attr::Level_, "L1"));
        // The category manager creates the instance row from the attributes, and the entity is
        // then bound to that row's value table and row.
        const CategoryManager::InstanceRow row = categoryManager->CreateInstanceFromAttrs(category, attrs);
        RefPtr<Game::Entity> entity = Game::Entity::Create();
        entity->SetCategory(category);
        entity->SetValueTable(row.GetValueTable());
        entity->SetRow(row.GetRow());
        categoryManager->BindEntity(row, entity.Get());
        // The transformable property is attached before the caller's properties.
        entity->AttachProperty(BaseGameFeature::TransformableProperty::Create());
        for (const RefPtr<Game::Property>& p : properties) entity->AttachProperty(p);
        entityManager->AttachEntity(entity);
        // Kept in made so that TearDown removes the entity if it is still active.
        made.push_back(entity);
        return entity;
    }

    /// A clickable item: Guid n, rectangle at (x, y) of w by h, depth z, enabled.
    RefPtr<Game::Entity> Item(int n, float x, float y, float w, float h, float z, const char* category = "Item",
                              std::vector<RefPtr<Game::Property>> properties = {}, bool enabled = true,
                              bool visible = true) {
        Array<Attr::Attribute> attrs;
        attrs.Append(Attr::Attribute(Attr::Guid, GuidOf(n)));
        // The name is "item" followed by n, e.g. "item3"; the input size carries the width and
        // height in x and y, with 0 in z and w.
        attrs.Append(Attr::Attribute(Attr::Name, ("item" + std::to_string(n)).c_str()));
        attrs.Append(Attr::Attribute(Attr::Transform, At(x, y, z)));
        attrs.Append(Attr::Attribute(Attr::Q2DInputSize, float4(w, h, 0, 0)));
        attrs.Append(Attr::Attribute(Attr::Q2DEnabled, enabled));
        attrs.Append(Attr::Attribute(Attr::Q2DVisible, visible));
        return Make(category, attrs, properties);
    }

    RefPtr<Db::DbFactory> factory;
    RefPtr<Db::DbServer> dbServer;
    RefPtr<Game::GameServer> gameServer;
    RefPtr<CategoryManager> categoryManager;
    RefPtr<EntityManager> entityManager;
    std::vector<RefPtr<Game::Entity>> made;
};

}  // namespace SceneTest
