/*
 * Checks Db::ValueTable on its own. The factory builds it by class name or by four-character code
 * as a subclass of Attr::AttributeTable. Rows added with tracking off are not changes. With
 * tracking on, edits, additions and deletions are listed by row index until ClearModifiedState
 * empties the lists.
 */
#include "db/valuetable.h"

#include <gtest/gtest.h>

#include "db/attr/attributes.h"

namespace {

TEST(ValueTableTest, CreatedByClassNameAndFourCC) {
    for (Core::RefCounted* object : {Factory::Instance()->Create("Db::ValueTable"),
                                     Factory::Instance()->Create(FourCC("VALT"))}) {
        // The holder takes over the created object, so each loop round releases it.
        RefPtr<Core::RefCounted> holder(object);
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(object->IsA(Db::ValueTable::RTTI));
        EXPECT_TRUE(object->IsA(Attr::AttributeTable::RTTI));
        const RefPtr<Db::ValueTable>& table = holder.Cast<Db::ValueTable>();
        EXPECT_EQ(table->GetNumColumns(), 0);
        EXPECT_EQ(table->GetNumRows(), 0);
        EXPECT_TRUE(table->GetTrackModifications());
    }
    EXPECT_STREQ(Attr::AttributeTable::RTTI.GetName().AsCharPtr(), "Attr::AttributeTable");
}

TEST(ValueTableTest, QueryRowsAreNotChangesButEditsAre) {
    // The way the database layer fills a table, then the way the game edits it.
    RefPtr<Db::ValueTable> table = Db::ValueTable::Create();
    table->AddColumn(Attr::Guid, false);
    table->AddColumn(Attr::Name, false);
    table->SetTrackModifications(false);
    for (int i = 0; i < 3; i++) {
        const int32_t row = table->AddRow();
        Guid guid;
        guid.Generate();
        table->SetGuid(Attr::Guid, row, guid);
        table->SetString(Attr::Name, row, String::FromInt(i));
    }
    table->SetTrackModifications(true);
    table->ClearModifiedState();  // column additions are not changes either
    EXPECT_FALSE(table->HasChanges());

    table->SetString(Attr::Name, 1, "renamed");
    const int32_t added = table->AddRow();
    table->DeleteRow(2);
    EXPECT_TRUE(table->HasChanges());
    EXPECT_TRUE(table->HasValueChanges());
    // Renaming row 1 marks it modified. The added row is listed as new rather than modified, and
    // deleted row 2 keeps its index in the deleted list.
    ASSERT_EQ(table->GetModifiedRowIndices().Size(), 1);
    EXPECT_EQ(table->GetModifiedRowIndices()[0], 1);
    ASSERT_EQ(table->GetNewRowIndices().Size(), 1);
    EXPECT_EQ(table->GetNewRowIndices()[0], added);
    ASSERT_EQ(table->GetDeletedRowIndices().Size(), 1);
    EXPECT_EQ(table->GetDeletedRowIndices()[0], 2);

    // After a commit's reset a second commit finds nothing to do.
    table->ClearModifiedState();
    EXPECT_FALSE(table->HasChanges());
    EXPECT_TRUE(table->GetNewRowIndices().IsEmpty());
    EXPECT_TRUE(table->GetDeletedRowIndices().IsEmpty());
    EXPECT_TRUE(table->GetModifiedRowIndices().IsEmpty());
}

}  // namespace
