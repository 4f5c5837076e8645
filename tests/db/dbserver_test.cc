#include "db/dbserver.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "db/attr/attributes.h"
#include "db/database.h"
#include "db/dbfactory.h"
#include "db/reader.h"
#include "db/sqlite3vfs.h"
#include "io/assign.h"
#include "io/assignregistry.h"
#include "io/ioserver.h"
#include "tests/db/dbfixture.h"
#include "tests/support/files.h"
#include "tests/support/filesizelimit.h"

namespace {

using TestSupport::FileSizeLimit;
using TestSupport::ReadBytes;

using DbTest::Sqlite;
namespace fs = std::filesystem;

const char* const Stamp = "Wed Apr 25 09:51:50 2012";

// Template databases made with the sqlite3 tool in a temporary "export/db" folder that the
// "export" assign points at.
class DbServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ioServer_ = IO::IoServer::Create();
        fs::create_directories(temp_.Path() / "export" / "db");
        IO::AssignRegistry::Instance()->SetAssign(IO::Assign("export", (temp_.Path() / "export").string().c_str()));
        // The shipped template already carries a stamp row of its own.
        Sqlite(Export("game.db4"),
               "CREATE TABLE _Version_ (Version TEXT); INSERT INTO _Version_ VALUES ('template build');"
               "CREATE TABLE Tasks (TaskId TEXT PRIMARY KEY, TaskState TEXT);"
               "INSERT INTO Tasks VALUES ('intro', 'open');"
               "CREATE TABLE _Instance_Levels (Id TEXT); CREATE TABLE _Instance_Item (Id TEXT);");
        Sqlite(Export("static.db4"), "CREATE TABLE Levels (Id TEXT, Name TEXT); INSERT INTO Levels VALUES ('l1', 'Harbour');");
        Sqlite(Export("statistic.db4"), "CREATE TABLE Stats (Name TEXT);");
        server_ = Db::DbServer::Create();
        profile_ = temp_.File("profile/one");
        world_ = profile_ + "/world.db4";
    }
    void TearDown() override {
        server_ = nullptr;
        ioServer_ = nullptr;
    }
    std::string Export(const char* name) const { return (temp_.Path() / "export" / "db" / name).string(); }
    bool NewGame() { return server_->NewGameDatabase(profile_.c_str(), world_.c_str()); }

    TestSupport::TempDir temp_;
    RefPtr<IO::IoServer> ioServer_;
    RefPtr<Db::DbServer> server_;
    std::string profile_;
    std::string world_;
};

TEST_F(DbServerTest, FrameworkActivationOpensTemplateAndStaticDatabases) {
    EXPECT_EQ(Db::DbServer::Instance(), server_.Get());
    EXPECT_TRUE(Db::DbFactory::HasInstance());
    EXPECT_TRUE(server_->OpenGameDatabase("export:db/game.db4"));
    EXPECT_TRUE(server_->OpenStaticDatabase("export:db/static.db4"));
    EXPECT_TRUE(server_->HasStaticDatabase());
    EXPECT_TRUE(server_->GetGameDatabase()->HasTable("Tasks"));
    EXPECT_TRUE(server_->GetStaticDatabase()->HasTable("Levels"));
    server_->CloseGameDatabase();
    EXPECT_FALSE(server_->HasGameDatabase());
    server_->CloseDatabases();
    EXPECT_FALSE(server_->HasStaticDatabase());
}

TEST_F(DbServerTest, NewGameCopiesTheTemplateAndLeavesExactlyOneStamp) {
    const std::string templateBytes = ReadBytes(Export("game.db4"));
    for (int i = 0; i < 2; i++) {
        std::ofstream(world_ + "-journal") << "stale journal";
        ASSERT_TRUE(NewGame());
        ASSERT_TRUE(server_->HasGameDatabase());
        EXPECT_TRUE(server_->GetGameDatabase()->HasTable("Tasks"));
        server_->CloseGameDatabase();
        EXPECT_FALSE(fs::exists(world_ + "-journal"));
        EXPECT_EQ(Sqlite(world_, "SELECT Version FROM _Version_;"), Stamp);
        EXPECT_EQ(Sqlite(world_, "SELECT TaskId, TaskState FROM Tasks;"), "intro|open");
    }
    EXPECT_EQ(ReadBytes(Export("game.db4")), templateBytes);
    EXPECT_TRUE(server_->CheckGameDatabaseVersion(world_.c_str()));
    EXPECT_FALSE(server_->HasGameDatabase());
    EXPECT_TRUE(server_->ReopenGameDatabase(world_.c_str()));
    server_->CloseDatabases();
}

TEST_F(DbServerTest, CheckRefusesOtherWorldFilesWithoutTouchingThem) {
    struct Case {
        const char* what;
        const char* sql;  // null: damaged bytes
    };
    const Case cases[] = {
        {"another build", "CREATE TABLE _Version_ (Version TEXT); INSERT INTO _Version_ VALUES ('Mon Jan  1 2001');"},
        {"stamp not first", "CREATE TABLE _Version_ (Version TEXT); INSERT INTO _Version_ VALUES ('x');"
                            "INSERT INTO _Version_ VALUES ('Wed Apr 25 09:51:50 2012');"},
        {"empty table", "CREATE TABLE _Version_ (Version TEXT);"},
        {"no table", "CREATE TABLE Tasks (TaskId TEXT);"},
        {"no such column", "CREATE TABLE _Version_ (Other TEXT); INSERT INTO _Version_ VALUES ('x');"},
        {"damaged file", nullptr},
    };
    EXPECT_FALSE(server_->CheckGameDatabaseVersion(world_.c_str())) << "missing file";
    fs::create_directories(profile_);
    for (const Case& c : cases) {
        fs::remove(world_);
        if (c.sql) {
            Sqlite(world_, c.sql);
        } else {
            std::ofstream(world_, std::ios::binary) << std::string(4096, '\x5a');
        }
        const std::string before = ReadBytes(world_);
        EXPECT_FALSE(server_->CheckGameDatabaseVersion(world_.c_str())) << c.what;
        EXPECT_FALSE(server_->HasGameDatabase()) << c.what;
        EXPECT_EQ(ReadBytes(world_), before) << c.what;
    }
}

TEST_F(DbServerTest, RefusedWorldIsSetAsideUnderANameOfItsOwnAndANewGameStarts) {
    fs::create_directories(profile_);
    std::vector<std::string> kept;
    for (int round = 0; round < 2; round++) {
        const std::string progress = "progress " + std::to_string(round);
        Sqlite(world_, "CREATE TABLE _Version_ (Version TEXT); INSERT INTO _Version_ VALUES ('older build');"
                       "CREATE TABLE Tasks (TaskId TEXT); INSERT INTO Tasks VALUES ('" + progress + "');");
        ASSERT_EQ(server_->InspectGameDatabase(world_.c_str()).state, Db::DbServer::WorldState::OtherBuild);
        std::ofstream(world_ + "-journal") << "journal " << round;
        const String aside = server_->SetAsideGameDatabase(world_.c_str(), "old-version");
        ASSERT_FALSE(aside.IsEmpty());
        kept.push_back(aside.AsCharPtr());
        EXPECT_EQ(kept.back().rfind(world_ + ".old-version-", 0), 0u) << kept.back();
        EXPECT_FALSE(fs::exists(world_));
        EXPECT_FALSE(fs::exists(world_ + "-journal"));
        // (The journal first: the sqlite3 tool would take this one for a hot journal.)
        EXPECT_EQ(ReadBytes(kept.back() + "-journal"), "journal " + std::to_string(round));
        EXPECT_EQ(Sqlite(kept.back(), "SELECT TaskId FROM Tasks;"), progress);
    }
    // Within the same second the second copy is numbered; the first one is untouched.
    EXPECT_NE(kept[0], kept[1]);
    EXPECT_EQ(Sqlite(kept[0], "SELECT TaskId FROM Tasks;"), "progress 0");
    ASSERT_TRUE(NewGame());
    server_->CloseGameDatabase();
    EXPECT_TRUE(server_->CheckGameDatabaseVersion(world_.c_str()));
    EXPECT_TRUE(server_->SetAsideGameDatabase(temp_.File("none/world.db4").c_str(), "damaged").IsEmpty());
}

TEST_F(DbServerTest, InspectionTellsUsableOtherBuildDamagedAndNoFileApart) {
    using State = Db::DbServer::WorldState;
    ASSERT_TRUE(NewGame());
    server_->CloseGameDatabase();
    const std::string good = temp_.File("good.db4");
    fs::copy_file(world_, good);
    const std::string declare =
        "CREATE TABLE _Attributes (AttrName TEXT, AttrType TEXT, AttrReadWrite INTEGER, AttrDynamic INTEGER);";
    struct Case {
        const char* what;
        std::string sql;  // run on a fresh copy of a good world
        State state;
    };
    const Case cases[] = {
        {"good", "", State::Usable},
        {"another build", "UPDATE _Version_ SET Version='other';", State::OtherBuild},
        {"an earlier build without a table of this one", "DROP TABLE _Instance_Item;", State::OtherBuild},
        {"attribute without type", declare + "INSERT INTO _Attributes VALUES ('InspMoodA', '', 1, 1);", State::Damaged},
        {"unknown type", declare + "INSERT INTO _Attributes VALUES ('InspMoodB', 'colour', 1, 1);", State::Damaged},
        {"void type", declare + "INSERT INTO _Attributes VALUES ('InspMoodC', 'void', 1, 1);", State::Damaged},
        {"array type", declare + "INSERT INTO _Attributes VALUES ('InspMoodD', 'intarray', 1, 1);", State::Damaged},
        {"no name", declare + "INSERT INTO _Attributes VALUES ('', 'int', 1, 1);", State::Damaged},
        {"names differing in case",
         declare + "INSERT INTO _Attributes VALUES ('InspMoodE', 'int', 1, 1), ('inspmoode', 'string', 1, 1);",
         State::Damaged},
        {"name of a known attribute in other case",
         declare + "INSERT INTO _Attributes VALUES ('currentlevel', 'int', 1, 1);", State::Damaged},
        {"table without a known column", "CREATE TABLE _Globals (NoSuchAttribute TEXT); INSERT INTO _Globals VALUES (1);",
         State::Damaged},
        {"attribute name column spelled 'attrName'",
         "CREATE TABLE _Attributes (attrName TEXT, AttrType TEXT, AttrReadWrite INTEGER, AttrDynamic INTEGER);"
         "INSERT INTO _Attributes VALUES ('InspMoodG', 'int', 1, 1);",
         State::Damaged},
        {"attribute access column spelled 'attrreadwrite'",
         "CREATE TABLE _Attributes (AttrName TEXT, AttrType TEXT, attrreadwrite INTEGER, AttrDynamic INTEGER);",
         State::Damaged},
        {"declared attributes", declare + "INSERT INTO _Attributes VALUES ('InspMoodF', 'vector3', 1, 1);"
                                          "CREATE TABLE Moods (InspMoodF BLOB);",
         State::Usable},
        // Tables the game saves into must take its writes.
        {"trigger that refuses saves", "CREATE TRIGGER NoSave BEFORE INSERT ON Tasks BEGIN SELECT RAISE(ABORT, 'no'); END;",
         State::Damaged},
        {"trigger on a table of its own", "CREATE TABLE Notes (Name TEXT); CREATE TRIGGER Log AFTER DELETE ON Notes "
                                          "BEGIN SELECT 1; END;",
         State::Damaged},
        {"view in place of the globals", "CREATE VIEW _Globals AS SELECT 'A' AS CurrentLevel;", State::Damaged},
        {"view in place of a template table", "DROP TABLE Tasks; CREATE VIEW Tasks AS SELECT 'intro' AS TaskId;",
         State::Damaged},
        {"view the game never reads", "CREATE VIEW TaskReport AS SELECT * FROM Tasks;", State::Usable},
        // As a journal of another file leaves it once played back: the unique index holds
        // other rows than its table, and would let a second row with the same key in.
        {"unique index that no longer matches its table",
         "CREATE UNIQUE INDEX TaskOnce ON Tasks(TaskId); PRAGMA writable_schema=ON;"
         "UPDATE sqlite_master SET sql='CREATE UNIQUE INDEX TaskOnce ON Tasks(TaskState)' WHERE name='TaskOnce';",
         State::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(world_);
        fs::copy_file(good, world_);
        if (!c.sql.empty()) {
            ASSERT_EQ(Sqlite(world_, c.sql), "");
        }
        const std::string before = ReadBytes(world_);
        const Db::DbServer::WorldCheck check = server_->InspectGameDatabase(world_.c_str());
        EXPECT_EQ(check.state, c.state) << check.reason.AsCharPtr();
        EXPECT_EQ(check.state == State::Usable, check.reason.IsEmpty()) << check.reason.AsCharPtr();
        EXPECT_FALSE(server_->HasGameDatabase());
        EXPECT_EQ(ReadBytes(world_), before);
    }

    // Pages of a table overwritten; the stamp stays readable.
    fs::remove(world_);
    fs::copy_file(good, world_);
    const int page = std::stoi(Sqlite(world_, "SELECT rootpage FROM sqlite_master WHERE name='Tasks';"));
    const int pageSize = std::stoi(Sqlite(world_, "PRAGMA page_size;"));
    {
        std::fstream file(world_, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(std::streamoff(page - 1) * pageSize + 8);
        file << std::string(pageSize - 8, '\x5a');
    }
    ASSERT_EQ(Sqlite(world_, "SELECT Version FROM _Version_;"), Stamp);
    Db::DbServer::WorldCheck check = server_->InspectGameDatabase(world_.c_str());
    EXPECT_EQ(check.state, State::Damaged);
    EXPECT_NE(std::string(check.reason.AsCharPtr()).find("integrity_check"), std::string::npos)
        << check.reason.AsCharPtr();
    // Many damaged pages: the player is told the first finding and how many more, not SQLite's
    // whole report (which runs to pages and cut the box short before its way back).
    {
        std::fstream file(world_, std::ios::in | std::ios::out | std::ios::binary);
        const int pages = int(fs::file_size(world_) / pageSize);
        for (int p = 2; p <= pages; p += 2) {
            file.seekp(std::streamoff(p - 1) * pageSize + 8);
            file << std::string(64, '\xff');
        }
    }
    check = server_->InspectGameDatabase(world_.c_str());
    EXPECT_EQ(check.state, State::Damaged);
    const std::string told = check.reason.AsCharPtr();
    EXPECT_EQ(told.find('\n'), std::string::npos) << told;
    EXPECT_LT(told.size(), 300u) << told;

    // An empty file (a database without tables for SQLite) and one cut off within its
    // first bytes: damaged, not an earlier build's.
    for (const char* bytes : {"", "S"}) {
        std::ofstream(world_, std::ios::binary | std::ios::trunc) << bytes;
        check = server_->InspectGameDatabase(world_.c_str());
        EXPECT_EQ(check.state, State::Damaged) << check.reason.AsCharPtr();
        EXPECT_EQ(ReadBytes(world_), bytes);
    }

    // A folder or a FIFO at the world's place is named, never opened.
    fs::remove(world_);
    fs::create_directory(world_);
    check = server_->InspectGameDatabase(world_.c_str());
    EXPECT_EQ(check.state, State::NotRegularFile);
    EXPECT_NE(std::string(check.reason.AsCharPtr()).find(world_), std::string::npos) << check.reason.AsCharPtr();
    fs::remove(world_);
    ASSERT_EQ(mkfifo(world_.c_str(), 0600), 0);
    EXPECT_EQ(server_->InspectGameDatabase(world_.c_str()).state, State::NotRegularFile);
    fs::remove(world_);
    EXPECT_EQ(server_->InspectGameDatabase(world_.c_str()).state, State::Missing);

    // A link is what it leads to: a sound world is used, a link that leads nowhere is in
    // the way (never a missing world, whose new game would be written where it points).
    fs::create_symlink(good, world_);
    check = server_->InspectGameDatabase(world_.c_str());
    EXPECT_EQ(check.state, State::Usable) << check.reason.AsCharPtr();
    fs::remove(world_);
    fs::create_symlink(temp_.File("nowhere.db4"), world_);
    check = server_->InspectGameDatabase(world_.c_str());
    EXPECT_EQ(check.state, State::NotRegularFile);
    EXPECT_NE(std::string(check.reason.AsCharPtr()).find("a link that leads nowhere"), std::string::npos)
        << check.reason.AsCharPtr();
    EXPECT_FALSE(fs::exists(temp_.File("nowhere.db4")));
    fs::remove(world_);
}

TEST_F(DbServerTest, AWorldHeldByAnotherProcessIsBusyNotDamaged) {
    ASSERT_TRUE(NewGame());
    server_->CloseGameDatabase();
    const std::string before = ReadBytes(world_);
    {
        DbTest::LockHolder holder(world_);
        ASSERT_TRUE(holder.Held());
        const Db::DbServer::WorldCheck check = server_->InspectGameDatabase(world_.c_str());
        EXPECT_EQ(check.state, Db::DbServer::WorldState::Busy);
        EXPECT_NE(std::string(check.reason.AsCharPtr()).find("in use"), std::string::npos) << check.reason.AsCharPtr();
        EXPECT_NE(std::string(check.reason.AsCharPtr()).find("lock"), std::string::npos) << check.reason.AsCharPtr();
    }
    EXPECT_EQ(ReadBytes(world_), before);
    EXPECT_EQ(server_->InspectGameDatabase(world_.c_str()).state, Db::DbServer::WorldState::Usable);

    // A journal that cannot be made (a folder stands in its place) is no damage, and no
    // other holder either.
    fs::create_directory(world_ + "-journal");
    const Db::DbServer::WorldCheck check = server_->InspectGameDatabase(world_.c_str());
    EXPECT_EQ(check.state, Db::DbServer::WorldState::Unwritable) << check.reason.AsCharPtr();
    EXPECT_NE(std::string(check.reason.AsCharPtr()).find("cannot be written"), std::string::npos)
        << check.reason.AsCharPtr();
    EXPECT_EQ(ReadBytes(world_), before);
}

// A read the disk refuses is neither damage, nor another build, nor a file that cannot be
// written, wherever the check meets it (SQLite's open, its integrity_check, which reports
// a page it could not get as a result row, the table objects, the build stamp): refused
// once, the check reads again and finds the world usable; refused from there on, the world
// is unreadable. The file is never changed.
TEST_F(DbServerTest, AReadTheDiskRefusesMakesTheWorldUnreadableNeverDamaged) {
    ASSERT_TRUE(NewGame());
    server_->CloseGameDatabase();
    Sqlite(world_, "INSERT INTO Tasks VALUES ('harbour', 'done');");
    const std::string before = ReadBytes(world_);
    const int64_t start = Db::Sqlite3Vfs::GetReadCount();
    ASSERT_EQ(server_->InspectGameDatabase(world_.c_str()).state, Db::DbServer::WorldState::Usable);
    const int64_t reads = Db::Sqlite3Vfs::GetReadCount() - start;
    for (const bool persistent : {false, true}) {
        for (int64_t n = 1; n <= reads; n++) {
            SCOPED_TRACE(std::string(persistent ? "refused from read " : "refused read ") + std::to_string(n));
            Db::Sqlite3Vfs::FailNthRead(int32_t(n), persistent);
            const Db::DbServer::WorldCheck check = server_->InspectGameDatabase(world_.c_str());
            Db::Sqlite3Vfs::ClearFaults();
            const std::string reason = check.reason.AsCharPtr();
            if (persistent) {
                EXPECT_EQ(check.state, Db::DbServer::WorldState::Unreadable) << reason;
                EXPECT_NE(reason.find("it could not be read"), std::string::npos) << reason;
            } else {
                EXPECT_EQ(check.state, Db::DbServer::WorldState::Usable) << reason;
            }
            EXPECT_EQ(ReadBytes(world_), before);
        }
    }
}

// A world that another tool left in write-ahead-log mode, with changes committed to the
// log or without a log, opens with those changes and goes back to the rollback journal.
TEST_F(DbServerTest, AWorldInWriteAheadLogModeIsReturnedToTheRollbackJournal) {
    for (const bool withLog : {false, true}) {
        SCOPED_TRACE(withLog ? "with log" : "log checkpointed");
        ASSERT_TRUE(NewGame());
        server_->CloseGameDatabase();
        const std::string change = "PRAGMA journal_mode=WAL; UPDATE Tasks SET TaskState='done';";
        if (withLog) {
            DbTest::RunAndKill(world_, change);
            ASSERT_TRUE(fs::exists(world_ + "-wal"));
        } else {
            Sqlite(world_, change);
            ASSERT_FALSE(fs::exists(world_ + "-wal"));
        }
        const Db::DbServer::WorldCheck check = server_->InspectGameDatabase(world_.c_str());
        EXPECT_EQ(check.state, Db::DbServer::WorldState::Usable) << check.reason.AsCharPtr();
        EXPECT_FALSE(fs::exists(world_ + "-wal"));
        EXPECT_EQ(Sqlite(world_, "PRAGMA journal_mode; SELECT TaskState FROM Tasks;"), "delete\ndone");
    }
}

// SQLite's journal or log beside a world belongs to it: it goes wherever the world goes.
TEST_F(DbServerTest, AJournalOrLogGoesWithItsWorld) {
    fs::create_directories(profile_);
    const std::string source = temp_.File("source.db4");
    for (const std::string suffix : {"-journal", "-wal"}) {
        SCOPED_TRACE(suffix);
        ASSERT_TRUE(NewGame());
        server_->CloseGameDatabase();
        const std::string world = ReadBytes(world_);
        std::ofstream(world_ + suffix) << "changes";
        std::ofstream(world_ + "-shm") << "index";

        // Kept as found before an open (which would play it back), and only then.
        const Db::DbServer::KeptCopy asFound = server_->KeepWorldAsFound(world_.c_str());
        ASSERT_TRUE(asFound.needed);
        ASSERT_FALSE(asFound.path.IsEmpty());
        const std::string kept = asFound.path.AsCharPtr();
        EXPECT_EQ(kept.rfind(world_ + ".as-found-", 0), 0u) << kept;
        EXPECT_EQ(ReadBytes(kept), world);
        EXPECT_EQ(ReadBytes(kept + suffix), "changes");
        EXPECT_EQ(ReadBytes(world_ + suffix), "changes");
        server_->DiscardWorldCopy(asFound.path);
        EXPECT_FALSE(fs::exists(kept));
        EXPECT_FALSE(fs::exists(kept + suffix));

        // Set aside with it.
        const String aside = server_->SetAsideGameDatabase(world_.c_str(), "damaged");
        ASSERT_FALSE(aside.IsEmpty());
        EXPECT_EQ(ReadBytes(std::string(aside.AsCharPtr()) + suffix), "changes");
        for (const char* left : {"", "-journal", "-wal", "-shm"}) EXPECT_FALSE(fs::exists(world_ + left)) << left;

        // Copied with it, over a world whose own files go.
        fs::copy_file(aside.AsCharPtr(), source, fs::copy_options::overwrite_existing);
        std::ofstream(source + suffix) << "source changes";
        ASSERT_TRUE(NewGame());
        server_->CloseGameDatabase();
        std::ofstream(world_ + "-journal") << "stale";
        std::ofstream(world_ + "-wal") << "stale";
        server_->CopyDatabaseFile(profile_.c_str(), source.c_str(), world_.c_str());
        EXPECT_EQ(ReadBytes(world_ + suffix), "source changes");
        for (const char* other : {"-journal", "-wal"}) {
            if (other != suffix) {
                EXPECT_FALSE(fs::exists(world_ + other)) << other;
            }
        }
        fs::remove(source + suffix);

        // Deleted with it.
        server_->DeleteGameDatabase(world_.c_str());
        for (const char* left : {"", "-journal", "-wal", "-shm"}) EXPECT_FALSE(fs::exists(world_ + left)) << left;
    }
    ASSERT_TRUE(NewGame());
    server_->CloseGameDatabase();
    EXPECT_FALSE(server_->KeepWorldAsFound(world_.c_str()).needed);
}

// The copy made as found before SQLite plays a journal back is the way back to the world.
// A start that ended after the playback, before SQLite had deleted the journal, leaves the
// played-back world with the same journal: the next start names the first copy, the
// earliest of several, and makes none of the played-back world.
TEST_F(DbServerTest, TheEarliestCopyAsFoundIsTheWayBack) {
    ASSERT_TRUE(NewGame());
    server_->CloseGameDatabase();
    const std::string found = ReadBytes(world_);
    // A journal of another file, as a killed save leaves it.
    const std::string other = temp_.File("other.db4");
    fs::copy_file(world_, other);
    Sqlite(other, "CREATE TABLE Filler (x); INSERT INTO Filler VALUES (randomblob(20000));");
    DbTest::RunAndKill(other, "BEGIN; UPDATE Filler SET x=randomblob(30000); UPDATE Tasks SET TaskState='other';");
    ASSERT_TRUE(fs::exists(other + "-journal"));
    fs::rename(other + "-journal", world_ + "-journal");
    const std::string journal = ReadBytes(world_ + "-journal");

    const Db::DbServer::KeptCopy first = server_->KeepWorldAsFound(world_.c_str());
    ASSERT_TRUE(first.needed);
    ASSERT_FALSE(first.path.IsEmpty());
    // The sqlite3 tool plays the journal back and deletes it; the journal is put back as a
    // start ended before its deletion leaves it.
    Sqlite(world_, "SELECT count(*) FROM Tasks;");
    ASSERT_FALSE(fs::exists(world_ + "-journal"));
    ASSERT_NE(ReadBytes(world_), found);
    std::ofstream(world_ + "-journal", std::ios::binary) << journal;
    const std::string playedBack = ReadBytes(world_);

    for (int start = 0; start < 2; start++) {
        SCOPED_TRACE(start);
        const Db::DbServer::KeptCopy again = server_->KeepWorldAsFound(world_.c_str());
        EXPECT_TRUE(again.needed);
        EXPECT_EQ(std::string(again.path.AsCharPtr()), first.path.AsCharPtr());
        EXPECT_EQ(ReadBytes(first.path.AsCharPtr()), found);
        EXPECT_EQ(ReadBytes(world_), playedBack);
        // As after a world found busy or unwritable, not looked into: the copy stays.
        server_->DiscardWorldCopy(again.path);
        EXPECT_TRUE(fs::exists(first.path.AsCharPtr()));
    }
    std::vector<std::string> copies;
    for (const auto& entry : fs::directory_iterator(profile_)) {
        if (entry.path().filename().string().find(".as-found-") != std::string::npos) {
            copies.push_back(entry.path().filename().string());
        }
    }
    EXPECT_EQ(copies.size(), 2u);  // the first copy and its journal

    // Several copies with that journal (an older build made one at each start), the
    // journal's header zeroed as SQLite may leave it: the earliest is named, by its time and
    // then its number; a copy with another journal is not.
    const std::string earlier = world_ + ".as-found-20200101-120000";
    for (const std::string& name : {earlier + "-2", earlier + "-10", earlier + "-3"}) {
        fs::copy_file(world_, name);
        std::ofstream(name + "-journal", std::ios::binary) << journal;
    }
    const std::string otherJournal = world_ + ".as-found-20190101-120000";
    fs::copy_file(world_, otherJournal);
    std::ofstream(otherJournal + "-journal", std::ios::binary) << journal.substr(0, journal.size() - 1) << 'x';
    {
        std::fstream file(world_ + "-journal", std::ios::in | std::ios::out | std::ios::binary);
        file << std::string(28, '\0');
    }
    EXPECT_EQ(std::string(server_->KeepWorldAsFound(world_.c_str()).path.AsCharPtr()), earlier + "-2");

    // Found sound, the world is used: the copy named as its way back goes.
    fs::remove(world_ + "-journal");
    std::ofstream(world_, std::ios::binary | std::ios::trunc) << found;
    ASSERT_EQ(server_->InspectGameDatabase(world_.c_str()).state, Db::DbServer::WorldState::Usable);
    server_->DiscardWorldCopy((earlier + "-2").c_str());
    EXPECT_FALSE(fs::exists(earlier + "-2"));
    EXPECT_FALSE(fs::exists(earlier + "-2-journal"));
}

// A set-aside name tells its kind and the order it was made in; no other name is one.
TEST_F(DbServerTest, ASetAsideNameTellsItsKindAndOrder) {
    using Db::DbServer;
    for (const char* kind : {DbServer::SetAsideKind::AsFound, DbServer::SetAsideKind::Replaced,
                             DbServer::SetAsideKind::Damaged, DbServer::SetAsideKind::OldVersion}) {
        const std::string made = DbServer::GetSetAsidePath("world.db4", kind).AsCharPtr();
        DbServer::SetAsideName parsed;
        ASSERT_TRUE(DbServer::ParseSetAsideName("world.db4", made, parsed)) << made;
        EXPECT_EQ(parsed.kind, kind);
        EXPECT_EQ(made, "world.db4." + parsed.kind + "-" + parsed.stamp);
    }
    DbServer::SetAsideName second;
    DbServer::SetAsideName tenth;
    ASSERT_TRUE(DbServer::ParseSetAsideName("world.db4", "world.db4.damaged-20240101-120000-2", second));
    ASSERT_TRUE(DbServer::ParseSetAsideName("world.db4", "world.db4.damaged-20240101-120000-10", tenth));
    EXPECT_TRUE(second < tenth);
    EXPECT_FALSE(tenth < second);
    DbServer::SetAsideName none;
    for (const char* name : {"world.db4", "world.db4.as-found-20240101-120000-journal", "world.db4.mine-20240101-120000",
                             "other.db4.damaged-20240101-120000", "world.db4.damaged-2024010-120000",
                             "world.db4.damaged-20240101-120000-", "world.db4.damaged-20240101-120000.copy",
                             "world.db4-journal.replaced-20240101-120000"}) {
        EXPECT_FALSE(DbServer::ParseSetAsideName("world.db4", name, none)) << name;
    }
}

// A world is set aside by a rename: the file itself, no copy of it, so a disk without room
// for a second world sets it aside all the same.
TEST_F(DbServerTest, SettingAsideNeedsNoRoomOnTheDisk) {
    fs::create_directories(profile_);
    Sqlite(world_, "CREATE TABLE _Version_ (Version TEXT); INSERT INTO _Version_ VALUES ('older build');"
                   "CREATE TABLE Big (b); INSERT INTO Big VALUES (zeroblob(3000000));");
    std::ofstream(world_ + "-journal") << "journal";
    struct stat before;
    ASSERT_EQ(stat(world_.c_str(), &before), 0);
    String aside;
    {
        FileSizeLimit fullDisk(1 << 20);
        aside = server_->SetAsideGameDatabase(world_.c_str(), "old-version");
    }
    ASSERT_FALSE(aside.IsEmpty());
    struct stat after;
    ASSERT_EQ(stat(aside.AsCharPtr(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(ReadBytes(std::string(aside.AsCharPtr()) + "-journal"), "journal");
    EXPECT_FALSE(fs::exists(world_));
    EXPECT_FALSE(fs::exists(world_ + "-journal"));
}

// A world moves with its journal as one: every rename is checked, a half-done move is
// undone, and where a rename back is refused too the outcome names each file that lies
// apart. Set aside, the world goes first (a journal left alone at the world's place is
// found by the next start, which finishes the move); put back, the journal goes first (no
// world stands at its place without its journal). Nothing is ever renamed over a file.
TEST_F(DbServerTest, AHalfDoneMoveIsUndoneOrItsFilesAreNamed) {
    using Moves = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* what;
        bool putBack;
        // The moves refused, by source and target (`kept` is the set-aside copy).
        std::function<bool(const std::string& from, const std::string& to, const std::string& kept)> refuse;
        bool moved;
        bool split;  // the world at the kept name, its journal at the world's place
        bool journalSplit;  // the journal at the world's place, the world at the kept name
    };
    const std::string journal = world_ + "-journal";
    const Case cases[] = {
        {"set aside, the journal refused", false,
         [&](const std::string& from, const std::string&, const std::string&) { return from == journal; }, false,
         false, false},
        {"set aside, the journal and the way back refused", false,
         [&](const std::string& from, const std::string& to, const std::string&) {
             return from == journal || to == world_;
         },
         false, true, false},
        {"put back, the world refused", true,
         [&](const std::string& from, const std::string&, const std::string& kept) { return from == kept; }, false,
         false, false},
        {"put back, the world and the way back refused", true,
         [&](const std::string& from, const std::string&, const std::string& kept) {
             return from == kept || from == journal;
         },
         false, false, true},
        {"put back onto a world that is there", true, nullptr, false, false, false},
        {"put back", true, nullptr, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(profile_);
        fs::create_directories(profile_);
        Sqlite(world_, "CREATE TABLE Tasks (TaskId TEXT); INSERT INTO Tasks VALUES ('saved');");
        const std::string world = ReadBytes(world_);
        std::ofstream(journal) << "its journal";
        std::string kept;
        if (c.putBack) {
            kept = server_->SetAsideGameDatabase(world_.c_str(), "replaced").AsCharPtr();
            ASSERT_FALSE(kept.empty());
            if (std::string(c.what) == "put back onto a world that is there") std::ofstream(world_) << "new game";
        }
        Moves asked;
        IO::IoServer::RefuseMoves([&](const String& from, const String& to) {
            asked.emplace_back(from.AsCharPtr(), to.AsCharPtr());
            if (!c.putBack && asked.size() == 1) kept = to.AsCharPtr();  // the set-aside name
            return c.refuse && c.refuse(from.AsCharPtr(), to.AsCharPtr(), kept);
        });
        Db::DbServer::MoveOutcome outcome;
        if (c.putBack) {
            outcome = server_->PutBackGameDatabase(kept.c_str(), world_.c_str());
        } else {
            EXPECT_EQ(server_->SetAsideGameDatabase(world_.c_str(), "damaged"), String(c.moved ? kept.c_str() : ""));
            outcome = server_->GetLastSetAside();
        }
        IO::IoServer::RefuseMoves(nullptr);
        EXPECT_EQ(outcome.moved, c.moved);
        EXPECT_EQ(outcome.failure.IsEmpty(), c.moved);
        std::vector<std::string> misplaced;
        for (int32_t i = 0; i < outcome.misplaced.Size(); i++) {
            misplaced.push_back(std::string(outcome.misplaced[i].name.AsCharPtr()) + " at " +
                                outcome.misplaced[i].at.AsCharPtr());
        }
        // Where the world and its journal are: at the kept name, at the world's place, or split.
        const std::string source = c.putBack ? kept : world_;
        const std::string target = c.putBack ? world_ : kept;
        if (c.moved) {
            EXPECT_EQ(ReadBytes(target), world);
            EXPECT_EQ(ReadBytes(target + "-journal"), "its journal");
            EXPECT_FALSE(fs::exists(source));
            EXPECT_FALSE(fs::exists(source + "-journal"));
        } else if (c.split) {
            EXPECT_EQ(misplaced, std::vector<std::string>{world_ + " at " + kept});
            EXPECT_EQ(ReadBytes(kept), world);
            EXPECT_EQ(ReadBytes(journal), "its journal");
            // The next start finds the journal alone and puts it beside its world.
            const Db::DbServer::LeftBeside left = server_->FinishInterruptedSetAside(world_.c_str());
            EXPECT_EQ(std::string(left.kept.AsCharPtr()), kept);
            EXPECT_FALSE(left.journalStays);
            EXPECT_EQ(ReadBytes(kept + "-journal"), "its journal");
            EXPECT_FALSE(fs::exists(journal));
        } else if (c.journalSplit) {
            EXPECT_EQ(misplaced, std::vector<std::string>{kept + "-journal at " + journal});
            EXPECT_EQ(ReadBytes(kept), world);
            EXPECT_EQ(ReadBytes(journal), "its journal");
            EXPECT_FALSE(fs::exists(world_));
        } else {
            EXPECT_EQ(misplaced, std::vector<std::string>{});
            EXPECT_EQ(ReadBytes(source), world);
            EXPECT_EQ(ReadBytes(source + "-journal"), "its journal");
            EXPECT_FALSE(fs::exists(target + "-journal"));
            if (!c.putBack) {
                EXPECT_FALSE(fs::exists(target));
            }
        }
        if (c.putBack && !c.moved) {
            // The journal went first, and came back when the world could not follow.
            ASSERT_GE(asked.size(), 3u);
            EXPECT_EQ(asked[0], (std::pair<std::string, std::string>{kept + "-journal", journal}));
            EXPECT_EQ(asked[1], (std::pair<std::string, std::string>{kept, world_}));
            EXPECT_EQ(asked[2], (std::pair<std::string, std::string>{journal, kept + "-journal"}));
        }
        if (std::string(c.what) == "put back onto a world that is there") {
            EXPECT_EQ(ReadBytes(world_), "new game");
        }
    }
}

TEST_F(DbServerTest, ATemplateCopyThatFailsOpensNothing) {
    // The profile folder cannot be made: a file stands in its way.
    std::ofstream(temp_.File("blocked")) << "a file";
    EXPECT_FALSE(server_->NewGameDatabase(temp_.File("blocked/one").c_str(), temp_.File("blocked/one/world.db4").c_str()));
    EXPECT_FALSE(server_->HasGameDatabase());
    EXPECT_TRUE(NewGame());  // the server is still usable
    server_->CloseGameDatabase();
}

// A read that the world file refuses at its open (each read of the open in turn) is no
// fatal error: the open goes through with the read noted on the world, or fails with no
// game database and the refused one telling why. The note stays until the next open.
TEST_F(DbServerTest, AReadRefusedAtTheOpenIsNotedNeverFatal) {
    ASSERT_TRUE(NewGame());
    server_->CloseGameDatabase();
    const int64_t before = Db::Sqlite3Vfs::GetReadCount();
    ASSERT_TRUE(server_->OpenGameDatabase(world_.c_str()));
    const int32_t reads = int32_t(Db::Sqlite3Vfs::GetReadCount() - before);
    ASSERT_GT(reads, 0);
    for (int32_t n = 1; n <= reads; n++) {
        SCOPED_TRACE(testing::Message() << "read " << n << " of " << reads << " refused");
        server_->CloseGameDatabase();
        Db::Sqlite3Vfs::FailNthRead(n);
        const bool opened = server_->OpenGameDatabase(world_.c_str());
        Db::Sqlite3Vfs::ClearFaults();
        EXPECT_EQ(server_->HasGameDatabase(), opened);
        const RefPtr<Db::Database> world = opened ? server_->GetGameDatabase() : server_->GetRefusedGameDatabase();
        ASSERT_TRUE(world.IsValid());
        EXPECT_EQ(world->GetReadFailure(), Db::Database::FileFailure::DiskError);
        if (!opened) continue;
        // Later reads that go through leave the note as it is.
        RefPtr<Db::Reader> reader = Db::DbFactory::Instance()->CreateReader();
        reader->SetDatabase(world);
        reader->SetTableName("Tasks");
        EXPECT_TRUE(reader->Open());
        reader->Close();
        EXPECT_EQ(world->GetReadFailure(), Db::Database::FileFailure::DiskError);
    }
    ASSERT_TRUE(server_->OpenGameDatabase(world_.c_str()));
    EXPECT_EQ(server_->GetGameDatabase()->GetReadFailure(), Db::Database::FileFailure::NoFailure);
    EXPECT_FALSE(server_->GetRefusedGameDatabase().IsValid());
}

// The content refuses each read of its open in turn: refused once, it is opened once more
// and holds its rows; refused from there on, no static database, and the refused one says
// why. Either way no fatal error.
TEST_F(DbServerTest, AReadRefusedWhileTheContentOpensIsReadOnceMore) {
    const int64_t before = Db::Sqlite3Vfs::GetReadCount();
    ASSERT_TRUE(server_->OpenStaticDatabase("export:db/static.db4"));
    const int32_t reads = int32_t(Db::Sqlite3Vfs::GetReadCount() - before);
    ASSERT_GT(reads, 0);
    for (const bool persistent : {false, true}) {
        for (int32_t n = 1; n <= reads; n++) {
            SCOPED_TRACE(testing::Message() << (persistent ? "refused from read " : "refused read ") << n << " of "
                                            << reads);
            server_->CloseStaticDatabase();
            Db::Sqlite3Vfs::FailNthRead(n, persistent);
            const bool opened = server_->OpenStaticDatabase("export:db/static.db4");
            Db::Sqlite3Vfs::ClearFaults();
            EXPECT_EQ(opened, !persistent);
            EXPECT_EQ(server_->HasStaticDatabase(), opened);
            if (!opened) {
                const RefPtr<Db::Database> refused = server_->GetRefusedStaticDatabase();
                ASSERT_TRUE(refused.IsValid());
                EXPECT_FALSE(refused->IsOpen());
                EXPECT_EQ(refused->GetReadFailure(), Db::Database::FileFailure::DiskError);
                ASSERT_TRUE(server_->OpenStaticDatabase("export:db/static.db4"));
                EXPECT_FALSE(server_->GetRefusedStaticDatabase().IsValid());
            }
            const RefPtr<Db::Database> content = server_->GetStaticDatabase();
            EXPECT_EQ(content->GetReadFailure(), Db::Database::FileFailure::NoFailure);
            RefPtr<Db::Reader> reader = Db::DbFactory::Instance()->CreateReader();
            reader->SetDatabase(content);
            reader->SetTableName("Levels");
            EXPECT_TRUE(reader->Open());
            EXPECT_EQ(reader->GetNumRows(), 1);
            reader->Close();
        }
    }
}

TEST_F(DbServerTest, WorldThatCannotBeDeletedIsAReportedFailure) {
    // Even root cannot delete a file of /proc: it stands for a world file held elsewhere.
    EXPECT_FALSE(server_->NewGameDatabase("/proc/vantris-none", "/proc/version"));
    EXPECT_FALSE(server_->HasGameDatabase());
    EXPECT_TRUE(NewGame());  // the server is still usable
    server_->CloseGameDatabase();
}

TEST_F(DbServerTest, StatisticRestoreAndCopy) {
    const std::string folder = temp_.File("stats");
    fs::create_directories(folder);
    ASSERT_TRUE(server_->OpenStatisticDatabase(folder.c_str()));
    EXPECT_TRUE(server_->GetStatisticDatabase()->HasTable("Stats"));
    EXPECT_TRUE(fs::exists(folder + "/statistic.db4"));

    const std::string backup = temp_.File("backup/world.db4");
    ASSERT_TRUE(NewGame());
    server_->CloseGameDatabase();
    EXPECT_TRUE(server_->CopyDatabaseFile(temp_.File("backup").c_str(), world_.c_str(), backup.c_str()));
    EXPECT_FALSE(server_->CopyDatabaseFile(temp_.File("backup").c_str(), temp_.File("nope.db4").c_str(),
                                           backup.c_str()));
    server_->DeleteGameDatabase(world_.c_str());
    EXPECT_FALSE(server_->DatabaseFileExists(world_.c_str()));
    EXPECT_FALSE(server_->RestoreGameDatabase(profile_.c_str(), world_.c_str(), temp_.File("nope.db4").c_str()));
    std::ofstream(world_ + "-journal") << "stale";
    ASSERT_TRUE(server_->RestoreGameDatabase(profile_.c_str(), world_.c_str(), backup.c_str()));
    EXPECT_TRUE(server_->GetGameDatabase()->HasTable("_Version_"));
    server_->CloseGameDatabase();
    EXPECT_TRUE(server_->CheckGameDatabaseVersion(world_.c_str()));
}

// Content that is missing or no database is the build's fault, not the disk's.
TEST_F(DbServerTest, MissingDatabasesAreFatal) {
    EXPECT_DEATH(server_->OpenGameDatabase("export:db/missing.db4"), "Failed to open game database");
    EXPECT_DEATH(server_->OpenStaticDatabase("export:db/missing.db4"), "Failed to open static database");
    std::ofstream(Export("text.db4")) << "no database, only text that is long enough to fill a header of one";
    EXPECT_DEATH(server_->OpenStaticDatabase("export:db/text.db4"), "Failed to open static database");
}

}  // namespace
