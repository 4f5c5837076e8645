// Db::Sqlite3Vfs: the engine's operating-system layer under SQLite. Registers a VFS
// ("vantris", the default) whose files are engine streams created by the IO server, and
// routes SQLite's memory to the Default Heap and its mutexes to engine critical sections.
// Setup runs once per process before the first connection (the database layer calls it).
#pragma once

#include <cstdint>

struct sqlite3_vfs;

namespace Db {

class Sqlite3Vfs {
public:
    /// Name under which the VFS is registered.
    static constexpr const char* Name = "vantris";

    /// Configures SQLite's memory and mutex methods, initialises the library and registers
    /// the VFS as the default. Runs once; later calls do nothing. Returns the VFS.
    static sqlite3_vfs* Setup();

    // Fault injection for tests: the `n`th write (or sync) from now on fails with an I/O
    // error (n >= 1; 0 switches the fault off). With `persistent` set every later write
    // (or sync) fails too, as on a failed disk; with `diskFull` a write fails as on a full
    // disk (SQLITE_FULL) instead.
    static void FailNthWrite(int32_t n, bool persistent = false, bool diskFull = false);
    // While set, every write to a database file itself fails with an I/O error (EPERM), as
    // when the file is made immutable or its disk turns read-only under the game; journals
    // are still written, so a commit fails half-way and leaves a journal to play back.
    static void RefuseDatabaseFileWrites(bool refuse);
    static void FailNthSync(int32_t n, bool persistent = false);
    // The `n`th read (of any file) from now on fails with an I/O error (n >= 1; 0 switches
    // the fault off); with `persistent` every later read fails too, as on a failing disk.
    static void FailNthRead(int32_t n, bool persistent = false);
    static void ClearFaults();
    /// Writes (syncs) that reached the VFS since the process started.
    static int64_t GetWriteCount();
    static int64_t GetSyncCount();
    /// Reads that reached the VFS since the process started.
    static int64_t GetReadCount();
    /// Folder syncs (after a journal was created or a file deleted) since the process started.
    static int64_t GetDirectorySyncCount();
};

}  // namespace Db
