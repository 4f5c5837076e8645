/*
 * Exercises the Reader and Writer over real database files, from plain reading and writing to
 * saves that fail part way through. The fixture's helpers build writers, fill rows, save a whole
 * "generation" of Items and describe which generation a table holds, so each fault test can check
 * that the file ends with one whole generation and never a mix. Faults come from Sqlite3Vfs, which
 * counts reads and writes and refuses the n-th one; each test first counts the operations of one
 * save on a copy, then refuses each in turn. Saves that are killed or may end the process run in
 * child processes.
 */
#include <sys/wait.h>

#include <chrono>

#include "db/attr/attributes.h"
#include "db/dbfactory.h"
#include "db/reader.h"
#include "db/sqlite3vfs.h"
#include "db/table.h"
#include "db/valuetable.h"
#include "db/writer.h"
#include "tests/db/dbfixture.h"
#include "tests/support/childprocess.h"

namespace {

using Attr::Attribute;
using DbTest::Sqlite;

class ReaderWriterTest : public DbTest::DbFixture {
protected:
    // With replace set, the writer rebuilds the table from its rows instead of adding to it.
    static RefPtr<Db::Writer> NewWriter(const RefPtr<Db::Database>& db, const char* table, bool replace) {
        RefPtr<Db::Writer> writer = Db::DbFactory::Instance()->CreateWriter();
        writer->SetDatabase(db);
        writer->SetTableName(table);
        writer->SetReplaceTable(replace);
        return writer;
    }
    // Sets only the columns the writer's value table has, so one helper serves writers with any
    // column set and ignores the other arguments; the row is filled between BeginRow and EndRow at
    // the index the writer reports.
    static void Row(const RefPtr<Db::Writer>& writer, const char* id, const char* name, int32_t value) {
        writer->BeginRow();
        const RefPtr<Db::ValueTable>& rows = writer->GetValueTable();
        if (rows->HasColumn(Attr::Id)) rows->SetString(Attr::Id, writer->GetCurrentRow(), id);
        if (rows->HasColumn(Attr::Name)) rows->SetString(Attr::Name, writer->GetCurrentRow(), name);
        if (rows->HasColumn(Attr::Value)) rows->SetInt(Attr::Value, writer->GetCurrentRow(), value);
        writer->EndRow();
    }
    /// Rebuilds "Items" with `count` rows whose Value is `generation`.
    static bool SaveGeneration(const RefPtr<Db::Database>& db, int32_t generation, int32_t count) {
        // Replace mode, so the old rows go, and Close's result tells whether the whole generation
        // was committed.
        RefPtr<Db::Writer> writer = NewWriter(db, "Items", true);
        writer->AddColumn(Db::Column(Attr::Id, Db::Column::Primary));
        writer->AddColumn(Db::Column(Attr::Value));
        writer->Open();
        for (int32_t i = 0; i < count; i++) Row(writer, String::FromInt(i).AsCharPtr(), "", generation);
        return writer->Close();
    }
    // Generations 1 and 2 give 50 and 60 rows, 0 and 7 give 40: neighbouring generations differ in
    // count, so a half-written table also shows in its size.
    static int32_t CountFor(int32_t generation) { return 40 + (generation % 7) * 10; }
    /// "<rows> x <generation>" when every row of the table holds one generation, else the
    /// generations found.
    static std::string Generation(const RefPtr<Db::Database>& db, const char* table) {
        RefPtr<Db::Reader> reader = Db::DbFactory::Instance()->CreateReader();
        reader->SetDatabase(db);
        reader->SetTableName(table);
        // A failed Open gives a text that no expected generation matches.
        if (!reader->Open()) return "unreadable";
        std::string generations;
        for (int32_t row = 0; row < reader->GetNumRows(); row++) {
            reader->SetCurrentRow(row);
            const std::string value = std::to_string(reader->GetInt(Attr::Value));
            // The text stays one number while rows repeat the first value; any other row appends
            // its value, so rows 1,1,2 give "1,2" and a mixed table never reads as one generation.
            if (generations != value) generations += (generations.empty() ? "" : ",") + value;
        }
        const std::string rows = std::to_string(reader->GetNumRows());
        reader->Close();
        return rows + " x " + generations;
    }
};

TEST_F(ReaderWriterTest, ReaderFiltersByEveryAttributeAndGivesDefaultsOutsideTheResult) {
    const std::string file = File("r.db4");
    Sqlite(file,
           "CREATE TABLE Items (Id TEXT, Name TEXT, Value INTEGER, Q2DItemPosition BLOB);"
           "INSERT INTO Items VALUES ('a', 'x', 1, x'0000803f000000400000404000008040');"
           "INSERT INTO Items VALUES ('b', 'x', 2, NULL);"
           "INSERT INTO Items VALUES ('c', 'y', 2, NULL);");
    RefPtr<Db::Database> db = Open(file);
    RefPtr<Db::Reader> reader = Db::DbFactory::Instance()->CreateReader();
    reader->SetDatabase(db);
    reader->SetTableName("Items");
    ASSERT_TRUE(reader->Open());
    ASSERT_EQ(reader->GetNumRows(), 3);
    reader->SetCurrentRow(0);
    float4 position;
    // Row a's 16-byte blob is read into a float4; only its last component is checked.
    reader->GetFloat4(Attr::Q2DItemPosition, position);
    EXPECT_EQ(position.w(), 4.0f);
    // An attribute outside the result is absent and reads as an empty string.
    EXPECT_FALSE(reader->HasAttr(Attr::Text));
    EXPECT_EQ(reader->GetString(Attr::Text), "");
    // Row 7 lies past the three rows, and the reader gives 0 instead of failing.
    reader->SetCurrentRow(7);
    EXPECT_EQ(reader->GetInt(Attr::Value), 0);
    reader->Close();
    EXPECT_FALSE(reader->IsOpen());

    reader->SetDatabase(db);
    // The filters combine: Name x keeps a and b, and Value 2 then keeps only b.
    reader->AddFilterAttr(Attribute(Attr::Name, "x"));
    reader->AddFilterAttr(Attribute(Attr::Value, 2));
    ASSERT_TRUE(reader->Open());
    ASSERT_EQ(reader->GetNumRows(), 1);
    reader->SetCurrentRow(0);
    EXPECT_EQ(reader->GetString(Attr::Id), "b");
    reader = nullptr;  // an open reader closes itself
    db->Close();
}

TEST_F(ReaderWriterTest, ReadingAMissingTableIsFatal) {
    const std::string file = File("r.db4");
    Sqlite(file, "CREATE TABLE Other (Id TEXT);");
    RefPtr<Db::Database> db = Open(file);
    RefPtr<Db::Reader> reader = Db::DbFactory::Instance()->CreateReader();
    reader->SetDatabase(db);
    reader->SetTableName("Items");
    // Opening a table the file lacks aborts with a message containing "has no table".
    EXPECT_DEATH(reader->Open(), "has no table");
    db->Close();
}

TEST_F(ReaderWriterTest, WriterCreatesAppendsAddsColumnsReplacesAndUpdates) {
    const std::string file = File("w.db4");
    // CreateMode lets Open make the file, which does not exist yet.
    RefPtr<Db::Database> db = Open(file, true, Db::Database::CreateMode);
    {
        RefPtr<Db::Writer> writer = NewWriter(db, "Items", false);
        writer->AddColumn(Db::Column(Attr::Id, Db::Column::Primary));
        // Indexed makes the writer create an index, found below as Items_Value.
        writer->AddColumn(Db::Column(Attr::Value, Db::Column::Indexed));
        writer->AddColumn(Db::Column(Attr::Value));  // the same attribute again: ignored
        EXPECT_EQ(writer->GetNumColumns(), 2);
        writer->Open();
        Row(writer, "a", "", 1);
        Row(writer, "b", "", 2);
        EXPECT_TRUE(writer->Close());
    }
    {
        // Appends, with a column the table lacks; committed by the destructor.
        RefPtr<Db::Writer> writer = NewWriter(db, "Items", false);
        writer->AddColumn(Db::Column(Attr::Id, Db::Column::Primary));
        writer->AddColumn(Db::Column(Attr::Value));
        writer->AddColumn(Db::Column(Attr::Name));
        writer->Open();
        // No Close: dropping the last reference at the block's end commits row c and the new Name
        // column.
        Row(writer, "c", "named", 3);
    }
    {
        // A subset of the columns: updates rows by key, inserts nothing.
        RefPtr<Db::Writer> writer = NewWriter(db, "Items", false);
        writer->AddColumn(Db::Column(Attr::Id, Db::Column::Primary));
        writer->AddColumn(Db::Column(Attr::Value));
        writer->Open();
        // Row a exists, so its Value becomes 10; zz matches no row and is not inserted.
        Row(writer, "a", "", 10);
        Row(writer, "zz", "", 99);
        EXPECT_TRUE(writer->Close());
    }
    db->Close();
    // Rows a and b have no Name, since they were written before the column existed.
    EXPECT_EQ(Sqlite(file, "SELECT Id, Value, Name FROM Items ORDER BY Id;"), "a|10|\nb|2|\nc|3|named");
    EXPECT_EQ(Sqlite(file, "SELECT name FROM sqlite_master WHERE type='index' AND name NOT LIKE 'sqlite%';"),
              "Items_Value");

    ASSERT_TRUE(db->Open());
    {
        // Rebuilt from these rows alone, copied from another value table.
        RefPtr<Db::ValueTable> source = Db::DbFactory::Instance()->CreateValueTable();
        source->AddColumn(Attr::Id);
        source->AddColumn(Attr::Text);
        source->SetString(Attr::Id, source->AddRow(), "only");
        RefPtr<Db::Writer> writer = NewWriter(db, "Items", true);
        writer->AddColumn(Db::Column(Attr::Id, Db::Column::Primary));
        // Opening with a value table takes its columns (Id and Text) and its rows; replace mode
        // leaves only the row "only", whose Text was never set.
        writer->Open(source);
        EXPECT_EQ(writer->GetNumColumns(), 2);
        EXPECT_TRUE(writer->Close());
    }
    db->Close();
    EXPECT_EQ(Sqlite(file, "SELECT * FROM Items;"), "only|");
}

TEST_F(ReaderWriterTest, RefusedWriteUndoesItsTablesAndColumnsInMemoryToo) {
    const std::string file = File("r.db4");
    Sqlite(file, "CREATE TABLE Items (Id TEXT PRIMARY KEY, Value INTEGER); INSERT INTO Items VALUES ('a', 1);");
    RefPtr<Db::Database> db = Open(file);
    struct Case {
        const char* what;
        const char* table;
        bool replace;
    };
    // Each refused write adds a column (ALTER TABLE), creates a table, or drops and
    // rebuilds one with a column the old one lacks; its COMMIT fails.
    const Case cases[] = {
        {"added column", "Items", false},
        {"created table", "Fresh", false},
        {"replaced table", "Items", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<Db::Writer> writer = NewWriter(db, c.table, c.replace);
        writer->AddColumn(Db::Column(Attr::Id, Db::Column::Primary));
        writer->AddColumn(Db::Column(Attr::Name));
        writer->Open();
        Row(writer, "b", "Bee", 0);
        // Refusing the first sync makes the commit fail, so Close reports failure after the table
        // or column change was already made in the transaction.
        Db::Sqlite3Vfs::FailNthSync(1);
        EXPECT_FALSE(writer->Close());
        Db::Sqlite3Vfs::ClearFaults();

        // The table list and the columns are those of the file again.
        EXPECT_FALSE(db->HasTable("Fresh"));
        ASSERT_TRUE(db->HasTable("Items"));
        const RefPtr<Db::Table> items = db->GetTableByName("Items");
        EXPECT_TRUE(items->HasColumn(Attr::Value));
        if (c.what == std::string("added column")) {
            // Kept, but to be added again; reading the table below adds it for real.
            ASSERT_TRUE(items->HasColumn(Attr::Name));
            // Still marked as not committed, so the next writer issues the column change again.
            EXPECT_FALSE(items->GetColumn(items->GetColumnIndex(Attr::Name)).IsCommitted());
        }
        RefPtr<Db::Reader> reader = Db::DbFactory::Instance()->CreateReader();
        reader->SetDatabase(db);
        reader->SetTableName("Items");
        ASSERT_TRUE(reader->Open());
        // Still the one original row with Value 1: none of the refused writes reached the file.
        ASSERT_EQ(reader->GetNumRows(), 1);
        reader->SetCurrentRow(0);
        EXPECT_EQ(reader->GetInt(Attr::Value), 1);
        reader->Close();
    }
    // The next write adds the column for real.
    RefPtr<Db::Writer> writer = NewWriter(db, "Items", false);
    writer->AddColumn(Db::Column(Attr::Id, Db::Column::Primary));
    writer->AddColumn(Db::Column(Attr::Name));
    writer->AddColumn(Db::Column(Attr::Value));
    writer->Open();
    Row(writer, "b", "Bee", 2);
    EXPECT_TRUE(writer->Close());
    db->Close();
    // Row b appears only now, and a keeps an empty Name.
    EXPECT_EQ(Sqlite(file, "SELECT Id, Value, Name FROM Items ORDER BY Id;"), "a|1|\nb|2|Bee");
}

TEST_F(ReaderWriterTest, FailedWriteAtAnyPointLeavesThePreviousRows) {
    const std::string file = File("w.db4");
    const std::string probe = File("probe.db4");
    {
        RefPtr<Db::Database> db = Open(file, true, Db::Database::CreateMode);
        ASSERT_TRUE(SaveGeneration(db, 1, CountFor(1)));
        db->Close();
    }
    // How many writes one save takes.
    std::filesystem::copy_file(file, probe);
    RefPtr<Db::Database> db = Open(probe);
    // Counted on a copy so the real file stays at generation 1; the count covers one save of
    // generation 2, the same save each child makes.
    const int64_t before = Db::Sqlite3Vfs::GetWriteCount();
    ASSERT_TRUE(SaveGeneration(db, 2, CountFor(2)));
    const int32_t writes = static_cast<int32_t>(Db::Sqlite3Vfs::GetWriteCount() - before);
    db->Close();
    ASSERT_GT(writes, 2);

    int32_t refused = 0;
    // n runs one past the count: refusing write writes+1 refuses nothing, so that last round must
    // save.
    for (int32_t n = 1; n <= writes + 1; n++) {
        // Run in a child so that a refused write that ends or damages the process leaves the test
        // running; exit status 3 reports a refused save.
        const int status = TestSupport::RunInChild([&] {
            RefPtr<Db::Database> childDb = Open(file);
            Db::Sqlite3Vfs::FailNthWrite(n);
            const bool saved = SaveGeneration(childDb, 2, CountFor(2));
            Db::Sqlite3Vfs::ClearFaults();
            if (childDb->IsOpen()) childDb->Close();
            return saved ? 0 : 3;
        });
        ASSERT_NE(status, -1);
        const bool saved = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        // Whatever happened, the file holds one whole generation.
        const std::string rows = Sqlite(file, "SELECT count(*), min(Value), max(Value) FROM Items;");
        // Saved means 60 rows of 2 and refused means 50 rows of 1; anything else is a mix of
        // generations.
        ASSERT_EQ(rows, saved ? std::to_string(CountFor(2)) + "|2|2" : std::to_string(CountFor(1)) + "|1|1")
            << "write " << n << " of " << writes << " failed; child status " << status;
        EXPECT_EQ(Sqlite(file, "PRAGMA integrity_check;"), "ok");
        if (!saved) {
            refused++;
        } else if (n <= writes) {
            ADD_FAILURE() << "the save succeeded although write " << n << " failed";
        }
        // Only a successful save changed the file, so only then is generation 1 written back.
        if (saved) {
            // Back to generation 1 for the next round.
            RefPtr<Db::Database> reset = Open(file);
            ASSERT_TRUE(SaveGeneration(reset, 1, CountFor(1)));
            reset->Close();
        }
    }
    // Every write from 1 to writes, once refused, failed the save, and only the extra last round
    // saved.
    EXPECT_EQ(refused, writes);
}

TEST_F(ReaderWriterTest, KilledSaveLeavesOneWholeGeneration) {
    const std::string file = File("k.db4");
    {
        RefPtr<Db::Database> db = Open(file, true, Db::Database::CreateMode);
        ASSERT_TRUE(SaveGeneration(db, 0, CountFor(0)));
        db->Close();
    }
    for (int round = 0; round < 5; round++) {
        // The kill comes 30, 75, 120, 165 and then 210 ms in, landing at different points of the
        // endless saves.
        const int status = TestSupport::KillChildAfter(std::chrono::milliseconds(30 + 45 * round), [&] {
            RefPtr<Db::Database> db = Open(file);
            // Saves without end, so the child can only stop by the kill, which the next checks
            // require.
            for (int32_t generation = 1;; generation++) SaveGeneration(db, generation, CountFor(generation));
        });
        ASSERT_NE(status, -1);
        ASSERT_TRUE(WIFSIGNALED(status));

        // Reopened through the engine's own file layer, which plays back a hot journal.
        RefPtr<Db::Database> db = Open(file);
        RefPtr<Db::Reader> reader = Db::DbFactory::Instance()->CreateReader();
        reader->SetDatabase(db);
        reader->SetTableName("Items");
        ASSERT_TRUE(reader->Open());
        ASSERT_GT(reader->GetNumRows(), 0);
        reader->SetCurrentRow(0);
        // Row 0 names the generation; the row count and every row must then match it.
        const int32_t generation = reader->GetInt(Attr::Value);
        EXPECT_EQ(reader->GetNumRows(), CountFor(generation)) << "round " << round;
        for (int32_t row = 0; row < reader->GetNumRows(); row++) {
            reader->SetCurrentRow(row);
            ASSERT_EQ(reader->GetInt(Attr::Value), generation) << "round " << round << " row " << row;
        }
        reader->Close();
        db->Close();
        EXPECT_EQ(Sqlite(file, "PRAGMA integrity_check;"), "ok");
    }
}

// A save of two tables in one caller's transaction, refused at each of its writes in turn
// and then at each of its reads, once (the disk working again after it) or from there on:
// after the first refusal nothing more of the save runs, the second table's writer does not
// commit on its own, and the commit rolls everything back. The file then holds one whole
// generation, never the first table of one and the second of another.
TEST_F(ReaderWriterTest, ARefusalAtAnyPointOfASaveOfSeveralTablesLeavesOneWholeGeneration) {
    const std::string first = File("first.db4");
    const std::string file = File("save.db4");
    // Each table gets 100 rows in replace mode, so a whole generation reads "100 x N".
    const auto writeTable = [](const RefPtr<Db::Database>& db, const char* table, int32_t generation) {
        RefPtr<Db::Writer> writer = NewWriter(db, table, true);
        writer->AddColumn(Db::Column(Attr::Id, Db::Column::Primary));
        writer->AddColumn(Db::Column(Attr::Value));
        writer->Open();
        for (int32_t i = 0; i < 100; i++) Row(writer, String::FromInt(i).AsCharPtr(), "", generation);
        return writer->Close();
    };
    // One save: both tables, committed together or not at all.
    const auto save = [&](const RefPtr<Db::Database>& db, int32_t generation) {
        // Both writers run inside the caller's transaction, so their Close does not commit; only
        // EndTransaction does, and any failure rolls both tables back.
        if (!db->BeginTransaction()) return false;
        const bool items = writeTable(db, "Items", generation);
        const bool others = writeTable(db, "Others", generation);
        if (items && others) return db->EndTransaction();
        db->RollbackTransaction();
        return false;
    };
    {
        RefPtr<Db::Database> db = Open(first, true, Db::Database::CreateMode);
        ASSERT_TRUE(save(db, 1));
        db->Close();
    }
    // How many writes and reads one save takes, from a freshly opened file.
    std::filesystem::copy_file(first, file, std::filesystem::copy_options::overwrite_existing);
    // Counted on a fresh copy of the first file, just as each round below starts from one.
    int64_t writes = 0, reads = 0;
    {
        RefPtr<Db::Database> db = Open(file);
        const int64_t writesBefore = Db::Sqlite3Vfs::GetWriteCount(), readsBefore = Db::Sqlite3Vfs::GetReadCount();
        ASSERT_TRUE(save(db, 2));
        writes = Db::Sqlite3Vfs::GetWriteCount() - writesBefore;
        reads = Db::Sqlite3Vfs::GetReadCount() - readsBefore;
        db->Close();
    }
    ASSERT_GT(writes, 4);
    ASSERT_GT(reads, 0);

    enum class Fault { Write, DiskFull, Read };
    // A persistent fault refuses every operation from the n-th on, otherwise only the n-th; the
    // third FailNthWrite argument tells disk-full refusals from plain write errors.
    for (const Fault fault : {Fault::Write, Fault::DiskFull, Fault::Read}) {
        const int64_t points = fault == Fault::Read ? reads : writes;
        for (const bool persistent : {false, true}) {
            int32_t refused = 0;
            for (int32_t n = 1; n <= points; n++) {
                SCOPED_TRACE(::testing::Message() << "fault " << int(fault) << (persistent ? " from " : " at ") << n
                                                  << " of " << points);
                // Each round restarts from generation 1 in a fresh copy.
                std::filesystem::copy_file(first, file, std::filesystem::copy_options::overwrite_existing);
                RefPtr<Db::Database> db = Open(file);
                if (fault == Fault::Read) {
                    Db::Sqlite3Vfs::FailNthRead(n, persistent);
                } else {
                    Db::Sqlite3Vfs::FailNthWrite(n, persistent, fault == Fault::DiskFull);
                }
                const bool saved = save(db, 2);
                Db::Sqlite3Vfs::ClearFaults();
                db->Close();
                refused += saved ? 0 : 1;
                // Read back through the engine's own file layer, which plays back a journal
                // left beside the file.
                RefPtr<Db::Database> reopened = Open(file);
                const std::string whole = saved ? "100 x 2" : "100 x 1";
                EXPECT_EQ(Generation(reopened, "Items"), whole);
                EXPECT_EQ(Generation(reopened, "Others"), whole);
                reopened->Close();
            }
            // A refused write always fails the save; a refused read may be one of SQLite's
            // own that it does without.
            if (fault != Fault::Read) EXPECT_EQ(refused, points);
            else EXPECT_GT(refused, 0);
        }
    }
}

}  // namespace
