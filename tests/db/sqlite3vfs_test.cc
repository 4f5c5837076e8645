// SQLite's operating-system layer on real files: file operations, locks against other
// connections and processes, temporary files, memory and mutex methods, and durability
// of committed rows when writes or syncs fail or the writing process is killed, and queries
// whose read fails.
#include "db/sqlite3vfs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "io/ioserver.h"
#include "tests/support/tempdir.h"

namespace {

// Each save writes 200 rows of 300 random bytes, about 60 KB, so one save needs many page writes
// and reads.
constexpr int RowsPerSave = 200;

// Setup registers the file layer under test before any connection opens. Faults are cleared both
// before and after each test.
class Sqlite3VfsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Db::Sqlite3Vfs::Setup();
        Db::Sqlite3Vfs::ClearFaults();
        io_ = IO::IoServer::Create();
        path_ = temp_.File("world.db4");
    }
    void TearDown() override { Db::Sqlite3Vfs::ClearFaults(); }

    static sqlite3* OpenDb(const std::string& path) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // Every connection in these tests runs with synchronous=NORMAL, so the sync and write
        // counts below are measured under that setting.
        Exec(db, "PRAGMA synchronous=NORMAL");
        return db;
    }
    // Returns SQLite's result code; the error message is discarded.
    static int Exec(sqlite3* db, const std::string& sql) {
        return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    static std::string QueryText(sqlite3* db, const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        std::string result = "<error>";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            result = text ? reinterpret_cast<const char*>(text) : "<null>";
        }
        sqlite3_finalize(stmt);
        return result;
    }
    /// A table "s" of the numbers 1 to n, for an INSERT ... SELECT that follows.
    static std::string Series(int n) {
        // Series(3) ends in "WHERE i < 3" and yields 1, 2, 3.
        return "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < " + std::to_string(n) + ") ";
    }
    /// One "save": every row rewritten with generation `gen`, in one transaction. A failed
    /// save is rolled back as the database layer does.
    static bool Save(sqlite3* db, int gen) {
        // The chain stops at the first statement that fails, so a failed DELETE never runs the
        // INSERT or the COMMIT.
        bool ok = Exec(db, "BEGIN") == SQLITE_OK && Exec(db, "DELETE FROM t") == SQLITE_OK &&
                  Exec(db, Series(RowsPerSave) + "INSERT INTO t(gen, payload) SELECT " + std::to_string(gen) +
                               ", randomblob(300) FROM s") == SQLITE_OK &&
                  Exec(db, "COMMIT") == SQLITE_OK;
        // ROLLBACK is sent only while a transaction is still open. SQLite may already have ended
        // it after an I/O error, and a ROLLBACK then would only fail.
        if (!ok && !sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
        return ok;
    }
    /// The generation of a consistent file (every row of one save), else -1.
    static int CheckedGeneration(const std::string& path) {
        // A file counts as consistent only if the integrity check passes, it holds exactly 200
        // rows, and all rows share one gen. A half-written save, or a missing table, gives -1.
        sqlite3* db = OpenDb(path);
        int gen = -1;
        if (QueryText(db, "PRAGMA integrity_check") == "ok" &&
            QueryText(db, "SELECT count(*) FROM t") == std::to_string(RowsPerSave) &&
            QueryText(db, "SELECT count(DISTINCT gen) FROM t") == "1") {
            gen = std::atoi(QueryText(db, "SELECT gen FROM t LIMIT 1").c_str());
        }
        sqlite3_close(db);
        return gen;
    }
    void MakeWorld(int gen) {
        // The old file is removed first, so every world starts from an empty database holding
        // generation gen.
        std::filesystem::remove(path_);
        sqlite3* db = OpenDb(path_);
        ASSERT_EQ(Exec(db, "CREATE TABLE t(id INTEGER PRIMARY KEY, gen INTEGER, payload BLOB)"), SQLITE_OK);
        ASSERT_TRUE(Save(db, gen));
        sqlite3_close(db);
    }

    TestSupport::TempDir temp_;
    RefPtr<IO::IoServer> io_;
    std::string path_;
};

TEST_F(Sqlite3VfsTest, FilesGoThroughTheEngineLayer) {
    sqlite3* db = OpenDb(path_);
    char* vfsName = nullptr;
    // SQLite allocates the returned name, hence the sqlite3_free.
    ASSERT_EQ(sqlite3_file_control(db, "main", SQLITE_FCNTL_VFSNAME, &vfsName), SQLITE_OK);
    EXPECT_STREQ(vfsName, Db::Sqlite3Vfs::Name);
    sqlite3_free(vfsName);

    ASSERT_EQ(Exec(db, "CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT)"), SQLITE_OK);
    ASSERT_EQ(Exec(db, "INSERT INTO t(v) VALUES('one'),('two')"), SQLITE_OK);
    sqlite3_close(db);
    // The file is an ordinary SQLite file: the sqlite3 tool reads it.
    const std::string cmd = "sqlite3 '" + path_ + "' 'SELECT group_concat(v) FROM t' > '" + temp_.File("out.txt") + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string toolOutput;
    std::getline(std::ifstream(temp_.File("out.txt")), toolOutput);
    EXPECT_EQ(toolOutput, "one,two");
    sqlite3* again = OpenDb(path_);
    EXPECT_EQ(QueryText(again, "SELECT group_concat(v) FROM t"), "one,two");
    sqlite3_close(again);
}

TEST_F(Sqlite3VfsTest, ShortReadZeroFillsAndTruncateShrinks) {
    sqlite3* db = OpenDb(path_);
    ASSERT_EQ(Exec(db, "CREATE TABLE t(v BLOB); INSERT INTO t VALUES(randomblob(10000))"), SQLITE_OK);
    sqlite3_file* file = nullptr;
    ASSERT_EQ(sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file), SQLITE_OK);
    sqlite3_int64 size = 0;
    ASSERT_EQ(file->pMethods->xFileSize(file, &size), SQLITE_OK);
    EXPECT_EQ(size, sqlite3_int64(std::filesystem::file_size(path_)));

    char buffer[100];
    std::memset(buffer, 0x55, sizeof(buffer));
    // Only 10 bytes exist past size - 10. The layer must report a short read and zero the other 90
    // bytes, which the 0x55 fill would otherwise expose.
    EXPECT_EQ(file->pMethods->xRead(file, buffer, 100, size - 10), SQLITE_IOERR_SHORT_READ);
    for (int i = 10; i < 100; ++i) ASSERT_EQ(buffer[i], 0) << i;

    ASSERT_EQ(file->pMethods->xTruncate(file, 4096), SQLITE_OK);
    EXPECT_EQ(std::filesystem::file_size(path_), 4096u);
    int lockState = -1;
    ASSERT_EQ(sqlite3_file_control(db, "main", SQLITE_FCNTL_LOCKSTATE, &lockState), SQLITE_OK);
    // After the last statement ended, the connection holds no lock, even after a direct truncate.
    EXPECT_EQ(lockState, SQLITE_LOCK_NONE);
    sqlite3_close(db);
}

// Moves the offset of every descriptor of the process that is open on the file, as a
// forked child sharing those descriptors would; called from SQL between page reads.
void MoveOffsetsOfFile(sqlite3_context* context, int, sqlite3_value**) {
    const std::string* path = static_cast<const std::string*>(sqlite3_user_data(context));
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const auto target = std::filesystem::read_symlink(entry.path(), error);
        if (!error && target == *path) lseek(std::stoi(entry.path().filename().string()), 0, SEEK_SET);
    }
    sqlite3_result_int(context, 1);
}

TEST_F(Sqlite3VfsTest, ReadsAndWritesDoNotDependOnASharedFileOffset) {
    MakeWorld(3);
    sqlite3* db = OpenDb(path_);
    // A page cache of one page makes every row read its page from the file again.
    Exec(db, "PRAGMA cache_size=1");
    // The fixture's path_ is passed as user data; it outlives the connection, which closes inside
    // the test.
    ASSERT_EQ(sqlite3_create_function(db, "move_offsets", 0, SQLITE_UTF8, &path_, MoveOffsetsOfFile, nullptr, nullptr),
              SQLITE_OK);
    // move_offsets() is first in the WHERE, so the offsets move before each row's payload is read.
    // The count is right only if reads take their position from the call and not from the
    // descriptor.
    EXPECT_EQ(QueryText(db, "SELECT count(*) FROM t WHERE move_offsets() AND gen=3 AND length(payload)=300"),
              std::to_string(RowsPerSave));
    ASSERT_EQ(Exec(db, "UPDATE t SET gen=4 WHERE move_offsets()"), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(CheckedGeneration(path_), 4);
}

TEST_F(Sqlite3VfsTest, ANewJournalGetsItsFolderSynced) {
    MakeWorld(1);
    sqlite3* db = OpenDb(path_);
    // Exclusive locking keeps the journal once made: only its first transaction creates it.
    Exec(db, "PRAGMA locking_mode=EXCLUSIVE");
    // The first save under exclusive locking creates the journal and syncs its folder once. The
    // second save reuses the journal, so the count stays at before + 1.
    const int64_t before = Db::Sqlite3Vfs::GetDirectorySyncCount();
    ASSERT_TRUE(Save(db, 2));
    EXPECT_EQ(Db::Sqlite3Vfs::GetDirectorySyncCount(), before + 1);
    ASSERT_TRUE(Save(db, 3));
    EXPECT_EQ(Db::Sqlite3Vfs::GetDirectorySyncCount(), before + 1);
    sqlite3_close(db);
}

TEST_F(Sqlite3VfsTest, SecondConnectionSeesBusy) {
    MakeWorld(1);
    sqlite3* a = OpenDb(path_);
    sqlite3* b = OpenDb(path_);
    // A writer excludes a second writer but not readers.
    ASSERT_EQ(Exec(a, "BEGIN IMMEDIATE"), SQLITE_OK);
    EXPECT_EQ(Exec(b, "BEGIN IMMEDIATE"), SQLITE_BUSY);
    EXPECT_EQ(QueryText(b, "SELECT count(*) FROM t"), std::to_string(RowsPerSave));
    ASSERT_EQ(Exec(a, "DELETE FROM t"), SQLITE_OK);
    // A reader in a transaction keeps the writer from committing until it ends.
    ASSERT_EQ(Exec(b, "BEGIN"), SQLITE_OK);
    EXPECT_EQ(QueryText(b, "SELECT count(*) FROM t"), std::to_string(RowsPerSave));
    // B's open read transaction holds a shared lock, so A's COMMIT is BUSY but A's transaction
    // stays open. The retry after B commits succeeds, and B then sees 0 rows.
    EXPECT_EQ(Exec(a, "COMMIT"), SQLITE_BUSY);
    ASSERT_EQ(Exec(b, "COMMIT"), SQLITE_OK);
    EXPECT_EQ(Exec(a, "COMMIT"), SQLITE_OK);
    EXPECT_EQ(QueryText(b, "SELECT count(*) FROM t"), "0");
    sqlite3_close(a);
    sqlite3_close(b);
}

TEST_F(Sqlite3VfsTest, OtherProcessesRespectTheLocks) {
    MakeWorld(1);
    sqlite3* db = OpenDb(path_);
    // The tool's "database is locked" message goes to /dev/null; only its exit status is checked.
    const std::string insert = "sqlite3 '" + path_ + "' 'INSERT INTO t(gen) VALUES(9)' 2>/dev/null";
    ASSERT_EQ(Exec(db, "BEGIN EXCLUSIVE"), SQLITE_OK);
    EXPECT_NE(std::system(insert.c_str()), 0);  // "database is locked"
    ASSERT_EQ(Exec(db, "COMMIT"), SQLITE_OK);
    EXPECT_EQ(std::system(insert.c_str()), 0);
    EXPECT_EQ(QueryText(db, "SELECT count(*) FROM t WHERE gen=9"), "1");
    sqlite3_close(db);
}

TEST_F(Sqlite3VfsTest, FailedWriteLeavesCommittedRows) {
    MakeWorld(1);
    sqlite3* db = OpenDb(path_);
    const int64_t before = Db::Sqlite3Vfs::GetWriteCount();
    ASSERT_TRUE(Save(db, 2));
    // A clean save is measured first. Each n from 1 up to one past that count is then failed in
    // turn.
    const int writesPerSave = int(Db::Sqlite3Vfs::GetWriteCount() - before);
    sqlite3_close(db);
    ASSERT_GT(writesPerSave, 5);

    for (bool persistent : {false, true}) {
        for (int n = 1; n <= writesPerSave + 1; ++n) {
            SCOPED_TRACE(testing::Message() << "write " << n << (persistent ? " and later" : ""));
            MakeWorld(1);
            sqlite3* world = OpenDb(path_);
            Db::Sqlite3Vfs::FailNthWrite(n, persistent);
            const bool saved = Save(world, 2);
            Db::Sqlite3Vfs::ClearFaults();
            sqlite3_close(world);
            // Whatever write fails, the file holds either all of generation 1 or all of generation
            // 2. Failing any write that a save needs must fail that save; n = writesPerSave + 1
            // lies past the last write, so that save may succeed.
            EXPECT_EQ(CheckedGeneration(path_), saved ? 2 : 1);
            if (n <= writesPerSave) {
                EXPECT_FALSE(saved);
            }
        }
    }
}

TEST_F(Sqlite3VfsTest, FailedSyncLeavesCommittedRows) {
    MakeWorld(1);
    // One world serves both runs, since each failed save must leave generation 1 in place.
    for (int n = 1; n <= 2; ++n) {
        sqlite3* db = OpenDb(path_);
        Db::Sqlite3Vfs::FailNthSync(n);
        EXPECT_FALSE(Save(db, 2));
        Db::Sqlite3Vfs::ClearFaults();
        sqlite3_close(db);
        EXPECT_EQ(CheckedGeneration(path_), 1);
    }
}

// The read fault: the nth read fails alone, or with every later one; switched off by n=0
// and by ClearFaults. A fresh connection reads the file from its first page.
TEST_F(Sqlite3VfsTest, FailedReadFailsTheQueryThatMadeIt) {
    MakeWorld(1);
    const std::string count = "SELECT count(*) FROM t";
    // Opens a fresh connection, arms the fault, and runs the count twice. It returns both answers
    // joined by a comma, along with the number of reads made.
    const auto reads = [&](const std::function<void()>& arm) {
        sqlite3* db = OpenDb(path_);
        arm();
        const int64_t before = Db::Sqlite3Vfs::GetReadCount();
        const std::string first = QueryText(db, count);
        const std::string second = QueryText(db, count);
        const int64_t made = Db::Sqlite3Vfs::GetReadCount() - before;
        Db::Sqlite3Vfs::ClearFaults();
        sqlite3_close(db);
        return std::make_pair(first + "," + second, made);
    };
    const std::pair<std::string, int64_t> cleanRun = reads([] {});
    const std::string clean = cleanRun.first;
    const int32_t cleanReads = int32_t(cleanRun.second);
    ASSERT_EQ(clean, std::to_string(RowsPerSave) + "," + std::to_string(RowsPerSave));
    ASSERT_GT(cleanReads, 2);
    // A one-time fault fails only the first query; a persistent one fails both. Arming with n=0
    // disarms, and n = cleanReads + 1 lies past the last read, so the answers match the clean run.
    EXPECT_EQ(reads([] { Db::Sqlite3Vfs::FailNthRead(1); }).first, "<error>," + std::to_string(RowsPerSave));
    EXPECT_EQ(reads([] { Db::Sqlite3Vfs::FailNthRead(1, true); }).first, "<error>,<error>");
    EXPECT_EQ(reads([] { Db::Sqlite3Vfs::FailNthRead(1, true); Db::Sqlite3Vfs::FailNthRead(0); }).first, clean);
    EXPECT_EQ(reads([&] { Db::Sqlite3Vfs::FailNthRead(cleanReads + 1); }).first, clean);
}

TEST_F(Sqlite3VfsTest, KilledWriterLeavesConsistentRows) {
    MakeWorld(1);
    for (int delayMs : {30, 120, 400}) {
        // The child opens its own connection after the fork and saves new generations without end,
        // until the parent kills it at 30, 120 and 400 ms.
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            sqlite3* db = OpenDb(path_);
            for (int gen = 2;; ++gen) Save(db, gen);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // WIFSIGNALED confirms the child died from the kill and not by exiting.
        ASSERT_TRUE(WIFSIGNALED(status));
        // The next open rolls an interrupted save back from its journal.
        EXPECT_GE(CheckedGeneration(path_), 1) << "after " << delayMs << " ms";
    }
}

TEST_F(Sqlite3VfsTest, TemporaryFilesLeaveNothingBehind) {
    const std::string tempDir = temp_.File("tmp");
    std::filesystem::create_directory(tempDir);
    const char* oldTmp = getenv("TMPDIR");
    const std::string savedTmp = oldTmp ? oldTmp : "";
    // TMPDIR points at an empty folder, so any temporary file left there would show. The old value
    // is restored at the end of the test.
    setenv("TMPDIR", tempDir.c_str(), 1);
    sqlite3* db = OpenDb(path_);
    ASSERT_EQ(Exec(db, "PRAGMA temp_store=FILE"), SQLITE_OK);
    ASSERT_EQ(Exec(db, "CREATE TEMP TABLE scratch(v BLOB)"), SQLITE_OK);
    // With temp_store=FILE, 500 rows of 1000 bytes put the temporary table in a file, yet the
    // folder stays empty while it is in use.
    ASSERT_EQ(Exec(db, Series(500) + "INSERT INTO scratch SELECT randomblob(1000) FROM s"), SQLITE_OK);
    EXPECT_EQ(QueryText(db, "SELECT count(*) FROM scratch"), "500");
    EXPECT_TRUE(std::filesystem::is_empty(tempDir));  // removed as soon as opened
    sqlite3_close(db);
    EXPECT_TRUE(std::filesystem::is_empty(tempDir));
    if (oldTmp) {
        setenv("TMPDIR", savedTmp.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
}

TEST_F(Sqlite3VfsTest, MemoryTimeAndMutexMethods) {
    void* block = sqlite3_malloc(100);
    // A request for 100 bytes is recorded as 104. A realloc to 1000 is recorded as exactly 1000.
    EXPECT_EQ(sqlite3_msize(block), 104u);  // the recorded size of the rounded request
    block = sqlite3_realloc(block, 1000);
    EXPECT_EQ(sqlite3_msize(block), 1000u);
    sqlite3_free(block);

    sqlite3* db = OpenDb(":memory:");
    const double julian = std::atof(QueryText(db, "SELECT julianday('now')").c_str());
    // 2440587.5 is the Julian day of the Unix epoch, so the difference times 86400 gives Unix
    // seconds, which must be within 2 s of time().
    EXPECT_NEAR((julian - 2440587.5) * 86400.0, double(std::time(nullptr)), 2.0);
    EXPECT_EQ(QueryText(db, "SELECT julianday('2000-01-01 12:00:00')"), "2451545.0");
    sqlite3_close(db);

    sqlite3_mutex* mutex = sqlite3_mutex_alloc(SQLITE_MUTEX_RECURSIVE);
    sqlite3_mutex_enter(mutex);
    EXPECT_EQ(sqlite3_mutex_try(mutex), SQLITE_OK);  // recursive entry by the owner
    int otherResult = -1;
    // Another thread's try fails with BUSY while the owner holds the mutex. Two leaves then undo
    // the two entries, and the second thread's enter and leave return, so the mutex was really
    // released.
    std::thread([&] { otherResult = sqlite3_mutex_try(mutex); }).join();
    EXPECT_EQ(otherResult, SQLITE_BUSY);
    sqlite3_mutex_leave(mutex);
    sqlite3_mutex_leave(mutex);
    std::thread([&] {
        sqlite3_mutex_enter(mutex);
        sqlite3_mutex_leave(mutex);
    }).join();
    sqlite3_mutex_free(mutex);
}

}  // namespace
