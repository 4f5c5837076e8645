// SQLite through the engine's VFS (engine streams, engine locks) against SQLite's own unix
// VFS, on the same workloads: a save (one transaction of inserts, synced) and a cold read
// of a whole table by a fresh connection. Both run with the engine's memory methods.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "db/sqlite3vfs.h"
#include "tests/support/tempdir.h"

namespace {

constexpr int RowsPerSave = 1000;

// Argument 0 picks the engine's VFS and any other value picks SQLite's unix VFS. The name also
// labels the result and becomes part of the file name, so each VFS gets its own database file.
const char* VfsName(const benchmark::State& state) { return state.range(0) == 0 ? Db::Sqlite3Vfs::Name : "unix"; }

std::string TempPath(const char* vfs, const char* what) {
    // The folder is looked up once per process, as a function-local static. Paths come out as
    // "<dir>/unix-save.db" or "<dir>/unix-read.db".
    static const std::string dir = TestSupport::RunTempFolder().string();
    return dir + "/" + vfs + "-" + what + ".db";
}

sqlite3* Open(const std::string& path, const char* vfs) {
    // Setup is called before every open, so the engine's VFS is set up before sqlite3_open_v2
    // looks it up by name.
    Db::Sqlite3Vfs::Setup();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs);
    // Both VFSs get the same sync level and a 2000-page cache, so the VFS is the only difference
    // between them.
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL; PRAGMA cache_size=2000", nullptr, nullptr, nullptr);
    return db;
}

void Save(sqlite3* db, int gen) {
    // The DELETE runs inside the transaction, so each save replaces the whole table and the file
    // stays about one save in size. Table t must already exist.
    sqlite3_exec(db, "BEGIN; DELETE FROM t", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    // SQLite makes the 64 random payload bytes itself, so no payload buffer needs binding.
    sqlite3_prepare_v2(db, "INSERT INTO t(gen, name, payload) VALUES(?, ?, randomblob(64))", -1, &insert, nullptr);
    for (int i = 0; i < RowsPerSave; ++i) {
        sqlite3_bind_int(insert, 1, gen);
        sqlite3_bind_text(insert, 2, "an entity name of some length", -1, SQLITE_STATIC);
        sqlite3_step(insert);
        // Reset makes the statement runnable again. Both parameters are bound anew on each pass.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

void BM_SaveTransaction(benchmark::State& state) {
    const char* vfs = VfsName(state);
    const std::string path = TempPath(vfs, "save");
    // Removes a file left by an earlier run, because the CREATE TABLE below has no IF NOT EXISTS.
    unlink(path.c_str());
    sqlite3* db = Open(path, vfs);
    sqlite3_exec(db, "CREATE TABLE t(id INTEGER PRIMARY KEY, gen INTEGER, name TEXT, payload BLOB)", nullptr, nullptr,
                 nullptr);
    int gen = 0;
    // gen starts at 1 and grows by one per iteration.
    for (auto _ : state) Save(db, ++gen);
    sqlite3_close(db);
    state.SetLabel(vfs);
    state.SetItemsProcessed(state.iterations() * RowsPerSave);
}
BENCHMARK(BM_SaveTransaction)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ColdRead(benchmark::State& state) {
    const char* vfs = VfsName(state);
    const std::string path = TempPath(vfs, "read");
    unlink(path.c_str());
    {
        sqlite3* db = Open(path, vfs);
        sqlite3_exec(db, "CREATE TABLE t(id INTEGER PRIMARY KEY, gen INTEGER, name TEXT, payload BLOB)", nullptr,
                     nullptr, nullptr);
        // Each Save empties t, but every pass appends t to keep, so keep ends with 5 × 1000 = 5000
        // rows. "WHERE 0" copies t's columns with no rows, and IF NOT EXISTS limits the creation
        // to the first pass.
        for (int gen = 1; gen <= 5; ++gen) {
            sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS keep AS SELECT * FROM t WHERE 0", nullptr, nullptr, nullptr);
            Save(db, gen);
            sqlite3_exec(db, "INSERT INTO keep SELECT * FROM t", nullptr, nullptr, nullptr);
        }
        sqlite3_close(db);
    }
    // Counts rows over all iterations, so each iteration adds 5000 items.
    int64_t rows = 0;
    for (auto _ : state) {
        // A fresh connection reads every page through the VFS.
        sqlite3* db = Open(path, vfs);
        sqlite3_stmt* query = nullptr;
        sqlite3_prepare_v2(db, "SELECT gen, name, payload FROM keep", -1, &query, nullptr);
        while (sqlite3_step(query) == SQLITE_ROW) {
            // Passing the payload pointer to DoNotOptimize makes SQLite actually load each blob.
            benchmark::DoNotOptimize(sqlite3_column_blob(query, 2));
            ++rows;
        }
        sqlite3_finalize(query);
        sqlite3_close(db);
    }
    state.SetLabel(vfs);
    state.SetItemsProcessed(rows);
}
BENCHMARK(BM_ColdRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
