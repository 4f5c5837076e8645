/*
 * Exercises the SQLite-backed table object end to end. Each test opens a database file through the
 * fixture, builds a Db::Table or reads one back, and fills a Db::ValueTable with rows. It commits
 * those rows and then checks the file through the fixture's Sqlite helper, mostly after Close so
 * the helper sees everything written. The helpers build an Id/Name/Value table and a value table
 * with matching columns. Commit binds the value table only for the length of one CommitChanges
 * call. Further tests cover reading layouts from existing files, schema changes, names holding
 * quote characters, and commits the file refuses.
 */
#include "db/sqlite3table.h"

#include <vector>

#include "db/database.h"
#include "db/sqlite3vfs.h"

#include "db/attr/attributes.h"
#include "db/command.h"
#include "db/dataset.h"
#include "db/dbfactory.h"
#include "db/filterset.h"
#include "db/valuetable.h"
#include "tests/db/dbfixture.h"

namespace {

using DbTest::Sqlite;

// Fixture with static helpers only; the tests share no state through it beyond what DbFixture
// gives them.
class TableTest : public DbTest::DbFixture {
protected:
    /// A table object named `name` with an Id key, an indexed Name and a plain Value.
    static RefPtr<Db::Table> NewItemsTable(const char* name, bool withKey = true) {
        RefPtr<Db::Table> table = Db::DbFactory::Instance()->CreateTable();
        table->SetName(name);
        // With withKey false, Id is an ordinary column and the table has no primary key.
        // WithoutKeyOrWithOneColumnOnlyInserts shows that edits and deletes then leave the file
        // unchanged.
        table->AddColumn(Db::Column(Attr::Id, withKey ? Db::Column::Primary : Db::Column::Default));
        table->AddColumn(Db::Column(Attr::Name, Db::Column::Indexed));
        table->AddColumn(Db::Column(Attr::Value));
        return table;
    }
    // Gives the value table one column per table column, in the table's order.
    // PrimaryKeyLastStillBuildsAValidUpdate shows a different order also works.
    static RefPtr<Db::ValueTable> NewRows(const RefPtr<Db::Table>& table) {
        RefPtr<Db::ValueTable> rows = Db::DbFactory::Instance()->CreateValueTable();
        for (int32_t i = 0; i < table->GetNumColumns(); i++) rows->AddColumn(table->GetColumn(i).GetAttrId());
        return rows;
    }
    // Modification tracking is on by default, so the row counts as new for the next commit. The
    // returned index is what later SetInt and DeleteRow calls pass.
    static int32_t AddItem(const RefPtr<Db::ValueTable>& rows, const char* id, const char* name, int32_t value) {
        const int32_t row = rows->AddRow();
        rows->SetString(Attr::Id, row, id);
        rows->SetString(Attr::Name, row, name);
        rows->SetInt(Attr::Value, row, value);
        return row;
    }
    // The value table is unbound even when the commit fails, so the next step can bind again.
    // reset is CommitChanges' first argument. With true, a successful commit clears the change
    // records; with false they stay, and the same rows are written again next time.
    static bool Commit(const RefPtr<Db::Table>& table, const RefPtr<Db::ValueTable>& rows, bool reset = true) {
        table->BindValueTable(rows);
        const bool committed = table->CommitChanges(reset, true);
        table->UnbindValueTable();
        return committed;
    }
};

// The exact statements in sqlite_master pin several things: the column order, the SQL type chosen
// for each attribute, the ON CONFLICT REPLACE key, and one index named table_column for the single
// Indexed column.
TEST_F(TableTest, CreatesTheSqlTableWithTypesKeyAndIndexes) {
    const std::string file = File("t.db4");
    RefPtr<Db::Database> db = Open(file, true, Db::Database::CreateMode);
    RefPtr<Db::Table> table = Db::DbFactory::Instance()->CreateTable();
    table->SetName("Everything");
    table->AddColumn(Db::Column(Attr::Id, Db::Column::Primary));
    table->AddColumn(Db::Column(Attr::Name, Db::Column::Indexed));
    // Further attributes, each added as a Default column, so Name stays the only indexed one.
    for (const Attr::AttrId id : {Attr::AttrId(Attr::Value), Attr::AttrId(Attr::Coward), Attr::AttrId(Attr::Time),
                                  Attr::AttrId(Attr::Q2DItemPosition), Attr::AttrId(Attr::Transform),
                                  Attr::AttrId(Attr::dflt_value), Attr::AttrId(Attr::Guid)}) {
        table->AddColumn(Db::Column(id));
    }
    // The checks right after AddTable expect every column committed, so adding a table to an open
    // database creates it in the file without any row commit.
    db->AddTable(table);
    for (int32_t i = 0; i < table->GetNumColumns(); i++) EXPECT_TRUE(table->GetColumn(i).IsCommitted());
    EXPECT_FALSE(table->HasUncommittedColumns());
    EXPECT_EQ(table->GetPrimaryColumnIndex(), 0);
    db->Close();
    // The || ';' ends each statement with a semicolon, and the helper joins result rows with a
    // newline, as the expected text shows.
    EXPECT_EQ(Sqlite(file, "SELECT sql || ';' FROM sqlite_master WHERE tbl_name='Everything' AND sql NOT NULL;"),
              "CREATE TABLE \"Everything\" ( \"Id\" TEXT PRIMARY KEY ON CONFLICT REPLACE,\"Name\" TEXT,"
              "\"Value\" INTEGER,\"Coward\" INTEGER,\"Time\" REAL,\"Q2DItemPosition\" BLOB,\"Transform\" BLOB,"
              "\"dflt_value\" BLOB,\"Guid\" BLOB);\n"
              "CREATE INDEX \"Everything_Name\" ON \"Everything\" ( \"Name\" );");
}

TEST_F(TableTest, CommitWritesInsertsUpdatesAndDeletesThenNothing) {
    const std::string file = File("t.db4");
    RefPtr<Db::Database> db = Open(file, true, Db::Database::CreateMode);
    RefPtr<Db::Table> table = NewItemsTable("Items");
    db->AddTable(table);
    RefPtr<Db::ValueTable> rows = NewRows(table);
    AddItem(rows, "a", "first", 1);
    AddItem(rows, "b", "second", 2);
    // A row added and then deleted before any commit never reaches the file; the final query finds
    // no c.
    const int32_t gone = AddItem(rows, "c", "added and deleted", 3);
    rows->DeleteRow(gone);
    EXPECT_TRUE(Commit(table, rows));
    // With reset the change records are cleared after success, so the second round starts clean.
    EXPECT_FALSE(rows->HasChanges());

    rows->SetInt(Attr::Value, 0, 10);  // the key column comes first: SET has the others
    // b is already in the file, so this becomes a delete by key; only a remains in the expected
    // result.
    rows->DeleteRow(1);
    EXPECT_TRUE(Commit(table, rows));
    EXPECT_TRUE(Commit(table, rows));  // nothing left to write
    db->Close();
    EXPECT_EQ(Sqlite(file, "SELECT Id, Name, Value FROM Items ORDER BY Id;"), "a|first|10");
}

// Value table columns in the reverse of the table's order. The update must still find Id as the
// key and put Name and Value into its SET part, which the final row k|renamed|5 confirms.
TEST_F(TableTest, PrimaryKeyLastStillBuildsAValidUpdate) {
    const std::string file = File("t.db4");
    RefPtr<Db::Database> db = Open(file, true, Db::Database::CreateMode);
    RefPtr<Db::Table> table = NewItemsTable("Items");
    db->AddTable(table);
    RefPtr<Db::ValueTable> rows = Db::DbFactory::Instance()->CreateValueTable();
    rows->AddColumn(Attr::Value);
    rows->AddColumn(Attr::Name);
    rows->AddColumn(Attr::Id);
    AddItem(rows, "k", "n", 1);
    ASSERT_TRUE(Commit(table, rows));
    rows->SetString(Attr::Name, 0, "renamed");
    rows->SetInt(Attr::Value, 0, 5);
    ASSERT_TRUE(Commit(table, rows));
    db->Close();
    EXPECT_EQ(Sqlite(file, "SELECT Id, Name, Value FROM Items;"), "k|renamed|5");
}

TEST_F(TableTest, EmptyBlobRowDoesNotTakeTheBlobOfTheRowBefore) {
    // The insert statement is prepared once and keeps its bindings between rows.
    const std::string file = File("t.db4");
    RefPtr<Db::Database> db = Open(file, true, Db::Database::CreateMode);
    RefPtr<Db::Table> table = Db::DbFactory::Instance()->CreateTable();
    table->SetName("Blobs");
    table->AddColumn(Db::Column(Attr::Id, Db::Column::Primary));
    table->AddColumn(Db::Column(Attr::dflt_value));
    db->AddTable(table);
    RefPtr<Db::ValueTable> rows = NewRows(table);
    Blob bytes;
    bytes.Set("abc", 3);
    const int32_t full = rows->AddRow();
    rows->SetString(Attr::Id, full, "full");
    rows->SetBlob(Attr::dflt_value, full, bytes);
    // This row never gets a blob and is inserted right after the row with bytes. Its NULL length
    // in the result shows it did not inherit the previous binding.
    const int32_t empty = rows->AddRow();
    rows->SetString(Attr::Id, empty, "empty");
    const int32_t changed = rows->AddRow();
    rows->SetString(Attr::Id, changed, "changed");
    rows->SetBlob(Attr::dflt_value, changed, bytes);
    ASSERT_TRUE(Commit(table, rows));
    // An update of a row to an empty blob after one with bytes.
    rows->SetBlob(Attr::dflt_value, changed, Blob());
    ASSERT_TRUE(Commit(table, rows));
    db->Close();
    // length() of NULL prints as nothing. So changed and empty both read back with no bytes, while
    // full keeps its 3.
    EXPECT_EQ(Sqlite(file, "SELECT Id, length(dflt_value) FROM Blobs ORDER BY Id;"), "changed|\nempty|\nfull|3");
}

TEST_F(TableTest, WithoutKeyOrWithOneColumnOnlyInserts) {
    const std::string file = File("t.db4");
    RefPtr<Db::Database> db = Open(file, true, Db::Database::CreateMode);
    RefPtr<Db::Table> plain = NewItemsTable("Plain", false);
    db->AddTable(plain);
    RefPtr<Db::ValueTable> rows = NewRows(plain);
    AddItem(rows, "a", "x", 1);
    AddItem(rows, "b", "y", 2);
    // Without a primary key there is nothing to match rows by. The edit and the delete below leave
    // the file as first written: a|1 and b|2.
    ASSERT_TRUE(Commit(plain, rows));
    rows->SetInt(Attr::Value, 0, 99);
    rows->DeleteRow(1);
    ASSERT_TRUE(Commit(plain, rows));

    RefPtr<Db::Table> keys = Db::DbFactory::Instance()->CreateTable();
    keys->SetName("Keys");
    keys->AddColumn(Db::Column(Attr::Id, Db::Column::Primary));
    db->AddTable(keys);
    RefPtr<Db::ValueTable> keyRows = NewRows(keys);
    keyRows->SetString(Attr::Id, keyRows->AddRow(), "k1");
    ASSERT_TRUE(Commit(keys, keyRows));
    keyRows->SetString(Attr::Id, 0, "k2");  // a one-column table has no UPDATE
    // The commit still reports success though nothing is written.
    ASSERT_TRUE(Commit(keys, keyRows));
    db->Close();
    EXPECT_EQ(Sqlite(file, "SELECT Id, Value FROM Plain ORDER BY Id;"), "a|1\nb|2");
    EXPECT_EQ(Sqlite(file, "SELECT Id FROM Keys;"), "k1");
}

TEST_F(TableTest, CommitWithoutResetInsertsAgainAsOverwrite) {
    const std::string file = File("t.db4");
    RefPtr<Db::Database> db = Open(file, true, Db::Database::CreateMode);
    RefPtr<Db::Table> table = NewItemsTable("Items");
    db->AddTable(table);
    RefPtr<Db::ValueTable> rows = NewRows(table);
    AddItem(rows, "a", "x", 1);
    // reset false: the new row stays recorded as new after this commit.
    ASSERT_TRUE(Commit(table, rows, false));
    rows->SetInt(Attr::Value, 0, 2);
    // The second commit inserts a again. The ON CONFLICT REPLACE key turns that into an overwrite,
    // so the file ends with one row whose Value is 2.
    ASSERT_TRUE(Commit(table, rows, false));
    // Without reset the records are never cleared.
    EXPECT_TRUE(rows->HasChanges());
    db->Close();
    EXPECT_EQ(Sqlite(file, "SELECT Id, Value FROM Items;"), "a|2");
}

TEST_F(TableTest, ReadsLayoutKeysAndSingleColumnIndexes) {
    const std::string file = File("t.db4");
    // The schema is written outside the database layer, so reading it back must work out each
    // column's kind from SQLite's own table and index definitions.
    Sqlite(file,
           "CREATE TABLE Items (Id TEXT PRIMARY KEY, Name TEXT UNIQUE, Bogus INTEGER, Value INTEGER, Text TEXT);"
           "CREATE INDEX items_value ON Items (Value);"
           "CREATE INDEX items_pair ON Items (Text, Value);"
           "CREATE INDEX items_key ON Items (Id);"
           "INSERT INTO Items VALUES ('a', 'n', 7, 1, 't');");
    RefPtr<Db::Database> db = Open(file);
    ASSERT_TRUE(db->HasTable("Items"));
    RefPtr<Db::Table> table = db->GetTableByName("Items");
    ASSERT_EQ(table->GetNumColumns(), 4);  // Bogus is no attribute: skipped
    EXPECT_FALSE(table->HasColumn(Attr::AttrId()));
    struct Expect {
        Attr::AttrId id;
        int32_t kind;
    };
    // Expected kinds: Id is Primary from its PRIMARY KEY, and the extra items_key index does not
    // change that. Name stays Default although UNIQUE. Value is Indexed through items_value. Text
    // stays Default because its only index, items_pair, covers two columns.
    for (const Expect& e : {Expect{Attr::Id, Db::Column::Primary}, Expect{Attr::Name, Db::Column::Default},
                            Expect{Attr::Value, Db::Column::Indexed}, Expect{Attr::Text, Db::Column::Default}}) {
        ASSERT_TRUE(table->HasColumn(e.id)) << e.id.GetName().AsCharPtr();
        const Db::Column& column = table->GetColumn(table->GetColumnIndex(e.id));
        EXPECT_EQ(column.GetKind(), e.kind) << e.id.GetName().AsCharPtr();
        EXPECT_TRUE(column.IsCommitted());
    }
    db->Close();
}

TEST_F(TableTest, UndefinedColumnIsFatalUnlessSkipped) {
    const std::string file = File("t.db4");
    Sqlite(file, "CREATE TABLE Items (Id TEXT, Bogus INTEGER);");
    // With the second Open argument false, an unknown column stops the program with a message
    // containing invalid column. With Open's defaults, as in the test above, the column is
    // skipped.
    EXPECT_DEATH(Open(file, false), "invalid column");
}

TEST_F(TableTest, ReadOrCreateCreatesOnlyWhenMissing) {
    const std::string file = File("t.db4");
    Sqlite(file, "CREATE TABLE Old (Id TEXT, Value INTEGER); INSERT INTO Old VALUES ('x', 1);");
    RefPtr<Db::Database> db = Open(file);
    db->Close();  // the table list belongs to the database; connect fresh objects by hand
    ASSERT_TRUE(db->Open());
    for (const char* name : {"Old", "New"}) {
        RefPtr<Db::Table> table = Db::DbFactory::Instance()->CreateTable();
        table->SetName(name);
        // Only New gets a column, because it has to be created; Old takes its columns from the
        // file.
        if (String(name) == "New") table->AddColumn(Db::Column(Attr::Name));
        // ReadOrCreateTable reads Old's two columns from the file and creates New with its one
        // column. The final query shows Old's row left untouched.
        table->Connect(db, Db::Table::ReadOrCreateTable, true);
        EXPECT_TRUE(static_cast<Db::Sqlite3Table*>(table.Get())->TableExists());
        EXPECT_EQ(table->GetNumColumns(), String(name) == "New" ? 1 : 2);
        table->Disconnect(false);
    }
    db->Close();
    EXPECT_EQ(Sqlite(file, "SELECT * FROM Old;"), "x|1");
}

TEST_F(TableTest, AddedColumnsRenameIndexAndDrop) {
    const std::string file = File("t.db4");
    RefPtr<Db::Database> db = Open(file, true, Db::Database::CreateMode);
    RefPtr<Db::Table> table = NewItemsTable("Items");
    db->AddTable(table);
    // A column added to a table that already exists stays uncommitted until the next commit. That
    // commit adds it to the file before writing the rows that use it, as the later Text read
    // shows.
    table->AddColumn(Db::Column(Attr::Text, Db::Column::Indexed));
    EXPECT_TRUE(table->HasUncommittedColumns());
    RefPtr<Db::ValueTable> rows = NewRows(table);
    AddItem(rows, "a", "x", 1);
    rows->SetString(Attr::Text, 0, "hello");
    ASSERT_TRUE(Commit(table, rows));
    EXPECT_FALSE(table->HasUncommittedColumns());
    // The expected names show that the existing indexes keep the Items_ prefix after the rename.
    // The new two-column index is named from the new name as Renamed_Name_Value.
    table->SetName("Renamed");
    Array<Attr::AttrId> pair;
    pair.Append(Attr::Name);
    pair.Append(Attr::Value);
    table->CreateMultiColumnIndex(pair);
    RefPtr<Db::Table> dropped = NewItemsTable("Dropped");
    db->AddTable(dropped);
    // Dropped is created and then deleted, so nothing of it is left in sqlite_master.
    db->DeleteTable("Dropped");
    db->Close();
    // sqlite_autoindex_Renamed_1 is SQLite's own index for the TEXT primary key.
    EXPECT_EQ(Sqlite(file, "SELECT name FROM sqlite_master ORDER BY name;"),
              "Items_Name\nItems_Text\nRenamed\nRenamed_Name_Value\nsqlite_autoindex_Renamed_1");
    EXPECT_EQ(Sqlite(file, "SELECT Id, Text FROM Renamed;"), "a|hello");
}

TEST_F(TableTest, NamesFromDataCannotChangeStatements) {
    // A table and a column whose names try to close the identifier and run more SQL.
    static const char* const evilColumn = "Col\"; DROP TABLE Victim; --";
    // AttrId can only name a registered attribute. Registering only when the name is not yet valid
    // lets the test run more than once in one process.
    if (!Attr::AttrId::IsValidName(evilColumn)) {
        Attr::RegisterDynamicAttribute(evilColumn, FourCC(0u), Attr::StringType, Attr::ReadWrite);
    }
    const std::string file = File("t.db4");
    Sqlite(file, "CREATE TABLE Victim (Id TEXT); INSERT INTO Victim VALUES ('still here');");
    const String evilTable = "T\" ( \"Id\" TEXT); DROP TABLE Victim; --'";
    RefPtr<Db::Database> db = Open(file);
    RefPtr<Db::Table> table = Db::DbFactory::Instance()->CreateTable();
    table->SetName(evilTable);
    table->AddColumn(Db::Column(Attr::Id, Db::Column::Primary));
    table->AddColumn(Db::Column(Attr::AttrId(String(evilColumn)), Db::Column::Indexed));
    db->AddTable(table);
    RefPtr<Db::ValueTable> rows = NewRows(table);
    const int32_t row = rows->AddRow();
    rows->SetString(Attr::Id, row, "k");
    // The stored value also holds quote and comment characters; the equal check below must match
    // it exactly.
    rows->SetString(Attr::AttrId(String(evilColumn)), row, "'); DROP TABLE Victim; --");
    ASSERT_TRUE(Commit(table, rows));
    // Renaming puts the quoted table name into one more statement.
    table->SetName(evilTable + "2");

    // The query path takes the column name and the value as well, and must find exactly row k.
    RefPtr<Db::Dataset> dataset = table->CreateDataset();
    dataset->AddAllTableColumns();
    dataset->GetFilterSet()->AddEqualCheck(Attr::Attribute(Attr::AttrId(String(evilColumn)),
                                                           "'); DROP TABLE Victim; --"));
    dataset->PerformQuery(false);
    ASSERT_EQ(dataset->GetValueTable()->GetNumRows(), 1);
    EXPECT_EQ(dataset->GetValueTable()->GetString(Attr::Id, 0), "k");
    dataset = nullptr;
    db->Close();
    // Victim still holding its row shows that every statement built from these names kept them as
    // identifiers and values.
    EXPECT_EQ(Sqlite(file, "SELECT Id FROM Victim;"), "still here");
    ASSERT_TRUE(db->Open());  // discovery reads the layout back under the same names
    EXPECT_TRUE(db->HasTable(evilTable + "2"));
    // Both columns come back, so the quoted column name reads back as a valid attribute.
    EXPECT_EQ(db->GetTableByName(evilTable + "2")->GetNumColumns(), 2);
    db->Close();
}

// A write the file refuses (a trigger, a full disk) is the commit's failure, not the
// program's: the commit reports it, nothing of it reaches the file, the change records stay
// for a later commit, and the database keeps why.
TEST_F(TableTest, RefusedRowWriteFailsTheCommitAndLeavesTheFile) {
    struct Case {
        const char* what;
        const char* trigger;  // SQL run on the file before the commit; empty: a full disk
        Db::Database::FileFailure failure;
    };
    // Each trigger uses RAISE(ABORT) to make SQLite refuse one kind of row write. The last case
    // adds no trigger and fails a write in the VFS instead.
    const Case cases[] = {
        {"insert", "CREATE TRIGGER no_insert BEFORE INSERT ON Items BEGIN SELECT RAISE(ABORT, 'no'); END;",
         Db::Database::FileFailure::Refused},
        {"update", "CREATE TRIGGER no_update BEFORE UPDATE ON Items BEGIN SELECT RAISE(ABORT, 'no'); END;",
         Db::Database::FileFailure::Refused},
        {"delete", "CREATE TRIGGER no_delete BEFORE DELETE ON Items BEGIN SELECT RAISE(ABORT, 'no'); END;",
         Db::Database::FileFailure::Refused},
        {"full disk", "", Db::Database::FileFailure::DiskFull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One file per case, so no case meets another case's trigger.
        const std::string file = File(std::string("refused-") + c.what + ".db4");
        {
            RefPtr<Db::Database> db = Open(file, true, Db::Database::CreateMode);
            RefPtr<Db::Table> table = NewItemsTable("Items");
            db->AddTable(table);
            RefPtr<Db::ValueTable> rows = NewRows(table);
            AddItem(rows, "a", "kept", 1);
            AddItem(rows, "b", "kept", 2);
            ASSERT_TRUE(Commit(table, rows));
            db->Close();
        }
        if (c.trigger[0] != 0) Sqlite(file, c.trigger);
        // The dump taken before the commit is the reference. After the failed commit the file must
        // dump identically, so nothing the commit wrote may remain.
        const std::string before = Sqlite(file, ".dump");

        RefPtr<Db::Database> db = Open(file);
        RefPtr<Db::Table> table = db->GetTableByName("Items");
        RefPtr<Db::ValueTable> rows = NewRows(table);
        // The rows as read back: one changed, one deleted, one new.
        rows->SetTrackModifications(false);
        AddItem(rows, "a", "kept", 1);
        AddItem(rows, "b", "kept", 2);
        rows->SetTrackModifications(true);
        // These three edits make one commit run an update, a delete and an insert, so each trigger
        // case meets its own statement.
        rows->SetInt(Attr::Value, 0, 10);
        rows->DeleteRow(1);
        AddItem(rows, "c", "new", 3);

        // Fails the first write that reaches the file. ClearFaults right after the commit keeps
        // the fault away from Close and the dump.
        if (c.trigger[0] == 0) Db::Sqlite3Vfs::FailNthWrite(1, true, true);
        const bool committed = Commit(table, rows);
        Db::Sqlite3Vfs::ClearFaults();
        EXPECT_FALSE(committed);
        // The database records which failure it was: Refused for an aborting trigger, DiskFull for
        // the failed write.
        EXPECT_EQ(db->GetWriteFailure(), c.failure);
        EXPECT_FALSE(db->GetWriteFailureText().IsEmpty());
        // The change records stay, so a later commit can write them again.
        EXPECT_TRUE(rows->HasChanges());
        db->Close();
        EXPECT_EQ(Sqlite(file, ".dump"), before);
    }
}

// A row statement that cannot be compiled against the file (its table lost a column or
// became a view after the table object read it) is refused like a refused row: the commit
// fails, the database keeps why, the change records stay and the file keeps its rows.
TEST_F(TableTest, RowStatementTheFileCannotCompileFailsTheCommitAndLeavesTheFile) {
    enum class Change { Insert, Update, Delete };
    struct Case {
        const char* what;
        std::vector<const char*> alteration;  // run through the open database before the commit
        Change change;
        const char* rowsTable;  // where the file keeps the rows afterwards
    };
    // dropColumn removes Value, which the table object still writes. view renames the table to
    // Kept and puts a view named Items in its place; SQLite will not insert into, update or delete
    // from such a view.
    const std::vector<const char*> dropColumn = {"ALTER TABLE Items DROP COLUMN Value"};
    const std::vector<const char*> view = {"ALTER TABLE Items RENAME TO Kept",
                                           "CREATE VIEW Items AS SELECT * FROM Kept"};
    const Case cases[] = {
        {"insert, column gone", dropColumn, Change::Insert, "Items"},
        {"update, column gone", dropColumn, Change::Update, "Items"},
        {"insert, view", view, Change::Insert, "Kept"},
        {"update, view", view, Change::Update, "Kept"},
        {"delete, view", view, Change::Delete, "Kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = File("uncompilable.db4");
        // Every case uses the same file name, so the previous case's file is removed first.
        std::remove(file.c_str());
        {
            RefPtr<Db::Database> db = Open(file, true, Db::Database::CreateMode);
            RefPtr<Db::Table> table = NewItemsTable("Items");
            db->AddTable(table);
            RefPtr<Db::ValueTable> rows = NewRows(table);
            AddItem(rows, "a", "kept", 1);
            AddItem(rows, "b", "kept", 2);
            ASSERT_TRUE(Commit(table, rows));
            db->Close();
        }
        RefPtr<Db::Database> db = Open(file);
        RefPtr<Db::Table> table = db->GetTableByName("Items");
        // The file changes under the table object, which still knows the table as it was.
        RefPtr<Db::Command> alter = Db::DbFactory::Instance()->CreateCommand();
        for (const char* sql : c.alteration) {
            ASSERT_TRUE(alter->CompileAndExecute(db, sql)) << alter->GetLastError().AsCharPtr();
        }
        alter = nullptr;

        RefPtr<Db::ValueTable> rows = NewRows(table);
        rows->SetTrackModifications(false);
        AddItem(rows, "a", "kept", 1);
        AddItem(rows, "b", "kept", 2);
        rows->SetTrackModifications(true);
        switch (c.change) {
            case Change::Insert: AddItem(rows, "c", "new", 3); break;
            case Change::Update: rows->SetString(Attr::Name, 0, "changed"); break;
            case Change::Delete: rows->DeleteRow(1); break;
        }
        EXPECT_FALSE(Commit(table, rows));
        // Statements that fail to compile are reported as Other, unlike the Refused and DiskFull
        // of statements that fail while running.
        EXPECT_EQ(db->GetWriteFailure(), Db::Database::FileFailure::Other);
        EXPECT_FALSE(db->GetWriteFailureText().IsEmpty());
        EXPECT_TRUE(rows->HasChanges());
        db->Close();
        // The rows stay in whichever table now holds them: Items after the drop, Kept behind the
        // view.
        EXPECT_EQ(Sqlite(file, std::string("SELECT Id, Name FROM ") + c.rowsTable + " ORDER BY Id;"),
                  "a|kept\nb|kept");
        // No rollback journal is left beside the file after Close.
        EXPECT_FALSE(std::ifstream(file + "-journal").good());
    }
}

// The deleted-rows commit alone: a refused delete is reported and the rows stay listed.
TEST_F(TableTest, RefusedDeleteKeepsTheDeletedRowsListed) {
    const std::string file = File("t.db4");
    {
        RefPtr<Db::Database> db = Open(file, true, Db::Database::CreateMode);
        RefPtr<Db::Table> table = NewItemsTable("Items");
        db->AddTable(table);
        RefPtr<Db::ValueTable> rows = NewRows(table);
        AddItem(rows, "a", "kept", 1);
        ASSERT_TRUE(Commit(table, rows));
        db->Close();
    }
    Sqlite(file, "CREATE TRIGGER no_delete BEFORE DELETE ON Items BEGIN SELECT RAISE(ABORT, 'no'); END;");
    RefPtr<Db::Database> db = Open(file);
    RefPtr<Db::Table> table = db->GetTableByName("Items");
    RefPtr<Db::ValueTable> rows = NewRows(table);
    rows->SetTrackModifications(false);
    AddItem(rows, "a", "kept", 1);
    rows->SetTrackModifications(true);
    // Only a deletion is recorded, so committing deleted rows alone covers the whole change.
    rows->DeleteRow(0);
    table->BindValueTable(rows);
    // CommitDeletedRows works on the bound value table, just as CommitChanges does in Commit.
    EXPECT_FALSE(table->CommitDeletedRows());
    table->UnbindValueTable();
    // The refused delete leaves row 0 in the deleted list for a later commit.
    EXPECT_EQ(rows->GetDeletedRowIndices().Size(), 1);
    db->Close();
    EXPECT_EQ(Sqlite(file, "SELECT Id FROM Items;"), "a");
}

}  // namespace
