// Shared set-up of the table, dataset, reader/writer and server tests: an IO server and the
// SQLite database factory on the test's thread, a temporary folder, SQLite files made and
// inspected with the sqlite3 tool, and databases opened as the server opens them.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "db/database.h"
#include "db/sqlite3factory.h"
#include "foundation/util/string.h"
#include "io/ioserver.h"
#include "tests/support/tempdir.h"

namespace DbTest {

/// Runs SQL text through the sqlite3 tool on a file; returns its output (lines joined by
/// "\n", columns by "|").
inline std::string Sqlite(const std::string& file, const std::string& sql) {
    const std::string script = file + ".sql";
    {
        std::ofstream out(script);
        out << sql << "\n";
    }
    const std::string commandLine = "sqlite3 '" + file + "' < '" + script + "' 2>&1";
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
