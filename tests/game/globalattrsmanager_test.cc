// Global attributes: the container, its hooks, and "_Globals" in a world database made by
// the sqlite3 tool: round trip of every value type, the empty save, and saves that fail or
// are killed half-way, which must leave the previous row.
#include "game/globalattrsmanager.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "db/attr/attributes.h"
#include "db/dbserver.h"
#include "db/sqlite3vfs.h"
#include "foundation/util/blob.h"
#include "foundation/util/guid.h"
#include "tests/db/dbfixture.h"
#include "tests/game/gamefixture.h"
#include "tests/support/childprocess.h"
#include "tests/support/consoleenvironment.h"

namespace {

using DbTest::Sqlite;

// Fixture over the world database base: each test gets a new manager and a world file that already
// holds a _Instance_Levels table, but the engine has not opened that file yet.
class GlobalAttrsManagerTest : public GameTest::WorldDbTest {
protected:
    void SetUp() override {
        WorldDbTest::SetUp();
        // The helper returns what the sqlite3 tool prints, so any output other than an empty
        // string fails the setup before a test runs.
        ASSERT_EQ(Sqlite(world, "CREATE TABLE _Instance_Levels (Id TEXT PRIMARY KEY);"), "");
        // Create makes this manager the one that Instance returns, which the first test checks by
        // comparing pointers.
        manager = GlobalAttrsManager::Create();
    }
    void TearDown() override {
        // The manager is released before the base fixture tears down the world and the database
        // server it was set up with.
        manager = nullptr;
        WorldDbTest::TearDown();
    }
    // Tests open the world themselves, so they can first shape _Globals with the sqlite3 tool and
    // only then let the engine open the file.
    void OpenWorld() { ASSERT_TRUE(dbServer->OpenGameDatabase(world.c_str())); }

    RefPtr<GlobalAttrsManager> manager;
};

TEST_F(GlobalAttrsManagerTest, SettingTwiceKeepsOneEntryAndAMissingAttributeIsFatal) {
    EXPECT_EQ(GlobalAttrsManager::Instance(), manager.Get());
    EXPECT_EQ(GlobalAttrsManager::RTTI.GetFourCC(), FourCC("MGAT"));
    EXPECT_FALSE(manager->HasAttr(Attr::CurrentLevel));
    manager->SetString(Attr::CurrentLevel, "hall");
    manager->SetString(Attr::CurrentLevel, "cellar");
    EXPECT_EQ(manager->GetAttributes().GetAttrs().Size(), 1);
    EXPECT_EQ(manager->GetString(Attr::CurrentLevel), "cellar");
    // EXPECT_DEATH runs the call in a child process, so the fatal error ends only that child and
    // the manager keeps its one entry for the reset below.
    EXPECT_DEATH(manager->GetString(Attr::PreviousLevel), "attr 'PreviousLevel' not found");
    // No world is open here, so the reset only empties the container.
    manager->OnResetGame();
    EXPECT_FALSE(manager->HasAttr(Attr::CurrentLevel));
}

TEST_F(GlobalAttrsManagerTest, EveryValueTypeSurvivesASaveAndLoadInOneRow) {
    OpenWorld();
    matrix44 transform;
    transform.set_position(float4(1.0f, 2.0f, 3.0f, 1.0f));
    // The bytes include 0 and 255, so a blob cut short at a zero byte or changed at the top of the
    // byte range fails the comparison after loading.
    const unsigned char bytes[3] = {1, 0, 255};
    ::Blob blob;
    blob.Set(bytes, 3);
    ::Guid guid;
    // A new guid on each run keeps the comparison after loading from passing on a default value.
    guid.Generate();
    manager->SetString(Attr::CurrentLevel, "hall");
    manager->SetInt(Attr::TestIntAttr, -42);
    manager->SetFloat(Attr::TestFloatAttr, 2.5f);
    manager->SetFloat4(Attr::TestFloat4Attr, float4(1.0f, 2.0f, 3.0f, 4.0f));
    manager->SetMatrix44(Attr::Transform, transform);
    manager->SetBlob(Attr::dflt_value, blob);
    manager->SetGuid(Attr::Guid, guid);
    ASSERT_TRUE(manager->SaveAttributes());
    // Inspect queries the world the engine has open; one row means all seven values are columns of
    // a single row.
    EXPECT_EQ(Inspect("SELECT count(*) FROM _Globals;"), "1");

    // Resetting before the load makes every value checked below come from the file and not from
    // memory.
    manager->OnResetGame();
    manager->LoadAttributes();
    const Attr::AttributeContainer& attrs = manager->GetAttributes();
    // Exactly seven: loading adds no attribute beyond the columns that were saved.
    EXPECT_EQ(attrs.GetAttrs().Size(), 7);
    EXPECT_EQ(manager->GetString(Attr::CurrentLevel), "hall");
    EXPECT_EQ(attrs.GetAttr(Attr::TestIntAttr).GetInt(), -42);
    EXPECT_EQ(attrs.GetAttr(Attr::TestFloatAttr).GetFloat(), 2.5f);
    EXPECT_EQ(attrs.GetAttr(Attr::TestFloat4Attr).GetFloat4(), float4(1.0f, 2.0f, 3.0f, 4.0f));
    EXPECT_EQ(attrs.GetAttr(Attr::Transform).GetMatrix44(), transform);
    EXPECT_EQ(attrs.GetAttr(Attr::dflt_value).GetBlob(), blob);
    EXPECT_EQ(attrs.GetAttr(Attr::Guid).GetGuid(), guid);
    // Besides an equal value, the loaded attribute must carry GuidType, not another type holding
    // the same bytes.
    EXPECT_EQ(attrs.GetAttr(Attr::Guid).GetValueType(), Attr::GuidType);

    // A second save replaces the row instead of adding one, also with fewer columns.
    manager->OnResetGame();
    // After the reset only PreviousLevel is held, so SELECT * returning just "cellar" shows that
    // the table was rebuilt with that one column.
    manager->SetString(Attr::PreviousLevel, "cellar");
    ASSERT_TRUE(manager->SaveAttributes());
    EXPECT_EQ(Inspect("SELECT * FROM _Globals;"), "cellar");
}

TEST_F(GlobalAttrsManagerTest, AnEmptySaveDropsTheTableAndAnEmptyTableLoadsNothing) {
    // The table has a column but no row when the engine opens the file.
    ASSERT_EQ(Sqlite(world, "CREATE TABLE _Globals (CurrentLevel TEXT);"), "");
    OpenWorld();
    // Setting a value before the load shows that loading a rowless table empties the container and
    // does not leave the old value.
    manager->SetString(Attr::CurrentLevel, "hall");
    manager->LoadAttributes();  // a table without a row: no values
    EXPECT_FALSE(manager->HasAttr(Attr::CurrentLevel));
    ASSERT_TRUE(manager->SaveAttributes());
    // Zero entries named _Globals in sqlite_master means the save with nothing held removed the
    // table entirely.
    EXPECT_EQ(Inspect("SELECT count(*) FROM sqlite_master WHERE name = '_Globals';"), "0");
    manager->SetString(Attr::CurrentLevel, "hall");
    // With no table at all, the load still runs and empties the container.
    manager->LoadAttributes();
    EXPECT_FALSE(manager->HasAttr(Attr::CurrentLevel));
}

// Activation loads with a world open; deactivation never writes: the globals reach the file
// only with a save, never on their own beside it.
TEST_F(GlobalAttrsManagerTest, ActivationLoadsWithAWorldOpenAndDeactivationWritesNothing) {
    // No world: activation and deactivation touch no file.
    manager->SetString(Attr::CurrentLevel, "hall");
    // Without an open world, activation empties the container and reads nothing.
    manager->OnActivate();
    EXPECT_FALSE(manager->HasAttr(Attr::CurrentLevel));
    manager->SetString(Attr::CurrentLevel, "hall");
    manager->OnDeactivate();
    EXPECT_FALSE(manager->HasAttr(Attr::CurrentLevel));
    // The check goes through the sqlite3 tool, so it looks at the file on disk and not at the
    // engine's view.
    EXPECT_EQ(Sqlite(world, "SELECT count(*) FROM sqlite_master WHERE name = '_Globals';"), "0");

    // The stored PreviousLevel differs from the value set later, so any write at deactivation
    // would show in the row.
    ASSERT_EQ(Sqlite(world, "CREATE TABLE _Globals (CurrentLevel TEXT, PreviousLevel TEXT);"
                            "INSERT INTO _Globals VALUES ('hall', 'menu_final');"),
              "");
    OpenWorld();
    manager->OnActivate();
    EXPECT_EQ(manager->GetString(Attr::PreviousLevel), "menu_final");
    manager->SetString(Attr::PreviousLevel, "hall");
    manager->OnDeactivate();
    EXPECT_FALSE(manager->HasAttr(Attr::PreviousLevel));
    // The file still holds 'menu_final', although the manager held "hall" when it was deactivated.
    EXPECT_EQ(Inspect("SELECT CurrentLevel, PreviousLevel FROM _Globals;"), "hall|menu_final");
}

// The old table is dropped and the new one written in one transaction: whichever write
// fails, the file holds the old row or the new one.
TEST_F(GlobalAttrsManagerTest, AWriteFailingAnywhereLeavesThePreviousRow) {
    // The known old row that every failed save must leave in place.
    ASSERT_EQ(Sqlite(world, "CREATE TABLE _Globals (CurrentLevel TEXT, TestIntAttr INTEGER);"
                            "INSERT INTO _Globals VALUES ('old', 1);"),
              "");
    // A copy of the world is saved to once, only to count the writes of one whole save without
    // changing the world file.
    const std::string probe = temp.File("probe.db4");
    std::filesystem::copy_file(world, probe);
    // PreviousLevel is a column the old table lacks, so the new row has a different layout from
    // the old one.
    auto fill = [this]() {
        manager->SetString(Attr::CurrentLevel, "new");
        manager->SetInt(Attr::TestIntAttr, 2);
        manager->SetString(Attr::PreviousLevel, "hall");
    };
    ASSERT_TRUE(dbServer->OpenGameDatabase(probe.c_str()));
    fill();
    const int64_t start = Db::Sqlite3Vfs::GetWriteCount();
    ASSERT_TRUE(manager->SaveAttributes());
    // The write counter of the VFS layer, read before and after, gives the number of writes that
    // one save makes.
    const int32_t writes = static_cast<int32_t>(Db::Sqlite3Vfs::GetWriteCount() - start);
    ASSERT_GT(writes, 2);
    dbServer->CloseDatabases();
    // The parent closes the database and empties the manager, so every child starts from that
    // state.
    manager->OnResetGame();

    const char* const query = "SELECT CurrentLevel, TestIntAttr FROM _Globals;";
    int32_t refused = 0;
    // Each n fails a different write of the save; n = writes + 1 names a write that never comes.
    // For example, with 5 writes, n = 1 to 5 must be refused and only n = 6 may succeed.
    for (int32_t n = 1; n <= writes + 1; n++) {
        // Each attempt runs in its own process, so the injected fault and the engine's state after
        // a failure do not carry over; the lambda's 0 or 3 becomes the exit status.
        const int status = TestSupport::RunInChild([&] {
            OpenWorld();
            fill();
            // The fault is armed after the open and fill, so only the save's own writes are
            // counted.
            Db::Sqlite3Vfs::FailNthWrite(n);
            const bool saved = manager->SaveAttributes();
            Db::Sqlite3Vfs::ClearFaults();
            return saved ? 0 : 3;
        });
        ASSERT_NE(status, -1);
        // Only a normal exit with status 0 counts as saved; status 3 or a crash counts as refused.
        const bool saved = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        ASSERT_EQ(Sqlite(world, query), saved ? "new|2" : "old|1") << "write " << n << " of " << writes;
        EXPECT_EQ(Sqlite(world, "PRAGMA integrity_check;"), "ok");
        if (saved) {
            // A save may succeed only when the failing write lies beyond the number of writes that
            // a save makes.
            EXPECT_GT(n, writes) << "the save succeeded although write " << n << " failed";
            // The old table and row are restored, so any further attempt starts from 'old|1'
            // again.
            ASSERT_EQ(Sqlite(world, "DROP TABLE _Globals; CREATE TABLE _Globals (CurrentLevel TEXT, TestIntAttr "
                                    "INTEGER); INSERT INTO _Globals VALUES ('old', 1);"),
                      "");
        } else {
            refused++;
        }
    }
    // Every counted write, when failed, made the save report false.
    EXPECT_EQ(refused, writes);
}

TEST_F(GlobalAttrsManagerTest, AKilledSaveLeavesOneWholeRow) {
    // Generation 0 is stored with its matching name 'level0', so the starting row already passes
    // the check below.
    ASSERT_EQ(Sqlite(world, "CREATE TABLE _Globals (TestIntAttr INTEGER, CurrentLevel TEXT);"
                            "INSERT INTO _Globals VALUES (0, 'level0');"),
              "");
    for (int round = 0; round < 4; round++) {
        // The delays are 30, 70, 110 and 150 ms, so the kill lands at different points of the save
        // loop. Each round starts from whatever row the previous kill left.
        const int status = TestSupport::KillChildAfter(std::chrono::milliseconds(30 + 40 * round), [&] {
            OpenWorld();
            // The child never returns; it saves matching number and name pairs until it is killed.
            for (int32_t generation = 1;; generation++) {
                manager->SetInt(Attr::TestIntAttr, generation);
                manager->SetString(Attr::CurrentLevel, ("level" + std::to_string(generation)).c_str());
                manager->SaveAttributes();
            }
        });
        ASSERT_NE(status, -1);
        // The child must have ended by a signal and not by exiting.
        ASSERT_TRUE(WIFSIGNALED(status));
        // Reopened through the engine, which plays back the hot journal.
        OpenWorld();
        manager->LoadAttributes();
        ASSERT_TRUE(manager->HasAttr(Attr::TestIntAttr)) << "round " << round;
        const int32_t generation = manager->GetAttributes().GetAttr(Attr::TestIntAttr).GetInt();
        // The name must match the stored number, for example 17 and "level17", so the row comes
        // whole from one save and does not mix two.
        EXPECT_EQ(manager->GetString(Attr::CurrentLevel), ("level" + std::to_string(generation)).c_str());
        // The database is closed so that the sqlite3 tool checks the file as the engine left it.
        dbServer->CloseDatabases();
        EXPECT_EQ(Sqlite(world, "SELECT count(*) FROM _Globals;"), "1");
        EXPECT_EQ(Sqlite(world, "PRAGMA integrity_check;"), "ok");
    }
}

}  // namespace
