#include "game/entity.h"

#include <gtest/gtest.h>

#include "db/attr/attributes.h"

namespace {

TEST(EntityTest, UnboundEntityHasNoAttributes) {
    RefPtr<Game::Entity> entity = Game::Entity::Create();
    EXPECT_FALSE(entity->GetValueTable().IsValid());
    EXPECT_EQ(entity->GetRow(), -1);
    for (const Attr::AttrId id : {Attr::AttrId(Attr::Name), Attr::AttrId(Attr::Guid), Attr::AttrId(Attr::Time)}) {
        EXPECT_FALSE(entity->HasAttr(id));
    }
    RefPtr<Core::RefCounted> byName(Factory::Instance()->Create("Game::Entity"));
    EXPECT_TRUE(byName->IsA(Game::Entity::RTTI));
}

TEST(EntityTest, AccessorsReadTheBoundRow) {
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
    EXPECT_FALSE(entity->HasAttr(Attr::Value));
    EXPECT_STREQ(entity->GetString(Attr::Name).AsCharPtr(), "Lamp");
    EXPECT_EQ(entity->GetGuid(Attr::Guid), guid);
    EXPECT_TRUE(entity->GetBool(Attr::Repeat));
    EXPECT_EQ(entity->GetFloat(Attr::Time), 1.5f);
    EXPECT_EQ(table->GetRefCount(), 2);  // the entity holds a reference

    entity->SetValueTable(nullptr);
    EXPECT_FALSE(entity->HasAttr(Attr::Name));
    EXPECT_EQ(table->GetRefCount(), 1);
}

}  // namespace
