// SQLite's operating-system layer over the engine.
//
//   memory methods   SQLite's allocations on the Default Heap, each block recording its size
//   mutex methods    engine critical sections (static ones never destroyed)
//   file methods     the file is opened as an engine stream of the IO server; reads and
//                    writes are positioned (pread/pwrite), and locking, truncation and sync
//                    go through a descriptor of the same file
//   VFS methods      open, delete, access, names, randomness, sleep, time, last error
//   fault hooks      make the Nth write, sync or read fail (tests)
//
// Locks are real: open-file-description locks (F_OFD_SETLK) on the byte ranges every SQLite
// process uses, so a second connection, in this process or another (the sqlite3 tool too),
// sees SQLITE_BUSY instead of writing into a file another writer holds. Streams have no
// way to lock, shrink, report a failed sync or read at an offset without moving a file
// position that a forked child would share, which is why each file keeps that descriptor.
#include "db/sqlite3vfs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>

#include "foundation/core/debug.h"
#include "foundation/memory/memory.h"
#include "foundation/threading/criticalsection.h"
#include "io/filestream.h"
#include "io/ioserver.h"
#include "io/uri.h"
#include "io/win360fswrapper.h"
#include "platform/kernelthread.h"

namespace Db {
namespace {

// --- Memory -------------------------------------------------------------------------------

// Every block starts with a 16-byte header holding its size, so SQLite's size query (which
// its memory accounting relies on) has an exact answer and the payload stays 16-aligned.
constexpr size_t MemHeader = 16;

void* MemMalloc(int size) {
    if (size <= 0) return nullptr;
    auto* raw = static_cast<char*>(Memory::Alloc(Memory::DefaultHeap, size_t(size) + MemHeader));
    *reinterpret_cast<int64_t*>(raw) = size;
    return raw + MemHeader;
}

void MemFree(void* block) {
    if (!block) return;
    Memory::Free(Memory::DefaultHeap, static_cast<char*>(block) - MemHeader);
}

void* MemRealloc(void* block, int size) {
    if (!block) return MemMalloc(size);
    if (size <= 0) {
        MemFree(block);
        return nullptr;
    }
    auto* raw = static_cast<char*>(
        Memory::Realloc(Memory::DefaultHeap, static_cast<char*>(block) - MemHeader, size_t(size) + MemHeader));
    *reinterpret_cast<int64_t*>(raw) = size;
    return raw + MemHeader;
}

int MemSize(void* block) {
    return block ? int(*reinterpret_cast<const int64_t*>(static_cast<char*>(block) - MemHeader)) : 0;
}

int MemRoundup(int size) { return (size + 7) & ~7; }
int MemInit(void*) { return SQLITE_OK; }
void MemShutdown(void*) {}

const sqlite3_mem_methods memMethods = {MemMalloc, MemFree,   MemRealloc, MemSize,
                                        MemRoundup, MemInit, MemShutdown, nullptr};

// --- Mutexes ------------------------------------------------------------------------------

struct EngineMutex {
    Threading::CriticalSection lock;
    bool isStatic = false;
};

// SQLite's static mutexes (ids 2 to 11) outlive every static destructor: SQLite may still
// take them while the process ends, so they live in a buffer that is never destroyed.
constexpr int NumStaticMutexes = SQLITE_MUTEX_STATIC_VFS3 + 1;
alignas(EngineMutex) unsigned char staticMutexStorage[NumStaticMutexes][sizeof(EngineMutex)];
EngineMutex* staticMutexes[NumStaticMutexes];

int MutexInit() {
    if (!staticMutexes[SQLITE_MUTEX_STATIC_MAIN]) {
        for (int i = SQLITE_MUTEX_STATIC_MAIN; i < NumStaticMutexes; ++i) {
            staticMutexes[i] = ::new (staticMutexStorage[i]) EngineMutex;
            staticMutexes[i]->isStatic = true;
        }
    }
    return SQLITE_OK;
}

int MutexEnd() { return SQLITE_OK; }

sqlite3_mutex* MutexAlloc(int type) {
    EngineMutex* mutex = nullptr;
    if (type == SQLITE_MUTEX_FAST || type == SQLITE_MUTEX_RECURSIVE) {
        mutex = ::new (Memory::Alloc(Memory::DefaultHeap, sizeof(EngineMutex))) EngineMutex;
    } else if (type >= SQLITE_MUTEX_STATIC_MAIN && type < NumStaticMutexes) {
        mutex = staticMutexes[type];
    }
    return reinterpret_cast<sqlite3_mutex*>(mutex);
}

void MutexFree(sqlite3_mutex* handle) {
    auto* mutex = reinterpret_cast<EngineMutex*>(handle);
    if (!mutex || mutex->isStatic) return;
    mutex->~EngineMutex();
    Memory::Free(Memory::DefaultHeap, mutex);
}

void MutexEnter(sqlite3_mutex* handle) { reinterpret_cast<EngineMutex*>(handle)->lock.Enter(); }

// The engine lock has no try-enter; SQLite uses try only as an optimisation and accepts
// SQLITE_BUSY, except that a thread already holding a recursive lock may enter again.
int MutexTry(sqlite3_mutex* handle) {
    auto* mutex = reinterpret_cast<EngineMutex*>(handle);
    if (mutex->lock.GetOwner() == Platform::CurrentKernelThreadId()) {
        mutex->lock.Enter();
        return SQLITE_OK;
    }
    return SQLITE_BUSY;
}

void MutexLeave(sqlite3_mutex* handle) { reinterpret_cast<EngineMutex*>(handle)->lock.Leave(); }

int MutexHeld(sqlite3_mutex* handle) {
    return !handle || reinterpret_cast<EngineMutex*>(handle)->lock.GetOwner() == Platform::CurrentKernelThreadId();
}

int MutexNotheld(sqlite3_mutex* handle) {
    return !handle || reinterpret_cast<EngineMutex*>(handle)->lock.GetOwner() != Platform::CurrentKernelThreadId();
}

const sqlite3_mutex_methods mutexMethods = {MutexInit,  MutexEnd,   MutexAlloc, MutexFree, MutexEnter,
                                            MutexTry,   MutexLeave, MutexHeld,  MutexNotheld};

// --- Fault injection ----------------------------------------------------------------------

struct Fault {
    std::atomic<int64_t> count{0};
    std::atomic<int64_t> failAt{0};  // 0: off
    std::atomic<bool> persistent{false};
    std::atomic<bool> diskFull{false};

    void Arm(int32_t n, bool isPersistent, bool isDiskFull = false) {
        persistent = isPersistent;
        diskFull = isDiskFull;
        failAt = n > 0 ? count.load() + n : 0;
    }
    /// Counts one operation; true when it is to fail.
    bool Hit() {
        const int64_t n = ++count;
        const int64_t at = failAt.load();
        return at != 0 && (n == at || (n > at && persistent.load()));
    }
};

Fault writeFault;
Fault syncFault;
Fault readFault;

// Writes to database files (not journals) refused, as by a file made immutable.
std::atomic<bool> databaseFileWritesRefused{false};

// --- Files --------------------------------------------------------------------------------

// Byte ranges of SQLite's locking protocol; the same offsets in every process.
constexpr off_t PendingByte = 0x40000000;
constexpr off_t ReservedByte = PendingByte + 1;
constexpr off_t SharedFirst = PendingByte + 2;
constexpr off_t SharedSize = 510;

thread_local int lastErrno = 0;

struct VfsFile {
    sqlite3_file base;   // first: SQLite addresses the record through it
    IO::Stream* stream;  // one counted reference
    int lockFd;          // -1 when the file is not on disk (its locks then stay in-process)
    int lockLevel;       // SQLITE_LOCK_NONE .. SQLITE_LOCK_EXCLUSIVE
    bool syncDirectory;  // a journal just created: its folder is synced with its first sync
    const char* name;    // SQLite's name of a journal (valid until close), else null
    bool mainDatabase;   // a database file itself, not a journal or temporary file
};

std::atomic<int64_t> directorySyncs{0};

IO::URI UriOfName(const char* name) {
    // Built by hand rather than parsed: SQLite's names are local paths already, and a ":"
    // inside one must not be taken for a scheme or an assign.
    IO::URI uri;
    uri.SetScheme("file");
    uri.SetLocalPath(name);
    return uri;
}

bool FileExistsAt(const char* name) {
    if (IO::IoServer::HasInstance()) return IO::IoServer::Instance()->FileExists(UriOfName(name));
    return Win360FSWrapper::FileExists(name);
}

bool DeleteFileAt(const char* name) {
    if (IO::IoServer::HasInstance()) return IO::IoServer::Instance()->DeleteFile(UriOfName(name));
    return Win360FSWrapper::DeleteFile(name);
}

RefPtr<IO::Stream> CreateStreamFor(const char* name) {
    const IO::URI uri = UriOfName(name);
    RefPtr<IO::Stream> stream;
    if (IO::IoServer::HasInstance()) {
        stream = IO::IoServer::Instance()->CreateStream(uri);
    } else {
        stream = IO::FileStream::Create();
    }
    if (stream) stream->SetURI(uri);
    return stream;
}

int SetLock(int fd, short type, off_t start, off_t length) {
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    int rc;
    do {
        rc = fcntl(fd, F_OFD_SETLK, &lock);
    } while (rc < 0 && errno == EINTR);
    return rc;
}

int LockFailure(int error, int ioCode) {
    if (error == EAGAIN || error == EACCES) return SQLITE_BUSY;
    lastErrno = error;
    return ioCode;
}

/// fdatasync of the folder that holds the file, so that a name just created or removed
/// there survives a power loss.
void SyncDirectoryOf(const char* name) {
    String dir = String(name).ExtractDirName();
    if (dir.IsEmpty()) dir = ".";
    const int fd = open(dir.AsCharPtr(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fdatasync(fd);
        close(fd);
        ++directorySyncs;
    }
}

int FileClose(sqlite3_file* file) {
    auto* f = reinterpret_cast<VfsFile*>(file);
    if (f->stream) {
        f->stream->Close();
        f->stream->Release();
        f->stream = nullptr;
    }
    if (f->lockFd >= 0) {
        close(f->lockFd);  // also drops this file's locks
        f->lockFd = -1;
    }
    f->lockLevel = SQLITE_LOCK_NONE;
    return SQLITE_OK;
}

/// Reads at the offset: positioned on the descriptor, so no file position is shared with
/// anyone (a forked child inherits the stream's); through the stream only when the file
/// has no descriptor. Returns the bytes read, -1 on an error.
int64_t ReadAt(VfsFile* f, void* buffer, int64_t amount, int64_t offset) {
    if (f->lockFd < 0) {
        f->stream->Seek(IO::Stream::Offset(offset), IO::Stream::Begin);
        return f->stream->Read(buffer, IO::Stream::Size(amount));
    }
    int64_t done = 0;
    while (done < amount) {
        const ssize_t n = pread(f->lockFd, static_cast<char*>(buffer) + done, size_t(amount - done), off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return done > 0 ? done : -1;
        if (n == 0) break;
        done += n;
    }
    return done;
}

bool WriteAt(VfsFile* f, const void* buffer, int64_t amount, int64_t offset) {
    if (f->lockFd < 0) {
        f->stream->Seek(IO::Stream::Offset(offset), IO::Stream::Begin);
        return f->stream->Write(buffer, IO::Stream::Size(amount));
    }
    int64_t done = 0;
    while (done < amount) {
        const ssize_t n =
            pwrite(f->lockFd, static_cast<const char*>(buffer) + done, size_t(amount - done), off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
}

int FileRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    auto* f = reinterpret_cast<VfsFile*>(file);
    if (readFault.Hit()) {
        lastErrno = EIO;
        return SQLITE_IOERR_READ;
    }
    int got = 0;
    // Streams address 31 bits; nothing is ever written beyond that (see FileWrite).
    if (offset >= 0 && offset < INT32_MAX) {
        const int64_t room = int64_t(INT32_MAX) - offset;
        const int want = amount < room ? amount : int(room);
        const int64_t n = ReadAt(f, buffer, want, offset);
        if (n < 0) {
            lastErrno = errno;
            return SQLITE_IOERR_READ;
        }
        got = int(n);
    }
    if (got < amount) {
        // SQLite requires the missing part zeroed on a short read.
        std::memset(static_cast<char*>(buffer) + got, 0, size_t(amount - got));
        return SQLITE_IOERR_SHORT_READ;
    }
    return SQLITE_OK;
}

int FileWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    auto* f = reinterpret_cast<VfsFile*>(file);
    if (writeFault.Hit()) {
        lastErrno = writeFault.diskFull ? ENOSPC : EIO;
        return writeFault.diskFull ? SQLITE_FULL : SQLITE_IOERR_WRITE;
    }
    if (f->mainDatabase && databaseFileWritesRefused.load()) {
        lastErrno = EPERM;
        return SQLITE_IOERR_WRITE;
    }
    // Cutting the offset to 32 bits would overwrite the start of the file: refuse instead.
    if (offset < 0 || offset + amount > INT32_MAX) return SQLITE_FULL;
    if (!WriteAt(f, buffer, amount, offset)) {
        const int error = errno;
        lastErrno = error;
        return error == ENOSPC ? SQLITE_FULL : SQLITE_IOERR_WRITE;
    }
    return SQLITE_OK;
}

int FileTruncate(sqlite3_file* file, sqlite3_int64 size) {
    auto* f = reinterpret_cast<VfsFile*>(file);
    if (f->lockFd < 0) return SQLITE_OK;  // not on disk: nothing can shrink it
    int rc;
    do {
        rc = ftruncate(f->lockFd, off_t(size));
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) {
        lastErrno = errno;
        return SQLITE_IOERR_TRUNCATE;
    }
    return SQLITE_OK;
}

int FileSync(sqlite3_file* file, int flags) {
    auto* f = reinterpret_cast<VfsFile*>(file);
    if (syncFault.Hit()) {
        lastErrno = EIO;
        return SQLITE_IOERR_FSYNC;
    }
    if (f->lockFd < 0) {
        f->stream->Flush();
        return SQLITE_OK;
    }
    // On the descriptor, unlike the stream's Flush, a failed sync reaches SQLite, which
    // must then not report the transaction committed.
    const int rc = (flags & SQLITE_SYNC_DATAONLY) ? fdatasync(f->lockFd) : fsync(f->lockFd);
    if (rc < 0) {
        lastErrno = errno;
        return SQLITE_IOERR_FSYNC;
    }
    if (f->syncDirectory) {
        // The journal's name must be on disk before the pages it protects are overwritten;
        // otherwise a power loss could leave no journal to roll the file back from.
        SyncDirectoryOf(f->name);
        f->syncDirectory = false;
    }
    return SQLITE_OK;
}

int FileSize(sqlite3_file* file, sqlite3_int64* size) {
    auto* f = reinterpret_cast<VfsFile*>(file);
    *size = sqlite3_int64(uint32_t(f->stream->GetSize()));
    return SQLITE_OK;
}

int FileLock(sqlite3_file* file, int level) {
    auto* f = reinterpret_cast<VfsFile*>(file);
    if (f->lockLevel >= level) return SQLITE_OK;
    if (f->lockFd < 0) {
        f->lockLevel = level;
        return SQLITE_OK;
    }
    const int fd = f->lockFd;
    if (level == SQLITE_LOCK_SHARED) {
        // A read lock on the pending byte fails while a writer waits for its exclusive
        // lock, so new readers cannot starve it.
        if (SetLock(fd, F_RDLCK, PendingByte, 1) < 0) return LockFailure(errno, SQLITE_IOERR_LOCK);
        const int rc = SetLock(fd, F_RDLCK, SharedFirst, SharedSize);
        const int error = errno;
        SetLock(fd, F_UNLCK, PendingByte, 1);
        if (rc < 0) return LockFailure(error, SQLITE_IOERR_LOCK);
        f->lockLevel = SQLITE_LOCK_SHARED;
        return SQLITE_OK;
    }
    if (level == SQLITE_LOCK_RESERVED) {
        if (SetLock(fd, F_WRLCK, ReservedByte, 1) < 0) return LockFailure(errno, SQLITE_IOERR_LOCK);
        f->lockLevel = SQLITE_LOCK_RESERVED;
        return SQLITE_OK;
    }
    // Pending, then exclusive: the pending lock stays when the readers have not left yet,
    // and the next attempt continues from there.
    if (f->lockLevel < SQLITE_LOCK_PENDING) {
        if (SetLock(fd, F_WRLCK, PendingByte, 1) < 0) return LockFailure(errno, SQLITE_IOERR_LOCK);
        f->lockLevel = SQLITE_LOCK_PENDING;
    }
    if (level == SQLITE_LOCK_EXCLUSIVE) {
        if (SetLock(fd, F_WRLCK, SharedFirst, SharedSize) < 0) return LockFailure(errno, SQLITE_IOERR_LOCK);
        f->lockLevel = SQLITE_LOCK_EXCLUSIVE;
    }
    return SQLITE_OK;
}

int FileUnlock(sqlite3_file* file, int level) {
    auto* f = reinterpret_cast<VfsFile*>(file);
    if (f->lockLevel <= level) return SQLITE_OK;
    if (f->lockFd >= 0) {
        const int fd = f->lockFd;
        if (f->lockLevel > SQLITE_LOCK_SHARED) {
            if (level == SQLITE_LOCK_SHARED && SetLock(fd, F_RDLCK, SharedFirst, SharedSize) < 0) {
                lastErrno = errno;
                return SQLITE_IOERR_RDLOCK;
            }
            SetLock(fd, F_UNLCK, PendingByte, 2);  // pending and reserved bytes
        }
        if (level == SQLITE_LOCK_NONE && SetLock(fd, F_UNLCK, SharedFirst, SharedSize) < 0) {
            lastErrno = errno;
            return SQLITE_IOERR_UNLOCK;
        }
    }
    f->lockLevel = level;
    return SQLITE_OK;
}

int FileCheckReservedLock(sqlite3_file* file, int* result) {
    auto* f = reinterpret_cast<VfsFile*>(file);
    if (f->lockLevel >= SQLITE_LOCK_RESERVED) {
        *result = 1;
        return SQLITE_OK;
    }
    *result = 0;
    if (f->lockFd >= 0) {
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = ReservedByte;
        lock.l_len = 1;
        if (fcntl(f->lockFd, F_OFD_GETLK, &lock) < 0) {
            lastErrno = errno;
            return SQLITE_IOERR_CHECKRESERVEDLOCK;
        }
        *result = lock.l_type != F_UNLCK;
    }
    return SQLITE_OK;
}

int FileControl(sqlite3_file* file, int op, void* arg) {
    auto* f = reinterpret_cast<VfsFile*>(file);
    switch (op) {
        case SQLITE_FCNTL_LOCKSTATE:
            *static_cast<int*>(arg) = f->lockLevel;
            return SQLITE_OK;
        case SQLITE_FCNTL_VFSNAME:
            *static_cast<char**>(arg) = sqlite3_mprintf("%s", Sqlite3Vfs::Name);
            return SQLITE_OK;
        default:
            return SQLITE_NOTFOUND;
    }
}

int FileSectorSize(sqlite3_file*) { return 4096; }

int FileDeviceCharacteristics(sqlite3_file*) { return SQLITE_IOCAP_POWERSAFE_OVERWRITE; }

const sqlite3_io_methods ioMethods = {
    1,  // no shared memory (no WAL) and no memory mapping
    FileClose,  FileRead,     FileWrite,       FileTruncate,          FileSync,
    FileSize,   FileLock,     FileUnlock,      FileCheckReservedLock, FileControl,
    FileSectorSize, FileDeviceCharacteristics,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// --- VFS ----------------------------------------------------------------------------------

constexpr int MaxPathname = 1024;
const char tempAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

bool MakeTempName(char* buffer, size_t size) {
    IO::URI dir(Win360FSWrapper::GetTempDirectory());
    String dirPath = dir.LocalPath();
    dirPath.TrimRight("/");
    if (dirPath.IsEmpty()) dirPath = "/tmp";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[15];
        sqlite3_randomness(int(sizeof(random)), random);
        char suffix[sizeof(random) + 1];
        for (size_t i = 0; i < sizeof(random); ++i) suffix[i] = tempAlphabet[random[i] % 62];
        suffix[sizeof(random)] = 0;
        const int n = snprintf(buffer, size, "%s/etilqs_%s", dirPath.AsCharPtr(), suffix);
        if (n <= 0 || size_t(n) >= size) return false;
        if (!FileExistsAt(buffer)) return true;
    }
    return false;
}

int VfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* f = reinterpret_cast<VfsFile*>(file);
    std::memset(f, 0, sizeof(*f));  // pMethods stays null unless the open succeeds
    f->lockFd = -1;

    char tempName[MaxPathname + 1];
    if (!name) {
        if (!MakeTempName(tempName, sizeof(tempName))) return SQLITE_IOERR_GETTEMPPATH;
        name = tempName;
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_DELETEONCLOSE;
    }
    const bool readWrite = (flags & SQLITE_OPEN_READWRITE) != 0;
    const bool exclusive = (flags & SQLITE_OPEN_EXCLUSIVE) != 0;
    const bool exists = FileExistsAt(name);
    if (!exists && !(readWrite && (flags & SQLITE_OPEN_CREATE))) return SQLITE_CANTOPEN;
    // Only regular files: a FIFO would block the first read for ever, a device is no
    // database.
    struct stat info;
    if (exists && stat(name, &info) == 0 && !S_ISREG(info.st_mode)) {
        lastErrno = EINVAL;
        return SQLITE_CANTOPEN;
    }
    if (exists && exclusive) return SQLITE_CANTOPEN;

    RefPtr<IO::Stream> stream = CreateStreamFor(name);
    if (!stream) return SQLITE_CANTOPEN;
    stream->SetAccessPattern(IO::Stream::Random);
    bool readOnly = !readWrite;
    bool opened = false;
    if (readWrite) {
        stream->SetAccessMode(IO::Stream::ReadWriteAccess);
        const int attempts = exclusive ? 3 : 1;
        for (int i = 0; i < attempts && !opened; ++i) {
            if (i > 0) ::Sleep(0.1);
            opened = stream->Open();
        }
        if (!opened && exists && !exclusive) {
            // A file that is read-only on disk still opens; SQLite learns it is read-only.
            stream->SetAccessMode(IO::Stream::ReadAccess);
            opened = stream->Open();
            readOnly = opened;
        }
    } else {
        stream->SetAccessMode(IO::Stream::ReadAccess);
        opened = stream->Open();
    }
    if (!opened) {
        lastErrno = errno;
        return SQLITE_CANTOPEN;
    }

    f->lockFd = open(name, (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    // As SQLite's own unix layer does: a journal that this open created gets its folder
    // synced at its first sync.
    if (!exists && (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL | SQLITE_OPEN_WAL))) {
        f->syncDirectory = true;
        f->name = name;
    }
    if (flags & SQLITE_OPEN_DELETEONCLOSE) {
        // Removed at once: the open descriptors keep the data until the file is closed, and
        // nothing stays behind even when the process is killed.
        DeleteFileAt(name);
    }
    f->mainDatabase = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    f->stream = stream.Get();
    f->stream->AddRef();
    f->base.pMethods = &ioMethods;
    if (outFlags) {
        *outFlags = readOnly ? ((flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY)
                             : flags;
    }
    return SQLITE_OK;
}


int VfsDelete(sqlite3_vfs*, const char* name, int syncDir) {
    if (!FileExistsAt(name)) return SQLITE_IOERR_DELETE_NOENT;
    // Up to four attempts 100 ms apart, for a holder that lets go of the file shortly.
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (attempt > 0) ::Sleep(0.1);
        if (DeleteFileAt(name) || !FileExistsAt(name)) {
            if (syncDir) SyncDirectoryOf(name);
            return SQLITE_OK;
        }
    }
    lastErrno = errno;
    return SQLITE_IOERR_DELETE;
}

int VfsAccess(sqlite3_vfs*, const char* name, int flags, int* result) {
    if (!name) {
        *result = 0;
        return SQLITE_OK;
    }
    if (flags == SQLITE_ACCESS_READWRITE) {
        *result = access(name, R_OK | W_OK) == 0;
    } else {
        *result = FileExistsAt(name) || Win360FSWrapper::DirectoryExists(name);
    }
    return SQLITE_OK;
}

int VfsFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    // Unchanged: the engine hands SQLite paths that are already complete.
    const size_t length = std::strlen(name);
    if (length + 1 > size_t(size)) return SQLITE_CANTOPEN;
    std::memcpy(out, name, length + 1);
    return SQLITE_OK;
}

// Extensions cannot be loaded.
void* VfsDlOpen(sqlite3_vfs*, const char*) { return nullptr; }
void VfsDlError(sqlite3_vfs*, int size, char* out) {
    if (size > 0) snprintf(out, size_t(size), "extensions cannot be loaded");
}
void (*VfsDlSym(sqlite3_vfs*, void*, const char*))(void) { return nullptr; }
void VfsDlClose(sqlite3_vfs*, void*) {}

int VfsRandomness(sqlite3_vfs*, int size, char* out) {
    std::memset(out, 0, size_t(size));
    // The current time first, then whatever the kernel's generator gives.
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const size_t timeBytes = sizeof(now) < size_t(size) ? sizeof(now) : size_t(size);
    std::memcpy(out, &now, timeBytes);
    if (size_t(size) > timeBytes) {
        const ssize_t got = getrandom(out + timeBytes, size_t(size) - timeBytes, GRND_NONBLOCK);
        (void)got;
    }
    return size;
}

int VfsSleep(sqlite3_vfs*, int microseconds) {
    if (microseconds >= 1000) {
        ::Sleep(microseconds / 1000000.0);
    } else if (microseconds > 0) {
        usleep(useconds_t(microseconds));
    }
    return microseconds;
}

// Milliseconds since the Julian epoch (noon, 24 November 4714 BC, proleptic Gregorian).
int VfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    constexpr sqlite3_int64 unixEpochMs = 24405875LL * 8640000LL;  // Julian day 2440587.5
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    *out = unixEpochMs + sqlite3_int64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    return SQLITE_OK;
}

int VfsCurrentTime(sqlite3_vfs* vfs, double* out) {
    sqlite3_int64 ms = 0;
    VfsCurrentTimeInt64(vfs, &ms);
    *out = double(ms) / 86400000.0;
    return SQLITE_OK;
}

int VfsGetLastError(sqlite3_vfs*, int size, char* out) {
    if (size > 0) snprintf(out, size_t(size), "%s", lastErrno ? strerror(lastErrno) : "");
    return lastErrno;
}

sqlite3_vfs vfs = {
    2,                        // iVersion: with xCurrentTimeInt64
    int(sizeof(VfsFile)),     // szOsFile
    MaxPathname,              // mxPathname
    nullptr,                  // pNext
    Sqlite3Vfs::Name,         // zName
    nullptr,                  // pAppData
    VfsOpen,
    VfsDelete,
    VfsAccess,
    VfsFullPathname,
    VfsDlOpen,
    VfsDlError,
    VfsDlSym,
    VfsDlClose,
    VfsRandomness,
    VfsSleep,
    VfsCurrentTime,
    VfsGetLastError,
    VfsCurrentTimeInt64,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace

sqlite3_vfs* Sqlite3Vfs::Setup() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Memory and mutex methods can only be set before the library is initialised.
        const int memRc = sqlite3_config(SQLITE_CONFIG_MALLOC, &memMethods);
        const int mutexRc = sqlite3_config(SQLITE_CONFIG_MUTEX, &mutexMethods);
        // A connection and its statements stay on the thread that opened them (the database
        // server is a per-thread singleton), so connections need no lock of their own; the
        // library's shared state keeps its mutexes.
        const int modeRc = sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
        if (memRc != SQLITE_OK || mutexRc != SQLITE_OK || modeRc != SQLITE_OK) {
            Warning("Sqlite3Vfs::Setup(): SQLite was initialised before the engine layer; "
                    "it keeps its own memory and mutex methods\n");
        }
        const int rc = sqlite3_initialize();
        if (rc != SQLITE_OK) {
            Error("Sqlite3Vfs::Setup(): sqlite3_initialize() failed with %d\n", rc);
        }
        sqlite3_vfs_register(&vfs, 1);
    });
    return &vfs;
}

void Sqlite3Vfs::FailNthWrite(int32_t n, bool persistent, bool diskFull) { writeFault.Arm(n, persistent, diskFull); }
void Sqlite3Vfs::FailNthSync(int32_t n, bool persistent) { syncFault.Arm(n, persistent); }
void Sqlite3Vfs::FailNthRead(int32_t n, bool persistent) { readFault.Arm(n, persistent); }
void Sqlite3Vfs::RefuseDatabaseFileWrites(bool refuse) { databaseFileWritesRefused = refuse; }

void Sqlite3Vfs::ClearFaults() {
    writeFault.Arm(0, false);
    syncFault.Arm(0, false);
    readFault.Arm(0, false);
    databaseFileWritesRefused = false;
}

int64_t Sqlite3Vfs::GetWriteCount() { return writeFault.count.load(); }
int64_t Sqlite3Vfs::GetSyncCount() { return syncFault.count.load(); }
int64_t Sqlite3Vfs::GetReadCount() { return readFault.count.load(); }
int64_t Sqlite3Vfs::GetDirectorySyncCount() { return directorySyncs.load(); }

}  // namespace Db
