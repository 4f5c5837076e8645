// Shared set-up of the game tests over a world database made by the sqlite3 tool: an IO
// server and a DB server on the test's thread, the world file in a temporary folder, and a
// look at that file while the server holds it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "db/dbserver.h"
#include "io/ioserver.h"
#include "tests/db/dbfixture.h"
#include "tests/support/tempdir.h"

namespace GameTest {

class WorldDbTest : public ::testing::Test {
protected:
    /// The servers; the world file is named, not made.
    void SetUp() override {
        world = temp.File("world.db4");
        ioServer = IO::IoServer::Create();
        dbServer = Db::DbServer::Create();
    }
    void TearDown() override {
        dbServer->CloseDatabases();
        dbServer = nullptr;
        ioServer = nullptr;
    }
    /// Runs SQL on the world file through the sqlite3 tool. The server opens the world
    /// exclusively, so it is closed for the look and opened again: rows loaded before are
    /// stale after.
    std::string Inspect(const std::string& sql) {
        const bool open = dbServer->HasGameDatabase();
        if (open) dbServer->CloseGameDatabase();
        const std::string result = DbTest::Sqlite(world, sql);
        if (open) {
            EXPECT_TRUE(dbServer->OpenGameDatabase(world.c_str()));
        }
        return result;
    }

    // In memory: the server syncs the world on every save, and the save tests fail each
    // write of a save in turn; on a busy disk the flushes alone took minutes.
    TestSupport::TempDir temp{TestSupport::MemoryTempParent()};
    std::string world;
    RefPtr<IO::IoServer> ioServer;
    RefPtr<Db::DbServer> dbServer;
};

}  // namespace GameTest
