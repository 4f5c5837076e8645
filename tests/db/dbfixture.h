// Shared set-up of the table, dataset, reader/writer and server tests: an IO server and the
// SQLite database factory on the test's thread, a temporary folder, SQLite files made and
// inspected with the sqlite3 tool, and databases opened as the server opens them.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "db/database.h"
#include "db/sqlite3factory.h"
#include "foundation/util/string.h"
#include "io/ioserver.h"
#include "tests/support/tempdir.h"

namespace DbTest {

/// Runs SQL text through the sqlite3 tool on a file; returns its output (lines joined by
/// "\n", columns by "|"). The tool does not sync the file to disk: a fixture script of a
/// few hundred INSERTs, each its own transaction, would otherwise wait out hundreds of disk
/// flushes, seconds on a machine whose disk is busy; the file's content is the same.
inline std::string Sqlite(const std::string& file, const std::string& sql) {
    const std::string script = file + ".sql";
    {
        std::ofstream out(script);
        out << sql << "\n";
    }
    const std::string commandLine = "sqlite3 -cmd 'PRAGMA synchronous=OFF' '" + file + "' < '" + script + "' 2>&1";
    std::string output;
    FILE* pipe = popen(commandLine.c_str(), "r");
    if (pipe == nullptr) return "popen failed";
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
    pclose(pipe);
    std::remove(script.c_str());
    while (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
}

/// Runs SQL text through the sqlite3 tool, which is killed at its end as a crash would end
/// it: a transaction still open leaves its hot journal beside the file, changes committed
/// in write-ahead-log mode stay in the log. The page cache is kept small, so that changes
/// reach the file before the end.
inline void RunAndKill(const std::string& file, const std::string& sql) {
    const std::string script = file + ".killed.sql";
    {
        std::ofstream out(script);
        out << "PRAGMA cache_size=2;\n" << sql << "\n.shell kill -9 $PPID\n";
    }
    const std::string commandLine = "sqlite3 '" + file + "' < '" + script + "' > /dev/null 2>&1";
    FILE* pipe = popen(commandLine.c_str(), "r");
    if (pipe != nullptr) pclose(pipe);
    std::remove(script.c_str());
}

/// Another process (the sqlite3 tool) that holds an exclusive lock on a database file for
/// as long as this object lives.
class LockHolder {
public:
    explicit LockHolder(const std::string& file) : flag_(file + ".held") {
        std::remove(flag_.c_str());
        const std::string commandLine = "sqlite3 '" + file + "' -cmd 'BEGIN EXCLUSIVE' -cmd 'SELECT count(*) FROM " +
                                        "sqlite_master' -cmd \".shell touch '" + flag_ + "'\" > /dev/null 2>&1";
        pipe_ = popen(commandLine.c_str(), "w");
        // Waits for the holder to say that it has the lock (or to have ended without it).
        for (int i = 0; i < 3000 && pipe_ != nullptr && !std::ifstream(flag_).good(); i++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        held_ = std::ifstream(flag_).good();
    }
    ~LockHolder() {
        if (pipe_ != nullptr) pclose(pipe_);  // end of input: the tool lets go and ends
        std::remove(flag_.c_str());
    }
    bool Held() const { return held_; }

private:
    std::string flag_;
    FILE* pipe_ = nullptr;
    bool held_ = false;
};

class DbFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ioServer_ = IO::IoServer::Create();
        if (!Db::DbFactory::HasInstance()) {
            factory_ = Db::Sqlite3Factory::Create();
        }
    }
    void TearDown() override {
        factory_ = nullptr;
        ioServer_ = nullptr;
    }

    std::string File(const std::string& name) const { return temp_.File(name); }

    /// Opens a file read-write, exclusive, skipping undefined columns (as the server does).
    RefPtr<Db::Database> Open(const std::string& file, bool skipUndefined = true,
                              int32_t mode = Db::Database::ReadWriteMode) {
        RefPtr<Db::Database> database = Db::DbFactory::Instance()->CreateDatabase();
        database->SetURI(IO::URI(String(file.c_str())));
        database->SetAccessMode(mode);
        database->SetExclusive(true);
        database->SetSkipUndefinedColumns(skipUndefined);
        EXPECT_TRUE(database->Open()) << database->GetLastError().AsCharPtr();
        return database;
    }

    TestSupport::TempDir temp_;
    RefPtr<IO::IoServer> ioServer_;
    RefPtr<Db::DbFactory> factory_;
};

}  // namespace DbTest
