/*
 * Tests AttributeTable, which stores rows of typed cells in one block and lays out each row's
 * columns at a fixed row pitch. The table also keeps per-row new, modified and deleted flags and
 * index lists that say what a database commit must write, and counters that readers compare to see
 * whether anything changed. The tests cover layout and growth, value round trips, default filling,
 * change recording and its reset, the write counters, searches, row copies, SetVariant
 * conversions, Clear and Print. NamedRows builds the common fixture, and the death tests check the
 * fatal messages raised for void types.
 */
#include "db/attr/attributetable.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "db/attr/attributes.h"

namespace {

using Attr::Attribute;
using Attr::AttributeTable;

RefPtr<AttributeTable> NewTable() { return RefPtr<AttributeTable>(AttributeTable::Create()); }

// A table with a string key, an int and a bool column and `rows` rows named "r0", "r1", ...
RefPtr<AttributeTable> NamedRows(int32_t rows) {
    RefPtr<AttributeTable> t = NewTable();
    t->AddColumn(Attr::Name);
    t->AddColumn(Attr::Value);
    t->AddColumn(Attr::Repeat);
    for (int32_t i = 0; i < rows; i++) {
        // AddRow returns the new row's index. The Repeat cell is left at its default of false,
        // which the search test relies on when it expects row 0 as the first false row.
        const int32_t row = t->AddRow();
        String name;
        name.Format("r%d", i);
        t->SetString(Attr::Name, row, name);
        t->SetInt(Attr::Value, row, i);
    }
    return t;
}

// Checks the row pitch, the offsets of cells within a row, how the allocation grows with the row
// count, and how adding a column to a filled table re-lays it.
TEST(AttributeTableTest, LayoutAndRowGrowth) {
    RefPtr<AttributeTable> t = NewTable();
    EXPECT_EQ(t->GetNumColumns(), 0);
    EXPECT_EQ(t->GetNumRows(), 0);
    EXPECT_EQ(t->GetRowPitch(), 0);
    t->AddColumn(Attr::Value);
    t->AddColumn(Attr::Q2DItemPosition);
    t->AddColumn(Attr::Transform);
    // The pitch of 84 bytes is 4 for the int cell, plus 16 for the float4 cell, plus 64 for the
    // matrix44 cell.
    EXPECT_EQ(t->GetRowPitch(), 84);
    // The first row allocates room for 10 rows. Row 11 doubles the allocation to 20 and row 21
    // doubles it to 40, while adding rows up to the current capacity allocates nothing.
    const int32_t expected[] = {10, 10, 20, 20, 40};
    const int32_t rowsToAdd[] = {1, 10, 11, 20, 21};
    for (int i = 0; i < 5; i++) {
        while (t->GetNumRows() < rowsToAdd[i]) t->AddRow();
        EXPECT_EQ(t->GetNumAllocatedRows(), expected[i]) << "after " << rowsToAdd[i] << " rows";
    }
    const auto base = reinterpret_cast<uintptr_t>(t->GetValuePtr(0, 0));
    // Offsets 4 and 20 confirm that columns sit in the order they were added, each starting right
    // after the previous one: 0, then 0 + 4, then 4 + 16.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(t->GetValuePtr(1, 0)) - base, 4u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(t->GetValuePtr(2, 0)) - base, 20u);
    // Row 20 is the 21st row, added by the last doubling, and it still reads the identity matrix,
    // so new rows are filled with their defaults.
    EXPECT_EQ(t->GetMatrix44(Attr::Transform, 20), matrix44());

    // Adding a column to a table with rows re-lays it exactly; the next row doubles.
    t->AddColumn(Attr::Name);
    // The table holds 21 rows, so after the re-layout exactly 21 rows are allocated. The next
    // AddRow then doubles that to 42.
    EXPECT_EQ(t->GetNumAllocatedRows(), 21);
    t->AddRow();
    EXPECT_EQ(t->GetNumAllocatedRows(), 42);
}

// Columns 1, 3 and 4 hold String, Guid and Blob cells, and each follows a 4-byte cell. They must
// still start on pointer boundaries.
TEST(AttributeTableTest, ObjectCellsArePointerAligned) {
    RefPtr<AttributeTable> t = NewTable();
    t->AddColumn(Attr::Value);  // 4 bytes
    t->AddColumn(Attr::Name);
    t->AddColumn(Attr::Repeat);  // 4 bytes
    t->AddColumn(Attr::Guid);
    t->AddColumn(Attr::dflt_value);
    for (int i = 0; i < 3; i++) t->AddRow();
    for (int32_t row = 0; row < 3; row++) {
        for (int32_t col : {1, 3, 4}) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(t->GetValuePtr(col, row)) % sizeof(void*), 0u);
        }
    }
    // The pitch is also a multiple of the pointer size, so the alignment holds in every row and
    // not only in row 0.
    EXPECT_EQ(t->GetRowPitch() % static_cast<int32_t>(sizeof(void*)), 0);
}

TEST(AttributeTableTest, ValuesRoundTripAndObjectCellsAreKept) {
    RefPtr<AttributeTable> t = NewTable();
    t->AddColumn(Attr::Value);
    t->AddColumn(Attr::Time);
    t->AddColumn(Attr::Repeat);
    t->AddColumn(Attr::Q2DItemPosition);
    t->AddColumn(Attr::Transform);
    t->AddColumn(Attr::Name);
    t->AddColumn(Attr::dflt_value);
    t->AddColumn(Attr::Guid);
    const int32_t row = t->AddRow();
    Guid guid;
    guid.Generate();
    Blob blob;
    blob.Set("abc", 3);
    matrix44 m;
    m.translate(float4(1, 2, 3, 0));
    t->SetInt(Attr::Value, row, -5);
    t->SetFloat(Attr::Time, row, 2.5f);
    t->SetBool(Attr::Repeat, row, true);
    t->SetFloat4(Attr::Q2DItemPosition, row, float4(1, 2, 3, 4));
    t->SetMatrix44(Attr::Transform, row, m);
    // The cell's String address is taken before the long write, so the later check can show that
    // the write assigned into the existing object rather than replacing it.
    const String* cellString = &t->GetString(Attr::Name, row);
    t->SetString(Attr::Name, row, "a fairly long text beyond the local buffer");
    t->SetBlob(Attr::dflt_value, row, blob);
    t->SetGuid(Attr::Guid, row, guid);

    EXPECT_EQ(t->GetInt(Attr::Value, row), -5);
    EXPECT_EQ(t->GetFloat(Attr::Time, row), 2.5f);
    EXPECT_TRUE(t->GetBool(Attr::Repeat, row));
    EXPECT_EQ(t->GetFloat4(Attr::Q2DItemPosition, row), float4(1, 2, 3, 4));
    EXPECT_EQ(t->GetMatrix44(Attr::Transform, row), m);
    EXPECT_STREQ(t->GetString(Attr::Name, row).AsCharPtr(), "a fairly long text beyond the local buffer");
    EXPECT_EQ(&t->GetString(Attr::Name, row), cellString);  // the cell keeps its object
    EXPECT_EQ(t->GetBlob(Attr::dflt_value, row), blob);
    EXPECT_EQ(t->GetGuid(Attr::Guid, row), guid);
    // Writing a cell's own String back into that same cell must leave the text intact.
    t->SetString(Attr::Name, row, t->GetString(Attr::Name, row));  // own object: unchanged
    EXPECT_STREQ(t->GetString(Attr::Name, row).AsCharPtr(), "a fairly long text beyond the local buffer");

    // A bool cell reads true for any non-zero value.
    t->SetInt(Attr::Repeat, row, 7);
    // SetInt on a bool column stores 7 as is, and GetBool reads any non-zero value as true.
    EXPECT_TRUE(t->GetBool(Attr::Repeat, row));
}

// AddUnfilledRow counts the row and records it as new. Its int cell still reads 0, and its object
// cells are then set one at a time through SetStringRange and SetCellToDefault.
TEST(AttributeTableTest, UnfilledRowIsRecordedAndFilledCellByCell) {
    RefPtr<AttributeTable> t = NewTable();
    t->AddColumn(Attr::Value);
    t->AddColumn(Attr::Name);
    t->AddColumn(Attr::Guid);
    t->ClearModifiedState();
    const int32_t row = t->AddUnfilledRow();
    EXPECT_EQ(t->GetNumRows(), 1);
    EXPECT_TRUE(t->IsRowNew(row));
    EXPECT_EQ(t->GetNewRowIndices().Size(), 1);
    EXPECT_EQ(t->GetInt(Attr::Value, row), 0);
    // A range write takes only the given length, so 3 characters of "abcdef" store "abc".
    t->SetStringRange(t->GetColumnIndex(Attr::Name), row, "abcdef", 3);
    t->SetCellToDefault(t->GetColumnIndex(Attr::Guid), row);
    EXPECT_STREQ(t->GetString(Attr::Name, row).AsCharPtr(), "abc");
    EXPECT_FALSE(t->GetGuid(Attr::Guid, row).IsValid());
    // A range write keeps the cell's object, like SetString.
    const String* cellString = &t->GetString(Attr::Name, row);
    t->SetStringRange(t->GetColumnIndex(Attr::Name), row, "a text longer than the local buffer", 35);
    EXPECT_EQ(&t->GetString(Attr::Name, row), cellString);
    EXPECT_STREQ(t->GetString(Attr::Name, row).AsCharPtr(), "a text longer than the local buffer");
    // A null pointer with length 0 leaves the string empty.
    t->SetStringRange(t->GetColumnIndex(Attr::Name), row, nullptr, 0);
    EXPECT_TRUE(t->GetString(Attr::Name, row).IsEmpty());
    // Rows added after an unfilled one start at their defaults again.
    const int32_t next = t->AddRow();
    EXPECT_TRUE(t->GetString(Attr::Name, next).IsEmpty());
    EXPECT_EQ(t->GetInt(Attr::Value, next), 0);
}

// Passing false to AddColumn makes the column read-only and keeps it off the new-column list. The
// Name column alone is both new and read-write, at index 0.
TEST(AttributeTableTest, RecordingFlagsRowsAndColumns) {
    RefPtr<AttributeTable> t = NewTable();
    t->AddColumn(Attr::Name);
    t->AddColumn(Attr::cid, false);  // read-only, not recorded as new
    // The new Name column by itself is enough for HasChanges to report true.
    EXPECT_TRUE(t->HasChanges());
    EXPECT_EQ(t->GetNewColumnIndices().Size(), 1);
    ASSERT_EQ(t->GetReadWriteColumnIndices().Size(), 1);
    EXPECT_EQ(t->GetReadWriteColumnIndices()[0], 0);

    const int32_t row = t->AddRow();
    EXPECT_TRUE(t->IsRowNew(row));
    // A new row is flagged as modified, yet the modified list stays empty, so only rows that are
    // not new are listed there.
    EXPECT_TRUE(t->IsRowModified(row));  // filling the defaults flagged it
    EXPECT_EQ(t->GetNewRowIndices().Size(), 1);
    EXPECT_TRUE(t->GetModifiedRowIndices().IsEmpty());

    // ClearModifiedState resets every change flag and list. After it, the same row counts as an
    // existing row, and writing to it lists it as modified.
    t->ClearModifiedState();
    EXPECT_FALSE(t->HasChanges());
    EXPECT_FALSE(t->HasValueChanges());
    EXPECT_FALSE(t->IsRowNew(row));
    EXPECT_TRUE(t->GetNewColumnIndices().IsEmpty());
    t->SetString(Attr::Name, row, "changed");
    EXPECT_TRUE(t->HasValueChanges());
    ASSERT_EQ(t->GetModifiedRowIndices().Size(), 1);
    EXPECT_EQ(t->GetModifiedRowIndices()[0], row);
}

// With tracking switched off before any column exists, adding, writing and deleting rows leaves no
// flags or lists behind, so a commit would find nothing to write.
TEST(AttributeTableTest, RecordingOffLeavesNothingToWrite) {
    RefPtr<AttributeTable> t = NewTable();
    t->SetTrackModifications(false);
    t->AddColumn(Attr::Name);
    t->AddColumn(Attr::Value);
    for (int i = 0; i < 3; i++) {
        const int32_t row = t->AddRow();
        t->SetInt(Attr::Value, row, i);
        t->SetVariant(Attr::Name, row, Variant("v"));
        t->DeleteRow(row);
    }
    EXPECT_FALSE(t->HasChanges());
    EXPECT_FALSE(t->HasValueChanges());
    EXPECT_TRUE(t->GetNewRowIndices().IsEmpty());
    EXPECT_TRUE(t->GetDeletedRowIndices().IsEmpty());
    EXPECT_TRUE(t->GetNewColumnIndices().IsEmpty());
    for (int32_t row = 0; row < 3; row++) {
        EXPECT_FALSE(t->IsRowNew(row) || t->IsRowModified(row) || t->IsRowDeleted(row));
    }
}

// Readers keep copies of cells while the counts they depend on stand still: every change
// moves the write count, recorded or not; a cell write moves its column's count and not
// the row change count; row and column changes move the row change count; reading moves
// nothing.
TEST(AttributeTableTest, WriteCountsMoveWithEveryChange) {
    // Every change runs twice, with recording on and with it off, because the counters must move
    // either way.
    for (const bool recording : {true, false}) {
        SCOPED_TRACE(recording ? "recording" : "not recording");
        RefPtr<AttributeTable> t = NamedRows(2);
        // These columns add the matrix44, float4 and Guid types that NamedRows lacks, so that
        // every typed setter has a column.
        t->AddColumn(Attr::Transform);
        t->AddColumn(Attr::Q2DInputSize);
        t->AddColumn(Attr::Guid);
        t->SetTrackModifications(recording);
        const int32_t name = t->GetColumnIndex(Attr::Name), value = t->GetColumnIndex(Attr::Value),
                      repeat = t->GetColumnIndex(Attr::Repeat), transform = t->GetColumnIndex(Attr::Transform),
                      size = t->GetColumnIndex(Attr::Q2DInputSize), guid = t->GetColumnIndex(Attr::Guid);
        // kRows marks a change that must move the row change count. Such changes are not checked
        // against the per-column counts.
        constexpr int32_t kRows = -1;  // a row or column change
        int userData = 0;
        // The entries run in order on one table. The cell writes and SetRowUserData need rows 0
        // and 1, DeleteRow needs row 1, and Clear comes last because it drops every row.
        const std::vector<std::tuple<const char*, int32_t, std::function<void()>>> changes = {
            {"SetInt", value, [&] { t->SetInt(Attr::Value, 0, 7); }},
            {"SetBool", repeat, [&] { t->SetBool(Attr::Repeat, 1, true); }},
            {"SetString", name, [&] { t->SetString(Attr::Name, 0, "x"); }},
            {"SetStringRange", name, [&] { t->SetStringRange(name, 1, "yz", 1); }},
            {"SetFloat4", size, [&] { t->SetFloat4(Attr::Q2DInputSize, 0, float4(1, 2, 3, 4)); }},
            {"SetMatrix44", transform, [&] { t->SetMatrix44(Attr::Transform, 1, matrix44()); }},
            {"SetGuid", guid, [&] { t->SetGuid(Attr::Guid, 0, Guid()); }},
            {"SetVariant", value, [&] { t->SetVariant(Attr::Value, 1, Variant(3)); }},
            {"SetCellToDefault", value, [&] { t->SetCellToDefault(value, 0); }},
            {"SetRowUserData", kRows, [&] { t->SetRowUserData(0, &userData); }},
            {"AddRow", kRows, [&] { t->AddRow(); }},
            {"AddUnfilledRow", kRows, [&] { t->AddUnfilledRow(); }},
            {"CopyRow", kRows, [&] { t->CopyRow(0); }},
            {"DeleteRow", kRows, [&] { t->DeleteRow(1); }},
            {"AddColumn", kRows, [&] { t->AddColumn(Attr::Q2DVisible); }},
            {"Clear", kRows, [&] { t->Clear(); }},
        };
        for (const auto& [what, column, change] : changes) {
            SCOPED_TRACE(what);
            // The counters are read before the change, and the reads that follow must leave the
            // write count where it was.
            const uint64_t writes = t->GetWriteCount(), rows = t->GetRowChangeCount();
            std::vector<uint64_t> columns;
            for (int32_t c = 0; c < t->GetNumColumns(); c++) columns.push_back(t->GetColumnWriteCount(c));
            // After Clear, row 0 no longer exists, so the reads run only while rows remain.
            if (t->GetNumRows() > 0) {
                t->GetString(Attr::Name, 0);
                t->FindRowIndexByAttr(Attribute(Attr::Value, 7));
            }
            EXPECT_EQ(t->GetWriteCount(), writes);
            change();
            EXPECT_GT(t->GetWriteCount(), writes);
            // The row change count must move for row and column changes and stay still for cell
            // writes.
            EXPECT_EQ(t->GetRowChangeCount() > rows, column == kRows);
            // For a cell write, only the count of the column that was written may move, and every
            // other column's count must stay still.
            for (int32_t c = 0; column != kRows && c < int32_t(columns.size()); c++) {
                EXPECT_EQ(t->GetColumnWriteCount(c) > columns[c], c == column) << c;
            }
        }
    }
    // Each new table gets its own serial.
    EXPECT_NE(NewTable()->GetSerial(), NewTable()->GetSerial());
    // The rows of a column's latest writes, latest first, across the ring's wrap.
    RefPtr<AttributeTable> t = NamedRows(40);
    const int32_t value = t->GetColumnIndex(Attr::Value);
    for (int32_t row : {5, 39, 0, 17}) t->SetInt(value, row, 1);
    // The latest write comes first: index 1 is row 17, index 2 is row 0, index 3 is row 39 and
    // index 4 is row 5.
    EXPECT_EQ(t->GetRecentWriteRow(value, 1), 17);
    EXPECT_EQ(t->GetRecentWriteRow(value, 2), 0);
    EXPECT_EQ(t->GetRecentWriteRow(value, 4), 5);
    // Before them each row's value was written twice (its default, then its number).
    EXPECT_EQ(t->GetRecentWriteRow(value, 5), 39);
    // From index 5 on, the rows step back one per two writes. For example, index 7 gives 39 - (7 -
    // 5) / 2 = 38, which is the later of row 38's two writes.
    EXPECT_EQ(t->GetRecentWriteRow(value, AttributeTable::RecentWrites), 39 - (AttributeTable::RecentWrites - 5) / 2);
}

// Columns added to a table that already has rows are filled with their definition defaults in
// every row: an empty String, and 1.0 for TimeSourceFactor.
TEST(AttributeTableTest, AddedColumnGetsDefaultsInEveryRow) {
    RefPtr<AttributeTable> t = NamedRows(3);
    t->AddColumn(Attr::Text);
    t->AddColumn(Attr::TimeSourceFactor);
    for (int32_t row = 0; row < 3; row++) {
        EXPECT_TRUE(t->GetString(Attr::Text, row).IsEmpty());
        EXPECT_EQ(t->GetFloat(Attr::TimeSourceFactor, row), 1.0f);
    }
    // Each row gets its own String object, so writing to one row cannot show up in another.
    EXPECT_NE(&t->GetString(Attr::Text, 0), &t->GetString(Attr::Text, 1));  // one String per row
    EXPECT_STREQ(t->GetString(Attr::Name, 2).AsCharPtr(), "r2");

    // Bracketed columns are laid out and filled once, at the end.
    t->BeginAddColumns();
    t->AddColumn(Attr::Guid);
    t->AddColumn(Attr::Q2DItemScale);
    EXPECT_EQ(t->GetNumColumns(), 7);
    t->EndAddColumns();
    for (int32_t row = 0; row < 3; row++) {
        EXPECT_FALSE(t->GetGuid(Attr::Guid, row).IsValid());
        EXPECT_EQ(t->GetFloat(Attr::Q2DItemScale, row), 0.0f);
        EXPECT_EQ(t->GetInt(Attr::Value, row), row);
    }
}

TEST(AttributeTableTest, SearchesSkipDeletedRows) {
    RefPtr<AttributeTable> t = NamedRows(5);
    // NamedRows gave row 1 the value 1, so after this write, rows 1 and 3 both hold 1, and a
    // single search returns the lower row.
    t->SetInt(Attr::Value, 3, 1);  // rows 1 and 3 share the value 1
    EXPECT_EQ(t->FindRowIndexByAttr(Attribute(Attr::Value, 1)), 1);
    Array<int32_t> rows = t->FindRowIndicesByAttr(Attribute(Attr::Value, 1), false);
    ASSERT_EQ(rows.Size(), 2);
    EXPECT_EQ(rows[1], 3);
    // A search with no match returns -1.
    EXPECT_EQ(t->FindRowIndexByAttr(Attribute(Attr::Value, 99)), -1);
    EXPECT_EQ(t->FindRowIndexByAttr(Attribute(Attr::Name, "r4")), 4);
    // Every Repeat cell holds its default of false, so the first row, 0, matches.
    EXPECT_EQ(t->FindRowIndexByAttr(Attribute(Attr::Repeat, false)), 0);

    Array<Attribute> both;
    both.Append(Attribute(Attr::Value, 1));
    both.Append(Attribute(Attr::Name, "r3"));
    // A row must match every attribute in the array. Row 1 has Value 1 but is named r1, so only
    // row 3 qualifies.
    EXPECT_EQ(t->FindRowIndexByAttrs(both), 3);

    int marker = 0;
    t->SetRowUserData(1, &marker);
    // Deleting a row clears its user data and flags it as deleted. The row stays counted and
    // readable, and searches skip it, so the value 1 now leads to row 3.
    t->DeleteRow(1);
    EXPECT_EQ(t->GetRowUserData(1), nullptr);
    EXPECT_TRUE(t->IsRowDeleted(1));
    EXPECT_EQ(t->FindRowIndexByAttr(Attribute(Attr::Value, 1)), 3);
    EXPECT_STREQ(t->GetString(Attr::Name, 1).AsCharPtr(), "r1");  // values stay readable
    EXPECT_EQ(t->GetNumRows(), 5);

    // A value of another type than the column's matches nothing.
    EXPECT_EQ(t->FindRowIndexByAttr(Attribute(Attr::Value, "r0")), -1);
}

TEST(AttributeTableTest, DeletedRowsStayDeletedAfterACommitReset) {
    RefPtr<AttributeTable> t = NamedRows(3);
    t->ClearModifiedState();
    t->DeleteRow(1);
    ASSERT_EQ(t->GetDeletedRowIndices().Size(), 1);
    // ClearDeletedRows empties the deleted-row list but keeps each row's deleted flag.
    t->ClearDeletedRows();  // a deleted-rows commit: list emptied, flag kept
    EXPECT_TRUE(t->GetDeletedRowIndices().IsEmpty());
    EXPECT_TRUE(t->IsRowDeleted(1));

    t->DeleteRow(2);
    // ClearModifiedState also keeps the deleted flags. Afterwards, deleted rows are still skipped
    // by searches, and writes to them are never listed as modified.
    t->ClearModifiedState();  // a full commit: the database rows are gone
    EXPECT_TRUE(t->GetDeletedRowIndices().IsEmpty());
    EXPECT_TRUE(t->IsRowDeleted(1));
    EXPECT_TRUE(t->IsRowDeleted(2));
    EXPECT_EQ(t->FindRowIndexByAttr(Attribute(Attr::Name, "r2")), -1);
    t->SetInt(Attr::Value, 2, 50);
    EXPECT_TRUE(t->GetModifiedRowIndices().IsEmpty());  // never updated
}

TEST(AttributeTableTest, CopyRowsDeeply) {
    RefPtr<AttributeTable> t = NamedRows(2);
    t->AddColumn(Attr::dflt_value);
    Blob blob;
    blob.Set("xyz", 3);
    t->SetBlob(Attr::dflt_value, 1, blob);
    // CopyRow appends the copy as index 2. The copy gets its own String object and an equal blob.
    const int32_t copy = t->CopyRow(1);
    EXPECT_EQ(copy, 2);
    EXPECT_STREQ(t->GetString(Attr::Name, copy).AsCharPtr(), "r1");
    EXPECT_NE(&t->GetString(Attr::Name, copy), &t->GetString(Attr::Name, 1));
    EXPECT_EQ(t->GetBlob(Attr::dflt_value, copy), blob);
    EXPECT_EQ(t->GetInt(Attr::Value, copy), 1);

    RefPtr<AttributeTable> other = NewTable();
    other->AddColumn(Attr::Name);
    // With false, columns that the target lacks are skipped. An index of -1 appends a new row, and
    // the call returns the row it wrote.
    const int32_t skipped = other->CopyExtRow(t.Get(), 1, false, -1);
    EXPECT_EQ(other->GetNumColumns(), 1);  // missing columns skipped
    EXPECT_STREQ(other->GetString(Attr::Name, skipped).AsCharPtr(), "r1");

    other->ClearModifiedState();
    // With true, the missing Value, Repeat and dflt_value columns are added and listed as new,
    // bringing the table to 4 columns. Row 0's Value of 0 is copied, and the row that existed
    // before gets the column default.
    const int32_t added = other->CopyExtRow(t.Get(), 0, true, -1);
    EXPECT_EQ(other->GetNumColumns(), 4);
    EXPECT_EQ(other->GetNewColumnIndices().Size(), 3);  // listed as new columns
    EXPECT_EQ(other->GetInt(Attr::Value, added), 0);
    EXPECT_EQ(other->GetInt(Attr::Value, skipped), 0);  // default in the older row
    // Passing an existing row index writes into that row and returns the same index.
    EXPECT_EQ(other->CopyExtRow(t.Get(), 1, false, skipped), skipped);  // into an existing row
    EXPECT_EQ(other->GetBlob(Attr::dflt_value, skipped), blob);
}

// SetVariant converts among int, bool and float cells, and refuses and warns on other mismatches.
TEST(AttributeTableTest, SetVariantStoresOnlyWhatTheColumnCanHold) {
    RefPtr<AttributeTable> t = NamedRows(1);
    t->AddColumn(Attr::Time);
    t->ClearModifiedState();

    // An int written into a bool cell is kept as 5, so GetInt returns 5 while GetBool reads it as
    // true.
    t->SetVariant(Attr::Repeat, 0, Variant(int32_t(5)));  // int into bool: stored unchanged
    EXPECT_EQ(t->GetInt(Attr::Repeat, 0), 5);
    EXPECT_TRUE(t->GetBool(Attr::Repeat, 0));
    t->SetVariant(Attr::Repeat, 0, Variant(false));
    EXPECT_EQ(t->GetInt(Attr::Repeat, 0), 0);
    // A float written into an int cell is truncated, so 3.75 becomes 3. An int written into a
    // float cell widens, so 2 becomes 2.0.
    t->SetVariant(Attr::Value, 0, Variant(3.75f));
    EXPECT_EQ(t->GetInt(Attr::Value, 0), 3);
    t->SetVariant(Attr::Time, 0, Variant(int32_t(2)));
    EXPECT_EQ(t->GetFloat(Attr::Time, 0), 2.0f);
    t->SetVariant(Attr::Name, 0, Variant("by variant"));
    EXPECT_STREQ(t->GetString(Attr::Name, 0).AsCharPtr(), "by variant");
    EXPECT_TRUE(t->HasValueChanges());

    // Mismatches are refused: the cells and the change state stay as they were.
    t->ClearModifiedState();
    // A string into an int cell, an int into a String cell and a float4 into a float cell are each
    // refused with a warning on stderr that names the attribute. Neither the cells nor the change
    // state move.
    testing::internal::CaptureStderr();
    t->SetVariant(Attr::Value, 0, Variant("12"));
    t->SetVariant(Attr::Name, 0, Variant(int32_t(12)));
    t->SetVariant(Attr::Time, 0, Variant(float4(1, 2, 3, 4)));
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_NE(warnings.find("'Value'"), std::string::npos) << warnings;
    EXPECT_EQ(t->GetInt(Attr::Value, 0), 3);
    EXPECT_STREQ(t->GetString(Attr::Name, 0).AsCharPtr(), "by variant");
    EXPECT_EQ(t->GetFloat(Attr::Time, 0), 2.0f);
    EXPECT_EQ(t->GetString(Attr::Name, 0).Length(), 10);
    EXPECT_FALSE(t->HasValueChanges());

    // SetAttr goes by the definition's type.
    t->SetAttr(Attribute(Attr::Name, "by attr"), 0);
    t->SetAttr(Attribute(Attr::Value, 9), 0);
    EXPECT_STREQ(t->GetString(Attr::Name, 0).AsCharPtr(), "by attr");
    EXPECT_EQ(t->GetInt(Attr::Value, 0), 9);
}

// Clear drops the rows, their lists and their deleted flags, but keeps the columns and the
// new-column list. The next row takes index 0 again and is filled with its defaults.
TEST(AttributeTableTest, ClearDropsRowsAndTheirListsKeepsColumns) {
    RefPtr<AttributeTable> t = NamedRows(4);
    t->DeleteRow(0);
    t->Clear();
    EXPECT_EQ(t->GetNumRows(), 0);
    EXPECT_EQ(t->GetNumColumns(), 3);
    EXPECT_FALSE(t->HasChanges());
    EXPECT_TRUE(t->GetNewRowIndices().IsEmpty());
    EXPECT_TRUE(t->GetDeletedRowIndices().IsEmpty());
    EXPECT_EQ(t->GetNewColumnIndices().Size(), 3);  // the columns still wait for the database
    const int32_t row = t->AddRow();
    EXPECT_EQ(row, 0);
    EXPECT_FALSE(t->IsRowDeleted(0));
    EXPECT_TRUE(t->GetString(Attr::Name, 0).IsEmpty());
}

// Print writes a header of name, type and rw or ro for each column, then a line of dashes, then
// one tab-separated line per row. Blob cells print as "(blob)", and the deleted row 1 is still
// printed.
TEST(AttributeTableTest, PrintWritesHeaderAndCells) {
    RefPtr<AttributeTable> t = NewTable();
    t->AddColumn(Attr::Value);
    t->AddColumn(Attr::dflt_value);
    t->AddColumn(Attr::Repeat);
    t->AddRow();
    t->AddRow();
    t->SetInt(Attr::Value, 1, 12);
    t->DeleteRow(1);
    testing::internal::CaptureStdout();
    t->Print();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "Value(int,rw)\tdflt_value(blob,ro)\tRepeat(bool,rw)\t\n----\n"
              "0\t(blob)\tfalse\t\n"
              "12\t(blob)\tfalse\t\n");
}

TEST(AttributeTableDeathTest, InvalidTypesAreFatal) {
    // Requesting the size of VoidType is fatal. AddColumn on a void-typed definition fails in the
    // same size check.
    EXPECT_DEATH(AttributeTable::GetValueTypeSize(Attr::VoidType), "GetValueTypeSize\\(\\): invalid type!");
    Attr::RegisterDynamicAttribute("VoidColumn", FourCC(), Attr::VoidType, Attr::ReadWrite);
    EXPECT_DEATH(NewTable()->AddColumn(Attr::AttrId("VoidColumn")), "GetValueTypeSize\\(\\): invalid type!");
    RefPtr<AttributeTable> t = NamedRows(1);
    // A Void variant is fatal in SetVariant, and an attribute with a void-typed definition is
    // fatal in SetAttr.
    EXPECT_DEATH(t->SetVariant(Attr::Value, 0, Variant()), "AttributeTable::SetVariant\\(\\): invalid attribute type!");
    EXPECT_DEATH(t->SetAttr(Attribute(Attr::AttrId("VoidColumn"), Variant()), 0), "Invalid value type!");
}

}  // namespace
