// Db::Sqlite3Command: value encodings both ways, result rows into value tables, binding
// by attribute, name and index, names and values with quote characters, the one-statement
// rule, a database that another connection keeps busy, and which failures are refused
// reads.
#include "db/sqlite3command.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "db/attr/attributes.h"
#include "db/attr/attributedefinition.h"
#include "db/dataset.h"
#include "db/filterset.h"
#include "db/relation.h"
#include "db/sqlite3database.h"
#include "db/sqlite3factory.h"
#include "db/sqlite3vfs.h"
#include "db/table.h"
#include "db/valuetable.h"
#include "io/ioserver.h"
#include "tests/support/tempdir.h"

namespace {

// Every value type in one table; the column names are attribute names.
const char* const EncodingsSchema =
    "CREATE TABLE enc(\"TestIntAttr\" INTEGER, \"TestFloatAttr\" REAL, \"TestBoolAttr\" INTEGER,"
    " \"TestFloat4Attr\" BLOB, \"TestStringAttr\" TEXT, \"Transform\" BLOB, \"dflt_value\" BLOB, \"Guid\" BLOB);";

// Each test gets a fresh temporary directory, IO server and SQLite factory; db_ stays null until
// OpenDb runs.
class Sqlite3CommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both objects are made afresh before every test, and the IO server lives as long as the
        // fixture.
        io_ = IO::IoServer::Create();
        factory_ = Db::Sqlite3Factory::Create();
    }
    void TearDown() override {
        // Closes only a database that OpenDb actually opened, so a test that failed earlier, with
        // db_ still null, tears down quietly.
        if (db_ && db_->IsOpen()) db_->Close();
    }

    /// Opens a database made by the sqlite3 tool from SQL text.
    void OpenDb(const std::string& sql) {
        // The database file is always "cmd.db4" in the temp directory, and the busy test opens
        // that same path with its own connection.
        const std::string path = temp_.File("cmd.db4");
        const std::string script = temp_.File("cmd.sql");
        std::ofstream(script) << sql << "\n";
        // Builds the database with the sqlite3 command-line tool through the shell, with both
        // paths single-quoted; a nonzero exit status fails the assertion.
        ASSERT_EQ(std::system(("sqlite3 '" + path + "' < '" + script + "'").c_str()), 0);
        db_ = factory_->CreateDatabase();
        db_->SetURI(IO::URI(path.c_str()));
        // If opening fails, the database's last error text goes into the failure message.
        ASSERT_TRUE(db_->Open()) << db_->GetLastError().AsCharPtr();
    }
    RefPtr<Db::Command> NewCommand() { return factory_->CreateCommand(); }
    // Each call uses a fresh command and a fresh value table. The check is EXPECT, not ASSERT, so
    // a failed query still returns its table and the caller's row-count check reports the failure.
    RefPtr<Db::ValueTable> Select(const char* sql) {
        RefPtr<Db::ValueTable> table = factory_->CreateValueTable();
        RefPtr<Db::Command> command = NewCommand();
        EXPECT_TRUE(command->CompileAndExecute(db_, sql, table)) << command->GetLastError().AsCharPtr();
        return table;
    }

    // Owns the files that OpenDb writes.
    TestSupport::TempDir temp_;
    RefPtr<IO::IoServer> io_;
    RefPtr<Db::Sqlite3Factory> factory_;
    // Shared by OpenDb, Select and every test body.
    RefPtr<Db::Database> db_;
};

TEST_F(Sqlite3CommandTest, EveryEncodingRoundTrips) {
    OpenDb(EncodingsSchema);
    const float4 position(1.0f, 2.0f, 3.0f, 4.0f);
    matrix44 transform;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) transform(i, j) = float(i * 4 + j) + 0.5f;
    Blob blob;
    // The four bytes include a zero byte, so a blob that stopped at the first zero would show up.
    blob.Set("\x00\x01\x02\xff", 4);
    const Guid guid = Guid::FromString("00112233-4455-6677-8899-aabbccddeeff");

    RefPtr<Db::Command> insert = NewCommand();
    // Each parameter is a colon followed by the attribute name, so binding by attribute id and
    // binding by a String name reach the same slot.
    ASSERT_TRUE(insert->Compile(db_,
                                "INSERT INTO enc VALUES(:TestIntAttr, :TestFloatAttr, :TestBoolAttr, :TestFloat4Attr,"
                                " :TestStringAttr, :Transform, :dflt_value, :Guid)"));
    // Every bind reports SQLite's own result code, so SQLITE_OK means the value landed in a real
    // parameter.
    EXPECT_EQ(insert->BindInt(Attr::TestIntAttr, -42), SQLITE_OK);
    EXPECT_EQ(insert->BindFloat(Attr::TestFloatAttr, 0.25f), SQLITE_OK);
    EXPECT_EQ(insert->BindBool(Attr::TestBoolAttr, true), SQLITE_OK);
    EXPECT_EQ(insert->BindFloat4(::String("TestFloat4Attr"), position), SQLITE_OK);
    // The quotes, semicolon and comment marker are bound as a value, not spliced into the SQL, so
    // they are stored exactly as given.
    EXPECT_EQ(insert->BindString(Attr::TestStringAttr, "O'Brien \"quoted\"; DROP TABLE enc; --"), SQLITE_OK);
    EXPECT_EQ(insert->BindMatrix44(Attr::Transform, transform), SQLITE_OK);
    EXPECT_EQ(insert->BindBlob(Attr::dflt_value, blob), SQLITE_OK);
    EXPECT_EQ(insert->BindGuid(7, guid), SQLITE_OK);  // by index: the 8th parameter
    ASSERT_TRUE(insert->Execute()) << insert->GetLastError().AsCharPtr();

    // The schema names every column after an attribute, so SELECT * fills one value-table column
    // per attribute, eight in all.
    RefPtr<Db::ValueTable> rows = Select("SELECT * FROM enc");
    ASSERT_EQ(rows->GetNumRows(), 1);
    EXPECT_EQ(rows->GetNumColumns(), 8);
    EXPECT_EQ(rows->GetInt(Attr::TestIntAttr, 0), -42);
    EXPECT_EQ(rows->GetFloat(Attr::TestFloatAttr, 0), 0.25f);
    EXPECT_TRUE(rows->GetBool(Attr::TestBoolAttr, 0));
    const float4 readPosition = rows->GetFloat4(Attr::TestFloat4Attr, 0);
    EXPECT_EQ(readPosition.x(), 1.0f);
    // Checking the first and last components shows all four floats kept their order.
    EXPECT_EQ(readPosition.w(), 4.0f);
    EXPECT_STREQ(rows->GetString(Attr::TestStringAttr, 0).AsCharPtr(), "O'Brien \"quoted\"; DROP TABLE enc; --");
    const matrix44 readTransform = rows->GetMatrix44(Attr::Transform, 0);
    EXPECT_EQ(readTransform(2, 3), 11.5f);
    EXPECT_EQ(readTransform(3, 0), 12.5f);
    // The size is still 4 and the bytes match, so blobs, unlike text, keep the zero byte.
    EXPECT_EQ(rows->GetBlob(Attr::dflt_value, 0).Size(), 4);
    EXPECT_EQ(std::memcmp(rows->GetBlob(Attr::dflt_value, 0).GetPtr(), "\x00\x01\x02\xff", 4), 0);
    EXPECT_TRUE(rows->GetGuid(Attr::Guid, 0) == guid);
    // Read rows are not recorded as changes.
    EXPECT_FALSE(rows->HasValueChanges());
    EXPECT_EQ(rows->GetNewRowIndices().Size(), 0);
    EXPECT_EQ(rows->GetModifiedRowIndices().Size(), 0);

    // The stored bytes: float4 as four little-endian floats, bool as 1, the guid in the
    // Windows layout (first three fields little-endian), the matrix as 64 bytes.
    RefPtr<Db::ValueTable> bytes = Select(
        "SELECT hex(TestFloat4Attr) || '|' || TestBoolAttr || '|' || hex(Guid) || '|' || length(Transform)"
        " AS \"TestStringAttr\" FROM enc");
    // The four readings are joined into one text aliased as TestStringAttr, so a single String
    // cell carries them all.
    EXPECT_STREQ(bytes->GetString(Attr::TestStringAttr, 0).AsCharPtr(),
                 "0000803F000000400000404000008040|1|33221100554477668899AABBCCDDEEFF|64");
}

TEST_F(Sqlite3CommandTest, ReadEdgeCasesKeepDefaults) {
    // Row 1 sets only three columns, so the rest are NULL; row 2 sets TestStringAttr to NULL
    // explicitly. The two float4 blobs are shorter and longer than 16 bytes.
    OpenDb(std::string(EncodingsSchema) +
           "INSERT INTO enc(TestIntAttr, TestBoolAttr, TestFloat4Attr) VALUES(1, 2, X'0000803F0000004000004040');"
           "INSERT INTO enc(TestIntAttr, TestBoolAttr, TestFloat4Attr, TestStringAttr)"
           "  VALUES(2, 1, X'0000803F00000040000040400000804000000000', NULL);");
    // ORDER BY fixes the row indices: row 0 is TestIntAttr 1 and row 1 is TestIntAttr 2.
    RefPtr<Db::ValueTable> rows = Select("SELECT * FROM enc ORDER BY TestIntAttr");
    ASSERT_EQ(rows->GetNumRows(), 2);
    EXPECT_FALSE(rows->GetBool(Attr::TestBoolAttr, 0));  // 2 is not true
    EXPECT_TRUE(rows->GetBool(Attr::TestBoolAttr, 1));
    const float4 twelve = rows->GetFloat4(Attr::TestFloat4Attr, 0);
    EXPECT_EQ(twelve.z(), 3.0f);
    EXPECT_EQ(twelve.w(), 0.0f);  // a 12-byte blob gives w = 0
    // The longer blob still yields its fourth float.
    EXPECT_EQ(rows->GetFloat4(Attr::TestFloat4Attr, 1).w(), 4.0f);
    // NULL leaves the defaults: empty string, identity matrix, nil guid, empty blob.
    EXPECT_TRUE(rows->GetString(Attr::TestStringAttr, 1).IsEmpty());
    // An identity matrix has 1 at (0,0), which tells the default apart from a zero-filled matrix.
    EXPECT_EQ(rows->GetMatrix44(Attr::Transform, 1)(0, 0), 1.0f);
    EXPECT_FALSE(rows->GetGuid(Attr::Guid, 1).IsValid());
    EXPECT_EQ(rows->GetBlob(Attr::dflt_value, 1).Size(), 0);

    // A value table with more columns than the query keeps the others at their defaults.
    RefPtr<Db::ValueTable> wide = factory_->CreateValueTable();
    wide->AddColumn(Attr::TestStringAttr, false);
    wide->AddColumn(Attr::TestIntAttr, false);
    RefPtr<Db::Command> query = NewCommand();
    // Only TestIntAttr comes from the query, so TestStringAttr, the table's other column, is never
    // written.
    ASSERT_TRUE(query->CompileAndExecute(db_, "SELECT TestIntAttr FROM enc ORDER BY TestIntAttr", wide));
    ASSERT_EQ(wide->GetNumRows(), 2);
    EXPECT_EQ(wide->GetInt(Attr::TestIntAttr, 1), 2);
    EXPECT_TRUE(wide->GetString(Attr::TestStringAttr, 1).IsEmpty());
}

// Attributes whose defaults are not zero, so that a cell left at its default shows.
const Attr::AttributeSpec CmdDefInt("CmdDefInt", FourCC(), Attr::ReadWrite, int32_t(7), false);
// Like CmdDefInt's 7, the default 1.5 is nonzero, so a cell left untouched cannot be mistaken for
// a zero read from the database.
const Attr::AttributeSpec CmdDefFloat("CmdDefFloat", FourCC(), Attr::ReadWrite, 1.5f, false);
// A nonempty default lets the tests tell a NULL cell apart from an empty string.
const Attr::AttributeSpec CmdDefName("CmdDefName", FourCC(), Attr::ReadWrite, ::String("unnamed"), false);

TEST_F(Sqlite3CommandTest, CellsWithoutAValueGetTheirDefaults) {
    // Rows 1 and 3 hold NULLs where the attributes have defaults, and row 2's text is longer than
    // a short buffer would hold.
    OpenDb("CREATE TABLE d(\"TestIntAttr\" INTEGER, \"CmdDefInt\" INTEGER, \"CmdDefName\" TEXT);"
           "INSERT INTO d VALUES(1, NULL, NULL), (2, 3, 'a text longer than the local buffer'), (3, NULL, 'x');");
    RefPtr<Db::ValueTable> rows = Select("SELECT * FROM d ORDER BY TestIntAttr");
    ASSERT_EQ(rows->GetNumRows(), 3);
    // AttrId finds the id registered for the spec. A NULL read gives 7, the spec's default.
    EXPECT_EQ(rows->GetInt(Attr::AttrId(CmdDefInt), 0), 7);
    EXPECT_STREQ(rows->GetString(Attr::AttrId(CmdDefName), 0).AsCharPtr(), "unnamed");
    EXPECT_EQ(rows->GetInt(Attr::AttrId(CmdDefInt), 1), 3);
    EXPECT_STREQ(rows->GetString(Attr::AttrId(CmdDefName), 1).AsCharPtr(), "a text longer than the local buffer");
    EXPECT_EQ(rows->GetInt(Attr::AttrId(CmdDefInt), 2), 7);
    EXPECT_STREQ(rows->GetString(Attr::AttrId(CmdDefName), 2).AsCharPtr(), "x");

    // Columns the query does not name keep their defaults in every row.
    RefPtr<Db::ValueTable> wide = factory_->CreateValueTable();
    wide->AddColumn(Attr::AttrId(CmdDefName), false);
    wide->AddColumn(Attr::AttrId(CmdDefFloat), false);
    wide->AddColumn(Attr::TestIntAttr, false);
    RefPtr<Db::Command> query = NewCommand();
    ASSERT_TRUE(query->CompileAndExecute(db_, "SELECT TestIntAttr FROM d ORDER BY TestIntAttr", wide));
    ASSERT_EQ(wide->GetNumRows(), 3);
    // Rows come back ordered by TestIntAttr 1 to 3, so row r holds r+1.
    for (int32_t row = 0; row < 3; ++row) {
        EXPECT_EQ(wide->GetInt(Attr::TestIntAttr, row), row + 1);
        EXPECT_STREQ(wide->GetString(Attr::AttrId(CmdDefName), row).AsCharPtr(), "unnamed");
        EXPECT_EQ(wide->GetFloat(Attr::AttrId(CmdDefFloat), row), 1.5f);
    }

    // Two result columns for one attribute: each value overwrites, a NULL never undoes
    // an earlier value, and NULL alone gives the default.
    const struct {
        const char* sql;
        const char* expected;
    } feeds[] = {
        {"SELECT 'first' AS CmdDefName, NULL AS CmdDefName", "first"},
        {"SELECT NULL AS CmdDefName, 'second' AS CmdDefName", "second"},
        {"SELECT 'first' AS CmdDefName, 'second' AS CmdDefName", "second"},
        {"SELECT NULL AS CmdDefName, NULL AS CmdDefName", "unnamed"},
    };
    // Every query runs on a fresh table from Select, so no case sees another case's values; the
    // SQL is printed with any failure.
    for (const auto& feed : feeds) {
        RefPtr<Db::ValueTable> twice = Select(feed.sql);
        ASSERT_EQ(twice->GetNumRows(), 1) << feed.sql;
        EXPECT_STREQ(twice->GetString(Attr::AttrId(CmdDefName), 0).AsCharPtr(), feed.expected) << feed.sql;
    }

    // A text holding a zero byte ends there, as every String does.
    RefPtr<Db::ValueTable> cut = Select("SELECT 'ab' || char(0) || 'cd' AS CmdDefName");
    EXPECT_STREQ(cut->GetString(Attr::AttrId(CmdDefName), 0).AsCharPtr(), "ab");
    EXPECT_EQ(cut->GetString(Attr::AttrId(CmdDefName), 0).Length(), 2);
}

TEST_F(Sqlite3CommandTest, StatementWidenedBySchemaChangeStillReadsWholeRows) {
    OpenDb("CREATE TABLE w(\"TestIntAttr\" INTEGER, \"CmdDefName\" TEXT); INSERT INTO w VALUES(1, 'a');");
    RefPtr<Db::ValueTable> rows = factory_->CreateValueTable();
    RefPtr<Db::Command> query = NewCommand();
    // Compiling with a table fixes the mapping from result columns to table columns at compile
    // time, before the schema change below.
    ASSERT_TRUE(query->Compile(db_, "SELECT * FROM w", rows));
    // A second command widens the table between compile and execute.
    ASSERT_TRUE(NewCommand()->CompileAndExecute(db_, "ALTER TABLE w ADD COLUMN \"CmdDefInt\" INTEGER"));
    // SQLite prepares the statement again with three result columns; the map knows two.
    ASSERT_TRUE(query->Execute()) << query->GetLastError().AsCharPtr();
    ASSERT_EQ(rows->GetNumRows(), 1);
    EXPECT_EQ(rows->GetInt(Attr::TestIntAttr, 0), 1);
    EXPECT_STREQ(rows->GetString(Attr::AttrId(CmdDefName), 0).AsCharPtr(), "a");
    // The new column never joins the value table, so only the two mapped columns are read.
    EXPECT_FALSE(rows->HasColumn(Attr::AttrId(CmdDefInt)));
}

TEST_F(Sqlite3CommandTest, BindingsAndRepeatedExecution) {
    OpenDb("CREATE TABLE t(\"Name\" TEXT, \"Value\" INTEGER); INSERT INTO t VALUES('a',1),('b',2),('c',3);");
    RefPtr<Db::ValueTable> rows = factory_->CreateValueTable();
    RefPtr<Db::Command> query = NewCommand();
    ASSERT_TRUE(query->Compile(db_, "SELECT Name FROM t WHERE Value = :Value", rows));
    // Indices are zero-based; -1 means the statement has no parameter of that name.
    EXPECT_EQ(query->GetParameterIndex(Attr::Value), 0);
    EXPECT_EQ(query->GetParameterIndex(Attr::Name), -1);
    // A parameter the statement lacks binds nothing and does not fail.
    EXPECT_EQ(query->BindString(Attr::Name, "x"), SQLITE_RANGE);
    // Value 1 selects row 'a'.
    query->BindInt(Attr::Value, 1);
    ASSERT_TRUE(query->Execute());
    // Binding by String name reaches the same slot that binding by attribute did.
    query->BindInt(::String("Value"), 3);
    ASSERT_TRUE(query->Execute());  // the statement was reset after the first run
    // Both runs append to the same value table rather than replacing it, giving 'a' then 'c'.
    ASSERT_EQ(rows->GetNumRows(), 2);
    EXPECT_STREQ(rows->GetString(Attr::Name, 0).AsCharPtr(), "a");
    EXPECT_STREQ(rows->GetString(Attr::Name, 1).AsCharPtr(), "c");
    // Bindings survive Execute.
    ASSERT_TRUE(query->Execute());
    EXPECT_EQ(rows->GetNumRows(), 3);
    // An empty blob stores NULL, also after a blob was bound to the parameter.
    RefPtr<Db::Command> insert = NewCommand();
    // The single ? is parameter index 0.
    ASSERT_TRUE(insert->Compile(db_, "INSERT INTO t VALUES(?, 9)"));
    Blob bytes;
    bytes.Set("ab", 2);
    insert->BindBlob(0, bytes);
    // Binding the empty blob replaces the earlier two-byte blob, so Name is stored as NULL.
    EXPECT_EQ(insert->BindBlob(0, Blob()), SQLITE_OK);
    ASSERT_TRUE(insert->Execute());
    // count(*) is aliased to "Value" so that it lands in the Attr::Value column.
    RefPtr<Db::ValueTable> check = Select("SELECT count(*) AS \"Value\" FROM t WHERE Value = 9 AND Name IS NULL");
    EXPECT_EQ(check->GetInt(Attr::Value, 0), 1);
}

TEST_F(Sqlite3CommandTest, NameWithQuoteCharacterStaysOneIdentifier) {
    OpenDb("CREATE TABLE keep(\"Id\" TEXT); INSERT INTO keep VALUES('still here');");
    // The name holds a double quote, a single quote and a trailing SQL statement.
    const ::String hostile("we\"ird'; DROP TABLE keep; --");
    // The quoted form must make SQLite see one identifier whose text is exactly the hostile name,
    // as the sqlite_master check below confirms.
    const ::String name = Db::Sqlite3Database::QuoteIdentifier(hostile);
    RefPtr<Db::Command> command = NewCommand();
    ASSERT_TRUE(command->CompileAndExecute(db_, "CREATE TABLE " + name + " (\"Id\" TEXT)"))
        << command->GetLastError().AsCharPtr();
    ASSERT_TRUE(command->Compile(db_, "INSERT INTO " + name + " VALUES(:Id)"));
    command->BindString(Attr::Id, "row");
    ASSERT_TRUE(command->Execute());
    // Exactly two tables means "keep" survived. Sorting by name puts "keep" before the hostile
    // name, since 'k' sorts before 'w'.
    RefPtr<Db::ValueTable> rows = Select("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name");
    ASSERT_EQ(rows->GetNumRows(), 2);
    EXPECT_STREQ(rows->GetString(Attr::name, 0).AsCharPtr(), "keep");
    EXPECT_STREQ(rows->GetString(Attr::name, 1).AsCharPtr(), hostile.AsCharPtr());
    // A single quote inside a literal is doubled and the whole literal is wrapped in single
    // quotes.
    EXPECT_STREQ(Db::Sqlite3Database::QuoteLiteral("it's").AsCharPtr(), "'it''s'");
}

TEST_F(Sqlite3CommandTest, CompileErrorsAndTheOneStatementRule) {
    OpenDb("CREATE TABLE t(\"Id\" TEXT);");
    RefPtr<Db::Command> command = NewCommand();
    // The error text comes from SQLite's parser, which reports a "syntax error".
    EXPECT_FALSE(command->Compile(db_, "SELEKT nothing"));
    EXPECT_NE(std::string(command->GetLastError().AsCharPtr()).find("syntax error"), std::string::npos);
    // After a failed compile the command is invalid, and Execute returns false instead of running
    // anything.
    EXPECT_FALSE(command->IsValid());
    EXPECT_FALSE(command->Execute());
    ASSERT_TRUE(command->Compile(db_, "SELECT Id FROM t;"));  // one statement with its semicolon
    EXPECT_TRUE(command->IsValid());
    // EXPECT_DEATH runs the call in a child process, which must stop with the given message.
    EXPECT_DEATH(command->Compile(db_, "SELECT 1 AS \"Value\"; SELECT 2 AS \"Value\""),
                 "Only one SQL statement allowed");
    // Even text that is only a space after the semicolon counts as a second statement and is
    // refused.
    EXPECT_DEATH(command->Compile(db_, "SELECT 1 AS \"Value\"; "), "Only one SQL statement allowed");
    RefPtr<Db::ValueTable> table = factory_->CreateValueTable();
    // With a value table given, every result column name must be an attribute; this alias is not,
    // so compiling stops.
    EXPECT_DEATH(command->Compile(db_, "SELECT 1 AS NoSuchAttributeName", table), "invalid attribute name");
}

// A query whose read the file refuses is noted on its database; a statement fault (no such
// table) and a write the disk refuses are no refused reads.
TEST_F(Sqlite3CommandTest, OnlyAReadTheFileRefusesIsNotedOnTheDatabase) {
    // The table has one row, so the later SELECT must read the file.
    OpenDb("CREATE TABLE t(\"Id\" TEXT); INSERT INTO t VALUES('a');");
    RefPtr<Db::Command> command = NewCommand();
    // The table does not exist, a statement fault rather than a failed file read.
    EXPECT_FALSE(command->CompileAndExecute(db_, "SELECT Id FROM missing"));
    // The VFS is told to fail a write, so the INSERT fails on disk I/O.
    Db::Sqlite3Vfs::FailNthWrite(1, true);
    EXPECT_FALSE(command->CompileAndExecute(db_, "INSERT INTO t VALUES('b')"));
    // Faults are cleared before the checks so later file access behaves normally.
    Db::Sqlite3Vfs::ClearFaults();
    // Neither failure above counts as a refused read.
    EXPECT_EQ(db_->GetReadFailure(), Db::Database::FileFailure::NoFailure);
    EXPECT_EQ(db_->GetReadFailureCount(), 0);

    // Now a read through the VFS fails while the SELECT runs.
    Db::Sqlite3Vfs::FailNthRead(1, true);
    EXPECT_FALSE(command->CompileAndExecute(db_, "SELECT Id FROM t", factory_->CreateValueTable()));
    Db::Sqlite3Vfs::ClearFaults();
    // The refused read is recorded on the database as a disk error, counted once, and its text
    // contains SQLite's "I/O error".
    EXPECT_EQ(db_->GetReadFailure(), Db::Database::FileFailure::DiskError);
    EXPECT_EQ(db_->GetReadFailureCount(), 1);
    EXPECT_NE(std::string(db_->GetReadFailureText().AsCharPtr()).find("I/O error"), std::string::npos);
}

TEST_F(Sqlite3CommandTest, BusyDatabaseGivesUpWithClearError) {
    OpenDb("CREATE TABLE t(\"Id\" TEXT);");
    // A second, raw SQLite connection on the same file, independent of db_.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(temp_.File("cmd.db4").c_str(), &other), SQLITE_OK);
    // The exclusive transaction holds the file lock, so db_'s write cannot proceed.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    RefPtr<Db::Command> insert = NewCommand();
    ASSERT_TRUE(insert->Compile(db_, "INSERT INTO t VALUES('x')"));
    // The insert fails instead of waiting forever, and its error text mentions "busy".
    EXPECT_FALSE(insert->Execute());
    EXPECT_NE(std::string(insert->GetLastError().AsCharPtr()).find("busy"), std::string::npos);
    // COMMIT releases the lock, and closing the connection leaves db_ the only user of the file.
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_TRUE(insert->Execute());  // the statement is usable again
}

}  // namespace
