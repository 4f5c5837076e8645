// Game::Entity: unique ids, properties and callback lists, activation and deactivation
// order, message routing, the typed attribute accessors and their guards.
#include "game/entity.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "db/attr/attributes.h"
#include "foundation/messaging/message.h"
#include "tests/support/consoleenvironment.h"
#include "tests/support/consolelog.h"

namespace EntityTest {

// Shared by every LogProperty of every test in this file, so each test clears it just before the
// calls whose order it checks.
std::vector<std::string> journal;

// A message class with its own id. Properties opt in to it through acceptsPing, and SendPing
// delivers one to see which properties the entity's dispatcher reaches.
class Ping : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(Ping)
    VANTRIS_DECLARE_MSGID
};

// Writes "<name>:<operation>" to the journal for every call; accepts Ping when asked and
// registers for the listed callback kinds.
class LogProperty : public Game::Property {
    VANTRIS_DECLARE_CLASS(LogProperty)

    void RegisterAcceptedMessages() override {
        Log("accept");
        // Only properties built with acceptsPing register for Ping. In
        // ActivationAndDeactivationOrder both do, so one Ping logs A:message and then B:message,
        // in attach order.
        if (acceptsPing) RegisterMessage(Ping::Id);
        Game::Property::RegisterAcceptedMessages();
    }
    void RegisterFrameCallbacks() override {
        Log("callbacks");
        // Each listed kind is registered as given, duplicates included.
        // CallbackRegistrationIsUniquePerList passes Render twice and expects one entry in the
        // Render list.
        for (Game::Entity::CallbackType kind : kinds) GetEntity()->RegisterPropertyCallback(this, kind);
    }
    void OnActivate() override {
        Log("activate");
        Game::Property::OnActivate();
    }
    void OnDeactivate() override {
        Log("deactivate");
        Game::Property::OnDeactivate();
    }
    void OnLoad() override { Log("load"); }
    void OnStart() override {
        Log("start");
        // Deactivates the whole entity from inside the start pass. Once B does this, C's start is
        // never reached.
        if (deactivateOnStart) GetEntity()->OnDeactivate();
    }
    void OnSave() override { Log("save"); }
    void OnBeginFrame() override { Log("beginframe"); }
    void OnRender() override {
        Log("render");
        // Deactivating from a render callback empties the entity's callback lists while the render
        // sweep is still walking them.
        if (deactivateOnRender) GetEntity()->OnDeactivate();
        // May name this property itself or another property of the same entity. The removal
        // happens in the middle of the render sweep.
        if (removeOnRender != nullptr) GetEntity()->RemoveProperty(removeOnRender);
        if (logDone) Log("done");  // reads this property: it must still be alive
    }
    ~LogProperty() override {
        // Logging only on request lets a test see exactly when the last reference goes, for
        // example after A:done rather than inside RemoveProperty.
        if (logDestruction) Log("destroyed");
    }
    // Logs for any message type. Which messages arrive is decided by what RegisterAcceptedMessages
    // registered.
    void HandleMessage(const RefPtr<Messaging::Message>&) override { Log("message"); }

    void Log(const char* operation) { journal.push_back(name + ":" + operation); }

    // This name stays for properties made with Create() alone, as in
    // FindPropertyMatchesDerivedClassesInAttachOrder.
    std::string name = "?";
    bool acceptsPing = false;
    bool deactivateOnStart = false;
    bool deactivateOnRender = false;
    // A raw pointer that holds no reference, so a test can leave the entity's lists holding the
    // only one.
    Game::Property* removeOnRender = nullptr;
    bool logDone = false;
    bool logDestruction = false;
    // The kinds passed to RegisterPropertyCallback during activation. An empty list means the
    // property joins no per-frame list.
    std::vector<Game::Entity::CallbackType> kinds;
};

// A LogProperty subclass that adds nothing, so FindProperty can be checked to match a derived
// class when asked for its base.
class DerivedLogProperty : public LogProperty {
    VANTRIS_DECLARE_CLASS(DerivedLogProperty)
};

// A property unrelated to LogProperty. It is used as the first attached property and as a property
// that is never attached.
class OtherProperty : public Game::Property {
    VANTRIS_DECLARE_CLASS(OtherProperty)
};

// A void attribute: no value type an entity can store.
const Attr::AttributeSpec VoidAttr("EntityTestVoid", FourCC("ETVD"), Attr::ReadWrite, false);

}  // namespace EntityTest

// Gives each test class its code and parent class. RTTI checks below, such as DerivedLogProperty
// matching a LogProperty search, rely on the parent named here.
VANTRIS_IMPLEMENT_CLASS(EntityTest::Ping, "ETPG", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(EntityTest::Ping)
VANTRIS_IMPLEMENT_CLASS(EntityTest::LogProperty, "ETLP", Game::Property)
VANTRIS_IMPLEMENT_CLASS(EntityTest::DerivedLogProperty, "ETDP", EntityTest::LogProperty)
VANTRIS_IMPLEMENT_CLASS(EntityTest::OtherProperty, "ETOP", Game::Property)

namespace {

using EntityTest::journal;
using EntityTest::LogProperty;

// Builds an unattached property with only name, kinds and acceptsPing set. Every other flag stays
// off until a test sets it on the returned pointer.
RefPtr<LogProperty> MakeLogProperty(const char* name, std::vector<Game::Entity::CallbackType> kinds = {},
                                    bool acceptsPing = false) {
    RefPtr<LogProperty> property = LogProperty::Create();
    property->name = name;
    property->kinds = std::move(kinds);
    property->acceptsPing = acceptsPing;
    return property;
}

// Goes through the entity's dispatcher, so a property hears the message only while it is attached
// there. Activation attaches it; deactivation and removal undo that.
void SendPing(const RefPtr<Game::Entity>& entity) {
    RefPtr<EntityTest::Ping> ping = EntityTest::Ping::Create();
    entity->GetDispatcher()->HandleMessage(ping.Cast<Messaging::Message>());
}

TEST(EntityDeathTest, FirstEntityOfAProcessHasIdOneAndIdsKeepCounting) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, counter at 0
    // The child exits 0 only if its first two entities got ids 1 and 2, so the counter starts at 1
    // and steps by one.
    EXPECT_EXIT(
        {
            RefPtr<Game::Entity> first = Game::Entity::Create();
            RefPtr<Game::Entity> second = Game::Entity::Create();
            std::exit(first->GetUniqueId() == 1 && second->GetUniqueId() == 2 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // In the parent, earlier tests may already have used ids. Since a takes at least 1, b, created
    // after a is released, must be above 1.
    RefPtr<Game::Entity> a = Game::Entity::Create();
    a = nullptr;
    RefPtr<Game::Entity> b = Game::Entity::Create();
    EXPECT_GT(b->GetUniqueId(), 1u);
    RefPtr<Game::Entity> c = Game::Entity::Create();
    EXPECT_EQ(c->GetUniqueId(), b->GetUniqueId() + 1);  // freed ids are not reused
}

TEST(EntityTest, UnboundEntityHasNoAttributes) {
    RefPtr<Game::Entity> entity = Game::Entity::Create();
    // A fresh entity is bound to no table and sits on row -1, so HasAttr is false for every
    // attribute.
    EXPECT_FALSE(entity->GetValueTable().IsValid());
    EXPECT_EQ(entity->GetRow(), -1);
    for (const Attr::AttrId id : {Attr::AttrId(Attr::Name), Attr::AttrId(Attr::Guid), Attr::AttrId(Attr::Time)}) {
        EXPECT_FALSE(entity->HasAttr(id));
    }
    // The string lookup works only because Game::Entity is registered with the Factory under this
    // name.
    RefPtr<Core::RefCounted> byName(Factory::Instance()->Create("Game::Entity"));
    EXPECT_TRUE(byName->IsA(Game::Entity::RTTI));
    // The dispatcher exists from construction. ActivationAndDeactivationOrder sends a Ping through
    // it before activation.
    EXPECT_TRUE(entity->GetDispatcher().IsValid());
}

TEST(EntityTest, AccessorsReadTheBoundRow) {
    // Four columns and three rows, with only row 2 filled. Reading those values proves the
    // accessors use the bound row and not row 0.
    RefPtr<Db::ValueTable> table = Db::ValueTable::Create();
    table->AddColumn(Attr::Name);
    table->AddColumn(Attr::Guid);
    table->AddColumn(Attr::Repeat);
    table->AddColumn(Attr::Time);
    Guid guid;
    guid.Generate();
    for (int i = 0; i < 3; i++) table->AddRow();
    table->SetString(Attr::Name, 2, "Lamp");
    table->SetGuid(Attr::Guid, 2, guid);
    table->SetBool(Attr::Repeat, 2, true);
    table->SetFloat(Attr::Time, 2, 1.5f);

    RefPtr<Game::Entity> entity = Game::Entity::Create();
    entity->SetValueTable(table);
    entity->SetRow(2);
    EXPECT_TRUE(entity->HasAttr(Attr::Name));
    // Value has no column in this table, so HasAttr is false even with a table and a row bound.
    EXPECT_FALSE(entity->HasAttr(Attr::Value));
    EXPECT_STREQ(entity->GetString(Attr::Name).AsCharPtr(), "Lamp");
    EXPECT_EQ(entity->GetGuid(Attr::Guid), guid);
    EXPECT_TRUE(entity->GetBool(Attr::Repeat));
    EXPECT_EQ(entity->GetFloat(Attr::Time), 1.5f);
    // Two references: the test's own and the one SetValueTable stored in the entity.
    EXPECT_EQ(table->GetRefCount(), 2);  // the entity holds a reference

    // Unbinding with nullptr drops the entity's reference, bringing the count back to 1, and every
    // HasAttr turns false.
    entity->SetValueTable(nullptr);
    EXPECT_FALSE(entity->HasAttr(Attr::Name));
    EXPECT_EQ(table->GetRefCount(), 1);
}

// Every typed setter writes the entity's own row and flags it for the next save;
// SetAttr/GetAttr go by the attribute's value type.
TEST(EntityTest, TypedSettersWriteTheRowAndFlagIt) {
    RefPtr<Db::ValueTable> table = Db::ValueTable::Create();
    // One column for each value type the typed setters cover: int, float, bool, float4, string,
    // matrix44, blob and guid, in the order of the Set calls below.
    for (const Attr::AttrId id : {Attr::AttrId(Attr::Value), Attr::AttrId(Attr::Time), Attr::AttrId(Attr::Repeat),
                                  Attr::AttrId(Attr::Q2DInputSize), Attr::AttrId(Attr::Name),
                                  Attr::AttrId(Attr::Transform), Attr::AttrId(Attr::dflt_value),
                                  Attr::AttrId(Attr::Guid)}) {
        table->AddColumn(id);
    }
    table->AddRow();
    table->AddRow();
    // Starts with no modified rows, so the flags checked after the setters come from the setters
    // alone.
    table->ClearModifiedState();
    RefPtr<Game::Entity> entity = Game::Entity::Create();
    entity->SetValueTable(table);
    // Row 1 belongs to the entity. Row 0 stays untouched as the control showing that setters write
    // only their own row.
    entity->SetRow(1);

    const float4 size(10, 20, 0, 0);
    // Identity in the first three rows and 7, 8, 9 in the last, so a comparison catches any
    // element copied wrongly.
    const matrix44 moved(float4(1, 0, 0, 0), float4(0, 1, 0, 0), float4(0, 0, 1, 0), float4(7, 8, 9, 1));
    Blob blob;
    blob.Set("abc", 3);
    Guid guid;
    guid.Generate();
    entity->SetInt(Attr::Value, 42);
    entity->SetFloat(Attr::Time, 2.5f);
    entity->SetBool(Attr::Repeat, true);
    entity->SetFloat4(Attr::Q2DInputSize, size);
    entity->SetString(Attr::Name, "Key");
    entity->SetMatrix44(Attr::Transform, moved);
    entity->SetBlob(Attr::dflt_value, blob);
    entity->SetGuid(Attr::Guid, guid);

    EXPECT_EQ(entity->GetInt(Attr::Value), 42);
    EXPECT_EQ(table->GetInt(Attr::Value, 1), 42);
    EXPECT_EQ(table->GetInt(Attr::Value, 0), 0);  // only the entity's row
    EXPECT_EQ(entity->GetFloat(Attr::Time), 2.5f);
    EXPECT_TRUE(entity->GetBool(Attr::Repeat));
    EXPECT_EQ(entity->GetFloat4(Attr::Q2DInputSize), size);
    EXPECT_STREQ(entity->GetString(Attr::Name).AsCharPtr(), "Key");
    EXPECT_EQ(entity->GetMatrix44(Attr::Transform), moved);
    EXPECT_EQ(entity->GetBlob(Attr::dflt_value), blob);
    EXPECT_EQ(entity->GetGuid(Attr::Guid), guid);
    // Only row 1 is flagged, and the table reports changes because that one row changed.
    EXPECT_TRUE(table->IsRowModified(1));
    EXPECT_FALSE(table->IsRowModified(0));
    EXPECT_TRUE(table->HasChanges());

    // GetAttr reads a float as a float Variant with the cell's value.
    const Attr::Attribute time = entity->GetAttr(Attr::Time);
    EXPECT_EQ(time.GetAttrId(), Attr::AttrId(Attr::Time));
    EXPECT_EQ(time.GetValue().GetType(), Variant::Float);
    EXPECT_EQ(time.GetFloat(), 2.5f);
    EXPECT_STREQ(entity->GetAttr(Attr::Name).GetString().AsCharPtr(), "Key");
    EXPECT_EQ(entity->GetAttr(Attr::Transform).GetMatrix44(), moved);

    // SetAttr goes by the Attribute's type: an int for Value, a string for Name and a float for
    // Time. Each is read back with the matching typed getter.
    entity->SetAttr(Attr::Attribute(Attr::Value, 7));
    entity->SetAttr(Attr::Attribute(Attr::Name, "Coin"));
    entity->SetAttr(Attr::Attribute(Attr::Time, 0.25f));
    EXPECT_EQ(entity->GetInt(Attr::Value), 7);
    EXPECT_STREQ(entity->GetString(Attr::Name).AsCharPtr(), "Coin");
    EXPECT_EQ(entity->GetFloat(Attr::Time), 0.25f);
}

// VoidAttr has no value type an entity can store, so both SetAttr and GetAttr abort with the same
// message.
TEST(EntityDeathTest, AttributeOfNoStorableTypeIsFatal) {
    RefPtr<Db::ValueTable> table = Db::ValueTable::Create();
    // A row but no columns: the entity is bound, yet no cell exists for any attribute.
    table->AddRow();
    RefPtr<Game::Entity> entity = Game::Entity::Create();
    entity->SetValueTable(table);
    entity->SetRow(0);
    const Attr::AttrId voidId(EntityTest::VoidAttr);
    EXPECT_DEATH(entity->SetAttr(Attr::Attribute(voidId, Variant())),
                 "Game::Entity::SetAttr\\(\\): invalid attribute type!");
    EXPECT_DEATH(entity->GetAttr(voidId), "Game::Entity::SetAttr\\(\\): invalid attribute type!");
}

// Without a table, a column or a row, accessors warn naming the attribute, getters give
// the attribute's default and setters store nothing.
TEST(EntityTest, AccessorsWithoutACellWarnAndReturnDefaults) {
    // Captures console output for the warnings checked below. Each case clears it first.
    TestSupport::ConsoleLog log;

    RefPtr<Db::ValueTable> table = Db::ValueTable::Create();
    table->AddColumn(Attr::Name);
    table->AddRow();
    // Clearing the flags here lets the final HasChanges check prove that no failed setter wrote.
    table->ClearModifiedState();

    RefPtr<Game::Entity> noTable = Game::Entity::Create();
    RefPtr<Game::Entity> noRow = Game::Entity::Create();
    noRow->SetValueTable(table);  // row stays -1
    RefPtr<Game::Entity> noColumn = Game::Entity::Create();
    noColumn->SetValueTable(table);
    // This entity has both a table and a row. Its case uses Value, which has no column.
    noColumn->SetRow(0);

    struct Case {
        const char* what;
        RefPtr<Game::Entity> entity;
        Attr::AttrId id;
    };
    const Case cases[] = {{"no table", noTable, Attr::Name}, {"no row", noRow, Attr::Name},
                          {"no column", noColumn, Attr::Value}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        // Name is the only string case. The Value case uses the int accessors and expects the
        // default 0.
        const bool isString = c.id == Attr::AttrId(Attr::Name);
        if (isString) {
            c.entity->SetString(c.id, "Lost");
            EXPECT_TRUE(c.entity->GetString(c.id).IsEmpty());
        } else {
            c.entity->SetInt(c.id, 5);
            EXPECT_EQ(c.entity->GetInt(c.id), 0);
        }
        // Even without a cell, GetAttr returns a Variant of the attribute's own type: String for
        // Name, Int for Value.
        EXPECT_EQ(c.entity->GetAttr(c.id).GetValue().GetType(), isString ? Variant::String : Variant::Int);
        const std::vector<std::string> warnings = log.WarningList();
        // Three warnings per case, one each from the setter, the getter and GetAttr, and every one
        // must name the attribute.
        ASSERT_EQ(warnings.size(), 3u);
        for (const std::string& warning : warnings) {
            EXPECT_NE(warning.find(c.id.GetName().AsCharPtr()), std::string::npos) << warning;
        }
    }
    EXPECT_FALSE(table->HasChanges());
    // Row 0 still holds its empty string, so no case wrote "Lost" into it.
    EXPECT_TRUE(table->GetString(Attr::Name, 0).IsEmpty());
}

TEST(EntityTest, CallbackRegistrationIsUniquePerList) {
    RefPtr<Game::Entity> entity = Game::Entity::Create();
    // Render is listed twice, yet the entity must keep one entry. S lists no kinds, so it
    // registers for nothing.
    RefPtr<LogProperty> property = MakeLogProperty("A", {Game::Entity::Render, Game::Entity::Render});
    RefPtr<LogProperty> silent = MakeLogProperty("S");
    entity->AttachProperty(property.Cast<Game::Property>());
    entity->AttachProperty(silent.Cast<Game::Property>());
    entity->OnActivate();
    EXPECT_EQ(entity->GetCallbacks(Game::Entity::Render).Size(), 1);
    EXPECT_EQ(entity->GetCallbacks(Game::Entity::BeginFrame).Size(), 0);
    journal.clear();
    entity->OnRender();
    entity->OnBeginFrame();  // nobody registered: no call (the base would be fatal)
    EXPECT_EQ(journal, std::vector<std::string>{"A:render"});
    // Deactivation detaches the properties and breaks the references between entity and
    // properties. Other tests end the same way.
    entity->OnDeactivate();
}

// Activation: row bound, every property's messages first, then each property attached,
// registered and activated before the next; deactivation undoes all of it.
TEST(EntityTest, ActivationAndDeactivationOrder) {
    RefPtr<Db::ValueTable> table = Db::ValueTable::Create();
    table->AddColumn(Attr::Name);
    table->AddRow();
    table->AddRow();
    RefPtr<Game::Entity> entity = Game::Entity::Create();
    entity->SetCategory("Item");
    entity->SetValueTable(table);
    // Two rows with the entity on row 1, so row 0's user data shows that activation marks only the
    // bound row.
    entity->SetRow(1);
    RefPtr<LogProperty> a = MakeLogProperty("A", {Game::Entity::BeginFrame}, true);
    RefPtr<LogProperty> b = MakeLogProperty("B", {Game::Entity::Render}, true);
    entity->AttachProperty(a.Cast<Game::Property>());
    entity->AttachProperty(b.Cast<Game::Property>());
    EXPECT_EQ(a->GetEntity(), entity);
    // AttachProperty sets the property's entity pointer, but activation waits for the entity's
    // OnActivate.
    EXPECT_FALSE(a->IsActive());  // attaching does not activate

    journal.clear();
    SendPing(entity);  // before activation no property is attached
    EXPECT_TRUE(journal.empty());

    entity->OnActivate();
    EXPECT_EQ(journal, (std::vector<std::string>{"A:accept", "B:accept", "A:callbacks", "A:activate",
                                                 "B:callbacks", "B:activate"}));
    EXPECT_TRUE(entity->IsActive());
    // Activation stores the entity's raw pointer as its row's user data. The manager's lookup
    // tests find entities from rows this way.
    EXPECT_EQ(table->GetRowUserData(1), entity.Get());
    EXPECT_EQ(table->GetRowUserData(0), nullptr);

    journal.clear();
    SendPing(entity);
    EXPECT_EQ(journal, (std::vector<std::string>{"A:message", "B:message"}));

    journal.clear();
    const uint32_t id = entity->GetUniqueId();
    entity->OnDeactivate();
    EXPECT_EQ(journal, (std::vector<std::string>{"A:deactivate", "B:deactivate"}));
    EXPECT_FALSE(entity->IsActive());
    // Deactivation empties the property list and every callback list, and clears each property's
    // entity.
    EXPECT_TRUE(entity->GetProperties().IsEmpty());
    for (int kind = 0; kind < Game::Entity::NumCallbackTypes; kind++) {
        EXPECT_TRUE(entity->GetCallbacks(Game::Entity::CallbackType(kind)).IsEmpty());
    }
    EXPECT_FALSE(a->HasEntity());
    EXPECT_FALSE(b->HasEntity());
    // The row and table are unbound too and the row's user data is reset, while the category and
    // the unique id are kept.
    EXPECT_EQ(entity->GetRow(), -1);
    EXPECT_FALSE(entity->GetValueTable().IsValid());
    EXPECT_EQ(table->GetRowUserData(1), nullptr);
    EXPECT_STREQ(entity->GetCategory().AsCharPtr(), "Item");
    EXPECT_EQ(entity->GetUniqueId(), id);
    EXPECT_EQ(entity->GetRefCount(), 1);  // the reference cycle is broken

    journal.clear();
    // With no property left on the dispatcher, a Ping reaches no one.
    SendPing(entity);
    EXPECT_TRUE(journal.empty());
}

TEST(EntityTest, PropertyRemovedFromAnActiveEntityHearsNoMoreMessages) {
    RefPtr<Game::Entity> entity = Game::Entity::Create();
    RefPtr<LogProperty> a = MakeLogProperty("A", {}, true);
    RefPtr<LogProperty> b = MakeLogProperty("B", {}, true);
    entity->AttachProperty(a.Cast<Game::Property>());
    entity->AttachProperty(b.Cast<Game::Property>());
    entity->OnActivate();

    // Removing a property from an active entity also takes it off the dispatcher, so B alone hears
    // the next Ping.
    entity->RemoveProperty(a.Cast<Game::Property>());
    journal.clear();
    SendPing(entity);
    EXPECT_EQ(journal, (std::vector<std::string>{"B:message"}));
    EXPECT_FALSE(a->HasEntity());
    EXPECT_EQ(a->GetRefCount(), 1);  // only the test holds it now
    entity->OnDeactivate();
}

TEST(EntityTest, EntityWithoutTableActivatesAndDeactivates) {
    RefPtr<Game::Entity> entity = Game::Entity::Create();
    RefPtr<LogProperty> a = MakeLogProperty("A");
    entity->AttachProperty(a.Cast<Game::Property>());
    // Activation needs no table: a bare entity activates its properties, and deactivation still
    // leaves the row at -1.
    entity->OnActivate();
    EXPECT_TRUE(entity->IsActive());
    EXPECT_TRUE(a->IsActive());
    EXPECT_FALSE(entity->HasAttr(Attr::Name));
    entity->OnDeactivate();
    EXPECT_FALSE(a->IsActive());
    EXPECT_EQ(entity->GetRow(), -1);
}

TEST(EntityTest, LoadStartSaveRunInOrderAndStopWhenDeactivated) {
    RefPtr<Game::Entity> entity = Game::Entity::Create();
    RefPtr<LogProperty> a = MakeLogProperty("A");
    RefPtr<LogProperty> b = MakeLogProperty("B");
    RefPtr<LogProperty> c = MakeLogProperty("C");
    for (const RefPtr<LogProperty>& p : {a, b, c}) entity->AttachProperty(p.Cast<Game::Property>());
    entity->OnActivate();
    journal.clear();
    // Load and save each sweep the properties in attach order: A, B, C.
    entity->OnLoad();
    entity->OnSave();
    EXPECT_EQ(journal, (std::vector<std::string>{"A:load", "B:load", "C:load", "A:save", "B:save", "C:save"}));

    // B deactivates the entity from its start call. C's start never runs, and the deactivation
    // itself visits A, B and C in attach order.
    b->deactivateOnStart = true;
    journal.clear();
    entity->OnStart();
    EXPECT_EQ(journal, (std::vector<std::string>{"A:start", "B:start", "A:deactivate", "B:deactivate",
                                                 "C:deactivate"}));
}

// A callback that deactivates its entity at once empties the lists under the sweep: the
// sweep ends instead of reading past them.
TEST(EntityTest, CallbackThatDeactivatesItsEntityEndsTheSweep) {
    RefPtr<Game::Entity> entity = Game::Entity::Create();
    RefPtr<LogProperty> a = MakeLogProperty("A", {Game::Entity::Render});
    RefPtr<LogProperty> b = MakeLogProperty("B", {Game::Entity::Render});
    a->deactivateOnRender = true;
    entity->AttachProperty(a.Cast<Game::Property>());
    entity->AttachProperty(b.Cast<Game::Property>());
    entity->OnActivate();
    journal.clear();
    // A deactivates the entity mid-sweep. B's render never runs; only its deactivation does.
    entity->OnRender();
    EXPECT_EQ(journal, (std::vector<std::string>{"A:render", "A:deactivate", "B:deactivate"}));
    EXPECT_FALSE(entity->IsActive());
}

// A property that a render callback drops (itself, another one, or all of them by
// deactivating the entity) lives until the sweep ends even when nothing else holds it.
TEST(EntityTest, PropertiesDroppedDuringASweepLiveUntilItEnds) {
    // In Self, A removes itself from its own render. In Other, A removes B before B's turn. In
    // Deactivate, A deactivates the whole entity.
    enum Drop { Self, Other, Deactivate };
    struct Case {
        Drop drop;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // A sits after B so that the index shift of the removal skips no one.
        {Self, {"B:render", "A:render", "A:done", "A:destroyed"}},
        {Other, {"A:render", "A:done", "B:destroyed"}},
        {Deactivate, {"A:render", "A:deactivate", "B:deactivate", "A:done", "A:destroyed"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(int(test.drop));
        RefPtr<Game::Entity> entity = Game::Entity::Create();
        {
            RefPtr<LogProperty> a = MakeLogProperty("A", {Game::Entity::Render});
            a->logDone = true;
            RefPtr<LogProperty> b = MakeLogProperty("B", {Game::Entity::Render});
            switch (test.drop) {
                case Self: a->removeOnRender = a.Get(); a->logDestruction = true; break;
                case Other: a->removeOnRender = b.Get(); b->logDestruction = true; break;
                case Deactivate: a->deactivateOnRender = true; a->logDestruction = true; break;
            }
            if (test.drop == Self) entity->AttachProperty(b.Cast<Game::Property>());
            entity->AttachProperty(a.Cast<Game::Property>());
            if (test.drop != Self) entity->AttachProperty(b.Cast<Game::Property>());
            entity->OnActivate();
        }
        journal.clear();
        entity->OnRender();
        // Every case logs A:done before any "destroyed" line, so a dropped property is released
        // only after the render sweep returns. In Other, B's render never runs.
        EXPECT_EQ(journal, test.expected);
        entity->OnDeactivate();  // breaks the cycles of what is left
    }
}

TEST(EntityTest, FindPropertyMatchesDerivedClassesInAttachOrder) {
    RefPtr<Game::Entity> entity = Game::Entity::Create();
    RefPtr<Game::Property> other = EntityTest::OtherProperty::Create();
    RefPtr<Game::Property> derived = EntityTest::DerivedLogProperty::Create();
    RefPtr<Game::Property> plain = LogProperty::Create();
    entity->AttachProperty(other);
    entity->AttachProperty(derived);
    entity->AttachProperty(plain);
    // FindProperty returns the first attached property whose class is the given one or derives
    // from it. So derived, attached before plain, wins for LogProperty, and other, attached first,
    // wins for Game::Property.
    EXPECT_EQ(entity->FindProperty(LogProperty::RTTI), derived);
    EXPECT_EQ(entity->FindProperty(EntityTest::DerivedLogProperty::RTTI), derived);
    EXPECT_EQ(entity->FindProperty(Game::Property::RTTI), other);
    // No property is an Entity, so the search returns an invalid pointer rather than aborting.
    EXPECT_FALSE(entity->FindProperty(Game::Entity::RTTI).IsValid());

    entity->RemoveProperty(derived);
    EXPECT_FALSE(derived->HasEntity());
    // With derived removed, plain is the first LogProperty left, and other and plain remain.
    EXPECT_EQ(entity->FindProperty(LogProperty::RTTI), plain);
    EXPECT_EQ(entity->GetProperties().Size(), 2);
    entity->OnDeactivate();
}

TEST(EntityDeathTest, RemovingAPropertyThatIsNotAttachedIsFatal) {
    RefPtr<Game::Entity> entity = Game::Entity::Create();
    RefPtr<Game::Property> stranger = EntityTest::OtherProperty::Create();
    // Removing a property that was never attached is fatal, and the message names its class.
    EXPECT_DEATH(entity->RemoveProperty(stranger),
                 "Entity::RemoveProperty: Property 'EntityTest::OtherProperty' does not exist on entity!");
}

}  // namespace
