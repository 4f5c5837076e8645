// Game::AttrColumn: a column kept per table answers as the entity's own accessors do, follows
// the entity to another table, finds a column added later and counts its writes.
#include "game/attrcolumn.h"

#include <gtest/gtest.h>

#include "db/attr/attributes.h"

namespace {

RefPtr<Db::ValueTable> TableWith(std::initializer_list<Attr::AttrId> ids, int rows) {
    RefPtr<Db::ValueTable> table = Db::ValueTable::Create();
    for (const Attr::AttrId& id : ids) table->AddColumn(id);
    for (int i = 0; i < rows; i++) table->AddRow();
    return table;
}

TEST(AttrColumnTest, KeptColumnReadsAndWritesTheEntitysOwnCellAcrossTables) {
    // The flag sits at different columns in the two tables.
    RefPtr<Db::ValueTable> first = TableWith({Attr::Q2DEnabled, Attr::Name}, 3);
    RefPtr<Db::ValueTable> second = TableWith({Attr::Name, Attr::Guid, Attr::Q2DEnabled}, 2);
    RefPtr<Game::Entity> entity = Game::Entity::Create();
    entity->SetValueTable(first);
    entity->SetRow(2);
    Game::AttrColumn enabled(Attr::Q2DEnabled);

    const uint64_t writes = first->GetColumnWriteCount(0);
    enabled.SetBool(entity.Get(), true);
    EXPECT_TRUE(entity->GetBool(Attr::Q2DEnabled));
    EXPECT_FALSE(first->GetBool(0, 1)) << "only the entity's row";
    EXPECT_EQ(first->GetColumnWriteCount(0), writes + 1) << "a write readers of the counts see";

    entity->SetValueTable(second);
    entity->SetRow(1);
    EXPECT_EQ(enabled.Column(entity.Get()), 2);
    EXPECT_FALSE(enabled.GetBool(entity.Get()));
    enabled.SetBool(entity.Get(), true);
    EXPECT_TRUE(second->GetBool(2, 1));
    EXPECT_FALSE(second->GetBool(2, 0));
}

TEST(AttrColumnTest, AColumnAddedLaterIsFoundAndAMissingTableOrRowFallsBackToTheEntity) {
    RefPtr<Db::ValueTable> table = TableWith({Attr::Name}, 1);
    RefPtr<Game::Entity> entity = Game::Entity::Create();
    Game::AttrColumn container(Attr::Container);
    EXPECT_FALSE(container.Has(entity.Get())) << "no table";
    entity->SetValueTable(table);
    entity->SetRow(0);
    EXPECT_FALSE(container.Has(entity.Get()));
    table->AddColumn(Attr::Container);
    ASSERT_TRUE(container.Has(entity.Get()));
    const Guid guid = Guid::FromString("0f4a38a1-5c0e-4b0e-9a43-6a1b2f9d7e01");
    entity->SetGuid(Attr::Container, guid);
    EXPECT_EQ(container.GetGuid(entity.Get()), guid);

    // A row outside the table: the entity's accessors answer (a warning, the default).
    entity->SetRow(5);
    EXPECT_FALSE(container.GetGuid(entity.Get()).IsValid());
    Game::AttrColumn enabled(Attr::Q2DEnabled);
    enabled.SetBool(entity.Get(), true);
    EXPECT_FALSE(enabled.GetBool(entity.Get()));
}

TEST(AttrColumnTest, SetBoolIfPresentWritesOnlyWhereTheTableHasTheColumn) {
    RefPtr<Db::ValueTable> without = TableWith({Attr::Name}, 2);
    RefPtr<Game::Entity> entity = Game::Entity::Create();
    Game::AttrColumn visible(Attr::Q2DVisible);
    visible.SetBoolIfPresent(entity.Get(), true);  // no table: nothing happens
    entity->SetValueTable(without);
    entity->SetRow(1);
    const uint64_t rowChanges = without->GetRowChangeCount();
    visible.SetBoolIfPresent(entity.Get(), true);
    EXPECT_FALSE(without->HasColumn(Attr::Q2DVisible));
    EXPECT_EQ(without->GetRowChangeCount(), rowChanges);

    // The column added later is found and only the entity's cell is written, counted.
    without->AddColumn(Attr::Q2DVisible);
    const int32_t column = without->FindColumnIndex(Attr::Q2DVisible);
    const uint64_t writes = without->GetColumnWriteCount(column);
    visible.SetBoolIfPresent(entity.Get(), true);
    EXPECT_TRUE(without->GetBool(column, 1));
    EXPECT_FALSE(without->GetBool(column, 0));
    EXPECT_EQ(without->GetColumnWriteCount(column), writes + 1);
    visible.SetBoolIfPresent(entity.Get(), false);
    EXPECT_FALSE(without->GetBool(column, 1));

    // A row outside the table goes to the entity's setter, which writes nothing.
    entity->SetRow(7);
    visible.SetBoolIfPresent(entity.Get(), true);
    EXPECT_FALSE(without->GetBool(column, 0));
    EXPECT_FALSE(without->GetBool(column, 1));

    // Over to a table without the column and back: the found column is not used there.
    RefPtr<Db::ValueTable> other = TableWith({Attr::Name, Attr::Guid}, 2);
    const uint64_t otherWrites = other->GetWriteCount();
    entity->SetValueTable(other);
    entity->SetRow(1);
    visible.SetBoolIfPresent(entity.Get(), true);
    EXPECT_FALSE(visible.Has(entity.Get()));
    EXPECT_EQ(other->GetWriteCount(), otherWrites);
    entity->SetValueTable(without);
    visible.SetBoolIfPresent(entity.Get(), true);
    EXPECT_TRUE(without->GetBool(column, 1));
}

}  // namespace
