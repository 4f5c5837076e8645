// Db::Sqlite3Database on database files made by the sqlite3 tool: opening in each access
// mode, table discovery with "_Attributes", damaged files, transactions, attach and
// detach, in-memory mode with CopyToFile, and the fatal paths of the abstract classes.
#include "db/sqlite3database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "db/attr/attributes.h"
#include "db/attr/attributedefinition.h"
#include "db/dataset.h"
#include "db/filterset.h"
#include "db/reader.h"
#include "db/relation.h"
#include "db/column.h"
#include "db/dbfactory.h"
#include "db/sqlite3command.h"
#include "db/sqlite3factory.h"
#include "db/sqlite3vfs.h"
#include "db/table.h"
#include "db/valuetable.h"
#include "io/ioserver.h"
#include "tests/db/dbfixture.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

namespace {

// Each test gets its own temporary folder, IO server and SQLite factory. Every Run below reaches
// the database layer through the DbFactory singleton, which is this factory.
class Sqlite3DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        io_ = IO::IoServer::Create();
        factory_ = Db::Sqlite3Factory::Create();
    }
    // An ASSERT that fails returns before the test's own ClearFaults, so clearing here keeps an
    // armed read, write or sync fault from reaching the next test.
    void TearDown() override { Db::Sqlite3Vfs::ClearFaults(); }

    /// A database file made by the sqlite3 tool from SQL text.
    std::string MakeDb(const std::string& name, const std::string& sql) {
        // The SQL goes to a script file beside the database and is fed to the sqlite3 tool through
        // the shell, so the files under test are made by SQLite itself and not by the code being
        // tested.
        const std::string path = temp_.File(name);
        const std::string script = temp_.File(name + ".sql");
        std::ofstream(script) << sql << "\n";
        const std::string cmd = "sqlite3 '" + path + "' < '" + script + "'";
        // EXPECT rather than ASSERT: the path is returned even when the tool failed, and the
        // failure message carries the SQL that caused it.
        EXPECT_EQ(std::system(cmd.c_str()), 0) << sql;
        return path;
    }
    // Returns a configured but unopened database. The default ReadWriteMode does not create a
    // missing file (see MissingFileByAccessMode); only CreateMode does.
    RefPtr<Db::Database> NewDb(const std::string& path, int32_t mode = Db::Database::ReadWriteMode) {
        RefPtr<Db::Database> db = factory_->CreateDatabase();
        db->SetURI(IO::URI(path.c_str()));
        db->SetAccessMode(mode);
        return db;
    }
    // Reads past the database layer, straight from the SQLite handle: it gives the first column of
    // the first row as text, "<error>" when preparing fails or there is no row, and "<null>" for
    // an SQL NULL. The cast assumes the database came from the Sqlite3 factory.
    static std::string Query(const RefPtr<Db::Database>& db, const std::string& sql) {
        sqlite3* handle = static_cast<Db::Sqlite3Database*>(db.Get())->GetHandle();
        sqlite3_stmt* stmt = nullptr;
        std::string result = "<error>";
        if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            result = text ? reinterpret_cast<const char*>(text) : "<null>";
        }
        // The statement is always finalized, since sqlite3_finalize accepts a null statement. A
        // statement left alive would keep the connection from closing, as FatalPaths shows.
        sqlite3_finalize(stmt);
        return result;
    }
    // Unlike Query, this goes through a Db::Command, so the statement is subject to the layer's
    // transaction rules. After a refused statement, Run answers false.
    static bool Run(const RefPtr<Db::Database>& db, const char* sql) {
        RefPtr<Db::Command> command = Db::DbFactory::Instance()->CreateCommand();
        return command->CompileAndExecute(db, sql);
    }
    // Joins the table names with commas in list order; a database with no tables gives "".
    static std::string TableNames(const RefPtr<Db::Database>& db) {
        std::string names;
        for (int32_t i = 0; i < db->GetNumTables(); ++i) {
            names += std::string(i ? "," : "") + db->GetTableAt(i)->GetName().AsCharPtr();
        }
        return names;
    }

    TestSupport::TempDir temp_;
    RefPtr<IO::IoServer> io_;
    RefPtr<Db::Sqlite3Factory> factory_;
};

// The Sqlite3 factory made in SetUp is both DbFactory::Instance() and Sqlite3Factory::Instance(),
// and every object it creates has the Sqlite3 or generic type that its name promises.
TEST_F(Sqlite3DatabaseTest, FactoryEntriesAreOneObject) {
    EXPECT_EQ(Db::DbFactory::Instance(), static_cast<Db::DbFactory*>(factory_.Get()));
    EXPECT_EQ(Db::Sqlite3Factory::Instance(), factory_.Get());
    EXPECT_TRUE(factory_->CreateDatabase()->IsA(Db::Sqlite3Database::RTTI));
    EXPECT_TRUE(factory_->CreateCommand()->IsA(Db::Sqlite3Command::RTTI));
    EXPECT_TRUE(factory_->CreateValueTable()->IsA(Db::ValueTable::RTTI));
    EXPECT_NE(factory_->CreateRelation(), nullptr);
}

TEST_F(Sqlite3DatabaseTest, FileWithoutTablesOpensEmpty) {
    RefPtr<Db::Database> db = NewDb(MakeDb("empty.db4", "PRAGMA user_version=3;"));
    ASSERT_TRUE(db->Open()) << db->GetLastError().AsCharPtr();
    EXPECT_TRUE(db->IsOpen());
    EXPECT_EQ(db->GetNumTables(), 0);
    db->Close();
    EXPECT_FALSE(db->IsOpen());
}

// _Attributes is created second in the file but listed first, while Things and Later keep their
// file order. Each row's AttrType, AttrReadWrite and AttrDynamic columns become the type, the
// access mode and the dynamic flag of a registered attribute.
TEST_F(Sqlite3DatabaseTest, AttributesTableComesFirstAndDeclaresAttributes) {
    const std::string path = MakeDb("attrs.db4",
                                    "CREATE TABLE Things(\"Id\" TEXT PRIMARY KEY, \"DbTestGlow\" BLOB);"
                                    "CREATE TABLE _Attributes(AttrName TEXT, AttrType TEXT, AttrReadWrite INTEGER,"
                                    "  AttrDynamic INTEGER);"
                                    "INSERT INTO _Attributes VALUES('DbTestGlow','vector3',1,1),"
                                    "  ('Name','int',0,1),('DbTestCount','int',0,1);"
                                    "CREATE TABLE Later(\"DbTestCount\" INTEGER);");
    RefPtr<Db::Database> db = NewDb(path);
    ASSERT_TRUE(db->Open()) << db->GetLastError().AsCharPtr();
    EXPECT_EQ(TableNames(db), "_Attributes,Things,Later");

    const Attr::AttributeSpec* glow = Attr::AttributeSpec::FindByName("DbTestGlow");
    ASSERT_NE(glow, nullptr);
    EXPECT_TRUE(glow->IsDynamic());
    // The declared type 'vector3' is registered as Float4Type; AttrReadWrite 1 gives ReadWrite and
    // 0 gives ReadOnly (DbTestCount).
    EXPECT_EQ(glow->GetValueType(), Attr::Float4Type);
    EXPECT_EQ(glow->GetAccessMode(), Attr::ReadWrite);
    const Attr::AttributeSpec* count = Attr::AttributeSpec::FindByName("DbTestCount");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->GetValueType(), Attr::IntType);
    EXPECT_EQ(count->GetAccessMode(), Attr::ReadOnly);
    // A declared attribute that exists already is left as it is.
    EXPECT_EQ(Attr::AttrId(Attr::Name).GetValueType(), Attr::StringType);
    EXPECT_FALSE(Attr::AttributeSpec::FindByName("Name")->IsDynamic());

    // A second open of the same file registers nothing twice.
    db->Close();
    // The reopen reads _Attributes again, including the DbTestGlow spec that is already
    // registered. It must still succeed and list the same three tables.
    ASSERT_TRUE(db->Open());
    EXPECT_EQ(TableNames(db), "_Attributes,Things,Later");
    db->Close();
}

// Neither ReadOnlyMode nor ReadWriteMode creates the file, and both give the exact error text,
// with its trailing newline.
TEST_F(Sqlite3DatabaseTest, MissingFileByAccessMode) {
    const std::string path = temp_.File("a/b/c/new.db4");
    for (int32_t mode : {Db::Database::ReadOnlyMode, Db::Database::ReadWriteMode}) {
        RefPtr<Db::Database> db = NewDb(path, mode);
        EXPECT_FALSE(db->Open());
        EXPECT_FALSE(db->IsOpen());
        const std::string expected =
            "Sqlite3Database::Open(): DB file '" + std::string(db->GetURI().AsString().AsCharPtr()) + "' doesn't exist!\n";
        EXPECT_EQ(db->GetLastError().AsCharPtr(), expected);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    RefPtr<Db::Database> db = NewDb(path, Db::Database::CreateMode);
    // CreateMode succeeds even though the folders a/b/c did not exist, so it makes them along with
    // the file.
    ASSERT_TRUE(db->Open()) << db->GetLastError().AsCharPtr();
    EXPECT_EQ(db->GetNumTables(), 0);
    ASSERT_TRUE(Run(db, "CREATE TABLE t(x)"));
    db->Close();
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

TEST_F(Sqlite3DatabaseTest, OnlyRegularFilesAreOpenedAndTheWrongPathIsNamed) {
    // A folder or a FIFO at the path: never opened (a FIFO would block the first read).
    const std::string folder = temp_.File("folder.db4");
    std::filesystem::create_directory(folder);
    const std::string fifo = temp_.File("fifo.db4");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Each refusal must name the offending path in the error text, for the folder and for the FIFO
    // alike.
    for (const std::string& path : {folder, fifo}) {
        RefPtr<Db::Database> db = NewDb(path);
        EXPECT_FALSE(db->Open()) << path;
        EXPECT_FALSE(db->IsOpen());
        const std::string error = db->GetLastError().AsCharPtr();
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
    // Nor through SQLite directly: the file layer refuses it.
    sqlite3* handle = nullptr;
    // This plain sqlite3_open_v2 goes through the registered file layer, which answers
    // SQLITE_CANTOPEN for the FIFO. The handle is closed whether or not the open succeeded.
    EXPECT_EQ(sqlite3_open_v2(fifo.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr), SQLITE_CANTOPEN);
    sqlite3_close(handle);
}

TEST_F(Sqlite3DatabaseTest, GarbageFileIsAClearErrorNamingTheFile) {
    // The file holds 200 copies of a 28-byte sentence, 5600 bytes, and no SQLite header.
    const std::string path = temp_.File("garbage.db4");
    {
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < 200; ++i) out << "this is no database at all; ";
    }
    RefPtr<Db::Database> db = NewDb(path);
    EXPECT_FALSE(db->Open());
    EXPECT_FALSE(db->IsOpen());
    const std::string error = db->GetLastError().AsCharPtr();
    EXPECT_NE(error.find("garbage.db4"), std::string::npos) << error;
    EXPECT_NE(error.find("not a database"), std::string::npos) << error;
    // The file is left as it was, and the object can open another file afterwards.
    EXPECT_EQ(std::filesystem::file_size(path), 200u * 28u);
    // The same object is given a new URI after the failed open; opening it must succeed, so the
    // failure left no half-open state behind.
    db->SetURI(IO::URI(MakeDb("fine.db4", "CREATE TABLE t(\"Id\" TEXT);").c_str()));
    EXPECT_TRUE(db->Open());
    db->Close();
}

TEST_F(Sqlite3DatabaseTest, FailedCommitRollsBackAndKeepsCommittedRows) {
    // The file holds 300 rows with the values 1 to 300, so its count and sum are 300 and 300*301/2
    // = 45150.
    const std::string path = MakeDb("world.db4",
                                    "CREATE TABLE t(\"Value\" INTEGER);"
                                    "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM s WHERE i<300)"
                                    "  INSERT INTO t SELECT i FROM s;");
    RefPtr<Db::Database> db = NewDb(path);
    ASSERT_TRUE(db->Open());
    // The commit's first write fails, once (persistent false) or with every later write (true). In
    // both cases EndTransaction answers false, SQLite is back in autocommit, and the 300 rows are
    // whole.
    for (bool persistent : {false, true}) {
        ASSERT_TRUE(db->BeginTransaction());
        ASSERT_TRUE(Run(db, "DELETE FROM t"));
        ASSERT_TRUE(Run(db, "INSERT INTO t VALUES(-1)"));
        // The fault is armed after the DELETE and INSERT, so the write it hits is one the commit
        // makes.
        Db::Sqlite3Vfs::FailNthWrite(1, persistent);
        EXPECT_FALSE(db->EndTransaction());
        Db::Sqlite3Vfs::ClearFaults();
        // No transaction is left open to be committed by the next save.
        EXPECT_TRUE(sqlite3_get_autocommit(static_cast<Db::Sqlite3Database*>(db.Get())->GetHandle()));
        EXPECT_EQ(Query(db, "SELECT count(*) || ',' || sum(Value) FROM t"), "300,45150");
    }
    // The next save works normally.
    ASSERT_TRUE(db->BeginTransaction());
    // Of the values 1 to 300, only 1 to 100 remain; the reopen below shows 100 rows reached the
    // file.
    ASSERT_TRUE(Run(db, "DELETE FROM t WHERE Value > 100"));
    ASSERT_TRUE(db->EndTransaction());
    db->Close();
    ASSERT_TRUE(db->Open());
    EXPECT_EQ(Query(db, "SELECT count(*) FROM t"), "100");
    db->Close();
}

// The transaction contract on one connection: once a statement of a transaction was refused
// (a write, a read it needed) or SQLite has ended the transaction by itself, nothing more of
// it reaches the file. Later statements are refused, no transaction begins, the commit rolls
// back and answers false; the file keeps the rows it had, and after the rollback the next
// transaction works.
TEST_F(Sqlite3DatabaseTest, ATransactionGivenUpAfterARefusalWritesNothingMore) {
    // T's CHECK constraint refuses the value 'refused'. U holds 2000 rows, enough that sum(Value)
    // must read pages beyond the first and that doubling U needs many writes.
    const std::string path =
        MakeDb("contract.db4",
               "CREATE TABLE T(\"Id\" TEXT CHECK (\"Id\" <> 'refused'));"
               "CREATE TABLE U(\"Value\" INTEGER);"
               "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM s WHERE i<2000)"
               "  INSERT INTO U SELECT i FROM s;"
               "INSERT INTO T VALUES('old');");
    RefPtr<Db::Database> db = NewDb(path);
    ASSERT_TRUE(db->Open());
    sqlite3* handle = static_cast<Db::Sqlite3Database*>(db.Get())->GetHandle();
    struct Refusal {
        const char* name;
        // A false answer means the statement was refused. The ROLLBACK case answers false when
        // SQLite accepted it.
        std::function<bool()> refuse;  // runs one refused statement (or ends the transaction); its answer
    };
    const std::vector<Refusal> refusals = {
        {"a write the disk refuses",
         [&] {
             // The first write after arming fails. ClearFaults runs before returning so the
             // statements that follow see a working disk.
             Db::Sqlite3Vfs::FailNthWrite(1);
             const bool ran = Run(db, "INSERT INTO U SELECT Value + 2000 FROM U");
             Db::Sqlite3Vfs::ClearFaults();
             return ran;
         }},
        {"a full disk",
         [&] {
             // The same write fault with the third flag set, the case named a full disk.
             Db::Sqlite3Vfs::FailNthWrite(1, false, true);
             const bool ran = Run(db, "INSERT INTO U SELECT Value + 2000 FROM U");
             Db::Sqlite3Vfs::ClearFaults();
             return ran;
         }},
        {"a write the file refuses (a constraint)", [&] { return Run(db, "INSERT INTO T VALUES('refused')"); }},
        {"a read the disk refuses",
         [&] {
             // Shrinking memory empties the page cache, so the SELECT must read U's pages from the
             // file and meets the armed read fault.
             Run(db, "PRAGMA shrink_memory");
             Db::Sqlite3Vfs::FailNthRead(1);
             const bool ran = Run(db, "SELECT sum(Value) FROM U");
             Db::Sqlite3Vfs::ClearFaults();
             return ran;
         }},
        {"a damaged page (the transaction stays open in SQLite)",
         [&] {
             // The last page is a leaf of U: its page type byte spoilt, put back once read.
             const std::string whole = TestSupport::ReadBytes(path);
             std::string spoilt = whole;
             // With 4096-byte pages, offset size - 4096 is the first byte of the last page. The
             // whole file is written back right after the query, so the next case starts from an
             // intact file.
             spoilt[spoilt.size() - 4096] = char(0xFF);
             Run(db, "PRAGMA shrink_memory");
             TestSupport::WriteBytes(path, spoilt);
             const bool ran = Run(db, "SELECT sum(Value) FROM U");
             TestSupport::WriteBytes(path, whole);
             Run(db, "PRAGMA shrink_memory");  // the spoilt copy leaves the cache too
             return ran;
         }},
        {"SQLite ending the transaction by itself",
         [&] { return sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK; }},
    };
    // For every kind of refusal, the file is compared byte for byte with its state before BEGIN.
    // Even the accepted 'before' row must not have reached it, and T still reads only "old".
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        const std::string before = TestSupport::ReadBytes(path);
        ASSERT_TRUE(db->BeginTransaction());
        ASSERT_TRUE(Run(db, "INSERT INTO T VALUES('before')"));
        EXPECT_FALSE(refusal.refuse());
        EXPECT_FALSE(Run(db, "INSERT INTO T VALUES('after')"));
        EXPECT_FALSE(db->BeginTransaction());
        EXPECT_FALSE(db->EndTransaction());
        EXPECT_FALSE(db->InTransaction());
        EXPECT_EQ(TestSupport::ReadBytes(path), before);
        EXPECT_EQ(Query(db, "SELECT group_concat(Id) FROM T"), "old");
        EXPECT_EQ(Query(db, "SELECT count(*) FROM U"), "2000");
        // Clears the failure that was noted, before the next case begins its transaction.
        db->ClearWriteFailure();
    }
    // One transaction at a time: a second begin answers false and leaves the first whole.
    ASSERT_TRUE(db->BeginTransaction());
    ASSERT_TRUE(Run(db, "INSERT INTO T VALUES('next')"));
    // The refused second begin leaves the first transaction running, so both 'next' and 'last' are
    // committed by the one EndTransaction.
    EXPECT_FALSE(db->BeginTransaction());
    ASSERT_TRUE(Run(db, "INSERT INTO T VALUES('last')"));
    ASSERT_TRUE(db->EndTransaction());
    db->Close();
    // Read with the sqlite3 tool after Close, so the rows are checked in the file itself and not
    // through this connection.
    EXPECT_EQ(DbTest::Sqlite(path, "SELECT group_concat(Id) FROM T;"), "old,next,last");
}

TEST_F(Sqlite3DatabaseTest, TablesAddDeleteAndTransactionAfterSchemaChange) {
    RefPtr<Db::Database> db = NewDb(MakeDb("tables.db4", "CREATE TABLE A(\"Id\" TEXT); CREATE TABLE B(\"Id\" TEXT);"
                                                        "CREATE TABLE C(\"Id\" TEXT);"));
    ASSERT_TRUE(db->Open());
    EXPECT_EQ(TableNames(db), "A,B,C");
    // Indexes follow list order (A=0, B=1, C=2). Lookup is exact, so "c" is not found.
    EXPECT_EQ(db->FindTableIndex("C"), 2);
    EXPECT_EQ(db->FindTableIndex("c"), -1);  // case matters
    EXPECT_TRUE(db->HasTable("B"));

    db->DeleteTable("B");
    EXPECT_EQ(TableNames(db), "A,C");
    // DeleteTable drops the table from the file as well, not only from the list.
    EXPECT_EQ(Query(db, "SELECT count(*) FROM sqlite_master WHERE name='B'"), "0");

    RefPtr<Db::Table> table = factory_->CreateTable();
    table->SetName("D");
    // Two columns in the order Id, Name, which is why the INSERT below lists exactly two values.
    table->AddColumn(Db::Column(Attr::Id, Db::Column::Primary));
    table->AddColumn(Db::Column(Attr::Name));
    db->AddTable(table);
    EXPECT_EQ(TableNames(db), "A,C,D");
    EXPECT_TRUE(table->IsConnected());
    // The schema changed since "BEGIN DEFERRED" was prepared: a transaction still starts.
    ASSERT_TRUE(db->BeginTransaction());
    ASSERT_TRUE(Run(db, "INSERT INTO D VALUES('k','v')"));
    ASSERT_TRUE(db->EndTransaction());

    db->Close();
    // Close empties the table list. The next Open discovers the tables again from the file.
    EXPECT_EQ(db->GetNumTables(), 0);
    ASSERT_TRUE(db->Open());  // Close kept every table in the file
    EXPECT_EQ(TableNames(db), "A,C,D");
    EXPECT_EQ(Query(db, "SELECT Name FROM D"), "v");
    db->Close();
}

// After a save whose rollback could not read the file, the table list still holds the table
// the rollback undid. HasTable and GetTableByName follow the file: they read it again first.
// While the disk refuses that read they answer from the list and the refused read is noted,
// so a reader that went by their answer is refused too, never stopped by a missing table.
TEST_F(Sqlite3DatabaseTest, TheTableListFollowsTheFileAfterAnUnreadableRollback) {
    const std::string path = MakeDb("list.db4", "CREATE TABLE Items(\"Id\" TEXT PRIMARY KEY);");
    // Runs twice on the same file: after the failed commit, either the disk works again, or one
    // more read is refused before the list is checked.
    for (const bool readRefused : {false, true}) {
        SCOPED_TRACE(readRefused ? "the disk refuses a read once more" : "the disk works again");
        RefPtr<Db::Database> db = NewDb(path);
        db->SetExclusive(true);  // as the game opens its world: the lock outlives the failed commit
        ASSERT_TRUE(db->Open());
        RefPtr<Db::Table> extra = factory_->CreateTable();
        extra->SetName("Extra");
        extra->AddColumn(Db::Column(Attr::Id, Db::Column::Primary));
        ASSERT_TRUE(db->BeginTransaction());
        db->AddTable(extra);
        // Every sync from the first fails until ClearFaults. The commit fails, and the file no
        // longer has Extra while the list still does.
        Db::Sqlite3Vfs::FailNthSync(1, true);
        EXPECT_FALSE(db->EndTransaction());
        Db::Sqlite3Vfs::ClearFaults();
        ASSERT_EQ(TableNames(db), "Items,Extra") << "the rollback read the file";
        if (readRefused) {
            Db::Sqlite3Vfs::FailNthRead(1);
            // The refused read makes HasTable answer from the stale list (true). It notes
            // DiskError, with SQLite's text for an I/O error.
            EXPECT_TRUE(db->HasTable("Extra"));
            Db::Sqlite3Vfs::ClearFaults();
            EXPECT_EQ(db->GetReadFailure(), Db::Database::FileFailure::DiskError);
            EXPECT_EQ(std::string(db->GetReadFailureText().AsCharPtr()), "disk I/O error");
            RefPtr<Db::Reader> reader = factory_->CreateReader();
            reader->SetDatabase(db);
            reader->SetTableName("Extra");
            // A reader that trusted that answer is refused at Open because of the noted read
            // failure, not because Extra is missing.
            EXPECT_FALSE(reader->Open());
            reader->Close();
        }
        // With the disk working, GetTableByName reads the file again and drops Extra from the
        // list. A read failure noted earlier is still reported afterwards.
        EXPECT_FALSE(db->GetTableByName("Extra").IsValid());
        EXPECT_FALSE(db->HasTable("Extra"));
        EXPECT_TRUE(db->HasTable("Items"));
        EXPECT_EQ(TableNames(db), "Items");
        EXPECT_EQ(db->GetReadFailure() == Db::Database::FileFailure::NoFailure, !readRefused);
        db->Close();
    }
}

TEST_F(Sqlite3DatabaseTest, AttachQuotesFileNameAndAlias) {
    const std::string other = MakeDb("other.db4", "CREATE TABLE x(v); INSERT INTO x VALUES(7);");
    // The file name holds both a single and a double quote, and the alias holds a single quote, so
    // both must be quoted correctly in the ATTACH and DETACH statements.
    const std::string quoted = temp_.File("it's \"odd\".db4");
    std::filesystem::copy_file(other, quoted);
    RefPtr<Db::Database> db = NewDb(MakeDb("main.db4", "CREATE TABLE t(\"Id\" TEXT);"));
    ASSERT_TRUE(db->Open());
    ASSERT_TRUE(db->AttachDatabase(IO::URI(quoted.c_str()), "o'ther"));
    EXPECT_EQ(Query(db, "SELECT v FROM \"o'ther\".x"), "7");
    db->DetachDatabase("o'ther");
    // After the detach, only the main database is listed.
    EXPECT_EQ(Query(db, "SELECT count(*) FROM pragma_database_list"), "1");
    db->Close();
}

TEST_F(Sqlite3DatabaseTest, InMemoryCopyAndCopyToFile) {
    const std::string source = MakeDb("source.db4", "CREATE TABLE A(\"Id\" TEXT); INSERT INTO A VALUES('a1');"
                                                   "CREATE TABLE B(\"Id\" TEXT); INSERT INTO B VALUES('b1');");
    const std::string target = MakeDb("target.db4", "CREATE TABLE B(\"Id\" TEXT); INSERT INTO B VALUES('old');");
    RefPtr<Db::Database> db = NewDb(source);
    // In memory, the source file is loaded into a memory database. Later writes change only the
    // memory copy until CopyToFile.
    db->SetInMemory(true);
    ASSERT_TRUE(db->Open()) << db->GetLastError().AsCharPtr();
    EXPECT_EQ(TableNames(db), "A,B");
    ASSERT_TRUE(Run(db, "INSERT INTO A VALUES('a2')"));
    EXPECT_EQ(Query(db, "SELECT count(*) FROM A"), "2");

    // Copies the memory tables into target. Target's existing B keeps its row 'old'; only A, which
    // target lacks, is created with a1 and a2.
    db->CopyToFile(IO::URI(target.c_str()));
    db->Close();

    RefPtr<Db::Database> check = NewDb(target);
    ASSERT_TRUE(check->Open());
    EXPECT_EQ(Query(check, "SELECT group_concat(Id) FROM A"), "a1,a2");
    EXPECT_EQ(Query(check, "SELECT group_concat(Id) FROM B"), "old");  // existing tables are passed over
    check->Close();
    RefPtr<Db::Database> original = NewDb(source);
    ASSERT_TRUE(original->Open());
    EXPECT_EQ(Query(original, "SELECT count(*) FROM A"), "1");  // the changes stayed in memory
    original->Close();
}

// The base Database methods abort with a message. EXPECT_DEATH runs each call in a child process,
// so the parent's objects stay as they were.
TEST_F(Sqlite3DatabaseTest, FatalPaths) {
    RefPtr<Db::Database> base = Db::Database::Create();
    EXPECT_DEATH(base->AttachDatabase(IO::URI("x.db4"), "x"), "Database::AttachDatabase called!");
    EXPECT_DEATH(base->DetachDatabase("x"), "Database::DetachDatabase\\(\\) called!");
    EXPECT_DEATH(base->BeginTransaction(), "Database::BeginTransaction\\(\\) called!");
    EXPECT_DEATH(base->EndTransaction(), "Database::EndTransaction\\(\\) called!");

    RefPtr<Db::Database> db = NewDb(MakeDb("fatal.db4", "CREATE TABLE t(\"Id\" TEXT);"));
    ASSERT_TRUE(db->Open());
    // For Sqlite3Database, attaching a missing file and detaching an unknown alias are fatal, not
    // answered with false.
    EXPECT_DEATH(db->AttachDatabase(IO::URI(temp_.File("missing.db4").c_str()), "m"),
                 "Sqlite3Database::AttachDatabase: file '.*' doesn't exist!");
    EXPECT_DEATH(db->DetachDatabase("notattached"), "Sqlite3Database::DetachDatabase\\(.*\\) failed with sqlite error");
    {
        // A statement still alive keeps the connection from closing.
        RefPtr<Db::Command> held = factory_->CreateCommand();
        ASSERT_TRUE(held->Compile(db, "SELECT * FROM t"));
        // Close dies while the held statement is alive. When the block ends, the statement is
        // released, and the Close after it succeeds in the parent.
        EXPECT_DEATH(db->Close(), "Sqlite3Database::Close\\(\\): Failed to close db '.*' with error");
    }
    db->Close();
}

// Creating a DbFactory makes it the Instance. Its creation methods are fatal, except
// CreateValueTable, which returns an object; dropping the last reference leaves no instance.
TEST(DbFactoryTest, AbstractOperationsAreFatal) {
    RefPtr<Db::DbFactory> factory = Db::DbFactory::Create();
    EXPECT_EQ(Db::DbFactory::Instance(), factory.Get());
    EXPECT_DEATH(factory->CreateTable(), "Db::DbFactory::CreateTable\\(\\) called!");
    EXPECT_DEATH(factory->CreateDatabase(), "Db::DbFactory::CreateDatabase\\(\\) called!");
    EXPECT_DEATH(factory->CreateCommand(), "Db::DbFactory::CreateCommand\\(\\) called!");
    EXPECT_DEATH(factory->CreateDataset(), "Db::DbFactory::CreateDataset\\(\\) called!");
    EXPECT_DEATH(factory->CreateFilterSet(), "Db::DbFactory::CreateFilterSet\\(\\) called!");
    EXPECT_NE(factory->CreateValueTable(), nullptr);
    factory = nullptr;
    EXPECT_FALSE(Db::DbFactory::HasInstance());
}

}  // namespace
