#include "io/win360fswrapper.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "foundation/util/sortedmap.h"

struct Win360FSWrapper::FileRecord {
    int fd;
    String path;
    // Files opened for reading: the size at the open; -1 for the other modes.
    int64_t sizeAtOpen;
};

namespace {

// Reads a test has the wrapper refuse (see RefuseReads).
std::function<bool(const String&)> refusedReads;
// Writes a test has the wrapper refuse (see RefuseWrites).
std::function<int(const String&)> refusedWrites;

// Write permission for anyone: clearing all three bits makes a file read-only.
constexpr mode_t AnyWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

// Files read for sequential access get the sequential hint only above this size, the
// kernel's default read-ahead window.
constexpr off_t SequentialHintMinSize = 128 * 1024;

IO::FileTime FromTimespec(int64_t seconds, int64_t nanoseconds) {
    return IO::FileTime::FromUnixTime(seconds, nanoseconds);
}

/// Birth time where the file system records one, else the modification time.
bool CreationTimeOfFd(int fd, IO::FileTime& result) {
    struct statx stx;
    if (statx(fd, "", AT_EMPTY_PATH, STATX_BTIME | STATX_MTIME, &stx) == 0) {
        if (stx.stx_mask & STATX_BTIME) {
            result = FromTimespec(stx.stx_btime.tv_sec, stx.stx_btime.tv_nsec);
        } else {
            result = FromTimespec(stx.stx_mtime.tv_sec, stx.stx_mtime.tv_nsec);
        }
        return true;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        return false;
    }
    result = FromTimespec(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    return true;
}

bool CreationTimeOfPath(const char* path, IO::FileTime& result) {
    // O_PATH opens folders and files alike, without needing read permission.
    const int fd = open(path, O_PATH | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ok = CreationTimeOfFd(fd, result);
    close(fd);
    return ok;
}

/// Name and directory flag of each entry of `dirPath` whose name matches the pattern,
/// ordered by name. Linux scans folders in hash order; ordering by name makes listings
/// repeatable.
struct DirEntry {
    String name;
    bool isDirectory;
};

Array<DirEntry> ScanDirectory(const String& dirPath, const String& pattern) {
    Array<DirEntry> entries;
    DIR* dir = opendir(dirPath.AsCharPtr());
    if (!dir) {
        return entries;
    }
    while (dirent* entry = readdir(dir)) {
        String name(entry->d_name);
        if (!String::MatchPattern(name, pattern)) {
            continue;
        }
        bool isDirectory = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            // Links count as what they point to, as with the file attribute queries.
            struct stat st;
            isDirectory = fstatat(dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        entries.Append(DirEntry{name, isDirectory});
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return entries;
}

/// The executable's full path, empty when it cannot be read.
std::string ExecutablePath() {
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0) {
        return std::string();
    }
    return std::string(buffer, size_t(length));
}

/// The folder above `path` (no trailing "/"); "/" above a top-level folder.
std::string ParentOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return std::string();
    }
    if (slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

/// "file:///" followed by the folder, "\" turned into "/".
String FolderUri(const std::string& folder) {
    String result("file:///");
    result.Append(folder.c_str());
    result.ReplaceChars("\\", '/');
    return result;
}

/// Creates the folder and every missing folder above it (mode 0700, as for the user's
/// data folders).
void CreateFolderPath(const std::string& folder) {
    std::string partial;
    size_t start = 0;
    while (start <= folder.size()) {
        const size_t slash = folder.find('/', start);
        const size_t end = slash == std::string::npos ? folder.size() : slash;
        partial = folder.substr(0, end);
        if (!partial.empty()) {
            mkdir(partial.c_str(), 0700);
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
}

}  // namespace

// --- Files ---

Win360FSWrapper::Handle Win360FSWrapper::OpenFile(const String& path,
                                                  IO::Stream::AccessMode accessMode,
                                                  IO::Stream::AccessPattern accessPattern,
                                                  int32_t extraFlags) {
    int flags = O_CLOEXEC | extraFlags;
    switch (accessMode) {
        case IO::Stream::ReadAccess:
            flags |= O_RDONLY;
            break;
        case IO::Stream::WriteAccess:
            flags |= O_WRONLY | O_CREAT | O_TRUNC;
            break;
        case IO::Stream::AppendAccess:
        case IO::Stream::ReadWriteAccess:
            flags |= O_RDWR | O_CREAT;
            break;
        default:
            return nullptr;
    }
    int fd;
    do {
        fd = open(path.AsCharPtr(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return nullptr;
    }
    bool advise = true;
    int64_t sizeAtOpen = -1;
    if (accessMode == IO::Stream::ReadAccess) {
        // A folder opens for reading too, but is no file: refused, as a missing file is.
        // The status of the opened file is asked rather than the path's beforehand: one
        // call less, and it is the file that was opened.
        struct stat st;
        if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
            close(fd);
            return nullptr;
        }
        // The kernel's read-ahead window already covers a small file whole: a sequential
        // hint would change nothing there and costs a call per file.
        advise = accessPattern == IO::Stream::Random || st.st_size > SequentialHintMinSize;
        sizeAtOpen = int64_t(st.st_size);
    }
    if (advise) {
        posix_fadvise(fd, 0, 0,
                      accessPattern == IO::Stream::Random ? POSIX_FADV_RANDOM : POSIX_FADV_SEQUENTIAL);
    }
    if (accessMode == IO::Stream::AppendAccess) {
        lseek(fd, 0, SEEK_END);
    }
    return new FileRecord{fd, path, sizeAtOpen};
}

void Win360FSWrapper::CloseFile(Handle handle) {
    if (!handle) {
        return;
    }
    close(handle->fd);
    delete handle;
}

bool Win360FSWrapper::Write(Handle handle, const void* ptr, IO::Stream::Size numBytes) {
    if (numBytes <= 0) {
        return true;
    }
    const char* bytes = static_cast<const char*>(ptr);
    IO::Stream::Size written = 0;
    while (written < numBytes) {
        const int refused = refusedWrites ? refusedWrites(handle->path) : 0;
        ssize_t result = -1;
        if (refused != 0) {
            errno = refused;
        } else {
            result = write(handle->fd, bytes + written, size_t(numBytes - written));
        }
        if (result < 0 && errno == EINTR) {
            continue;
        }
        if (result <= 0) {
            // Reported, not fatal: a failed save must reach its caller, who keeps the data.
            // A write that took nothing found no room. errno tells the caller why.
            const int error = result < 0 ? errno : ENOSPC;
            Warning("Win360FSWrapper: WriteFile() failed! (file '%s', %d of %d bytes written: %s)\n",
                    handle->path.AsCharPtr(), written, numBytes, strerror(error));
            errno = error;
            return false;
        }
        written += IO::Stream::Size(result);
    }
    return true;
}

IO::Stream::Size Win360FSWrapper::Read(Handle handle, void* ptr, IO::Stream::Size numBytes) {
    if (numBytes <= 0) {
        return 0;
    }
    char* bytes = static_cast<char*>(ptr);
    IO::Stream::Size done = 0;
    while (done < numBytes) {
        ssize_t result = -1;
        if (refusedReads && refusedReads(handle->path)) {
            errno = EIO;
        } else {
            result = read(handle->fd, bytes + done, size_t(numBytes - done));
        }
        if (result < 0 && errno == EINTR) {
            continue;
        }
        if (result < 0) {
            Warning("Win360FSWrapper: ReadFile() failed! (file '%s': %s)\n",
                    handle->path.AsCharPtr(), strerror(errno));
            break;
        }
        if (result == 0) {
            break;  // end of the file
        }
        done += IO::Stream::Size(result);
    }
    return done;
}

void Win360FSWrapper::RefuseReads(std::function<bool(const String& path)> refuse) {
    refusedReads = std::move(refuse);
}

void Win360FSWrapper::RefuseWrites(std::function<int(const String& path)> refuse) {
    refusedWrites = std::move(refuse);
}

void Win360FSWrapper::Seek(Handle handle, IO::Stream::Offset offset, IO::Stream::SeekOrigin origin) {
    int whence;
    switch (origin) {
        case IO::Stream::Current:
            whence = SEEK_CUR;
            break;
        case IO::Stream::End:
            whence = SEEK_END;
            break;
        default:
            whence = SEEK_SET;
            break;
    }
    // A position before the start is refused by the system; the position stays.
    lseek(handle->fd, off_t(offset), whence);
}

IO::Stream::Position Win360FSWrapper::Tell(Handle handle) {
    return IO::Stream::Position(lseek(handle->fd, 0, SEEK_CUR));
}

void Win360FSWrapper::Flush(Handle handle) {
    fsync(handle->fd);
}

bool Win360FSWrapper::Eof(Handle handle) {
    const uint32_t position = uint32_t(lseek(handle->fd, 0, SEEK_CUR));
    return position >= uint32_t(GetFileSize(handle));
}

IO::Stream::Size Win360FSWrapper::GetSizeAtOpen(Handle handle) {
    if (handle->sizeAtOpen < 0) {
        return GetFileSize(handle);
    }
    return IO::Stream::Size(uint32_t(uint64_t(handle->sizeAtOpen) & 0xffffffffu));
}

IO::Stream::Size Win360FSWrapper::GetFileSize(Handle handle) {
    struct stat st;
    if (fstat(handle->fd, &st) != 0) {
        return 0;
    }
    return IO::Stream::Size(uint32_t(uint64_t(st.st_size) & 0xffffffffu));
}

// --- Paths ---

bool Win360FSWrapper::FileExists(const String& path) {
    struct stat st;
    return stat(path.AsCharPtr(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool Win360FSWrapper::DirectoryExists(const String& path) {
    struct stat st;
    return stat(path.AsCharPtr(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Win360FSWrapper::CreateDirectory(const String& path) {
    return mkdir(path.AsCharPtr(), 0777) == 0;
}

bool Win360FSWrapper::DeleteDirectory(const String& path) {
    return rmdir(path.AsCharPtr()) == 0;
}

bool Win360FSWrapper::DeleteFile(const String& path) {
    // unlink refuses folders, as deleting a file must.
    return unlink(path.AsCharPtr()) == 0;
}

void Win360FSWrapper::SetReadOnly(const String& path, bool readOnly) {
    struct stat st;
    if (stat(path.AsCharPtr(), &st) != 0) {
        return;
    }
    mode_t mode = st.st_mode & 07777;
    if (readOnly) {
        mode &= ~AnyWriteBits;
    } else {
        mode |= S_IWUSR;
    }
    chmod(path.AsCharPtr(), mode);
}

bool Win360FSWrapper::IsReadOnly(const String& path) {
    struct stat st;
    if (stat(path.AsCharPtr(), &st) != 0) {
        return true;  // a missing path counts as read-only
    }
    return (st.st_mode & AnyWriteBits) == 0;
}

void Win360FSWrapper::SetFileWriteTime(const String& path, IO::FileTime fileTime) {
    Handle handle = OpenFile(path, IO::Stream::ReadWriteAccess, IO::Stream::Sequential);
    if (!handle) {
        Error("Win360FSWrapper::SetFileWriteTime(): failed to open file '%s'!", path.AsCharPtr());
    }
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;  // only the last-write time changes
    times[1] = fileTime.AsUnixTime();
    futimens(handle->fd, times);
    CloseFile(handle);
}

IO::FileTime Win360FSWrapper::GetFileWriteTime(const String& path) {
    Handle handle = OpenFile(path, IO::Stream::ReadAccess, IO::Stream::Sequential);
    if (!handle) {
        Error("Win360FSWrapper::GetFileWriteTime(): failed to open file '%s'!", path.AsCharPtr());
    }
    IO::FileTime result;
    struct stat st;
    if (fstat(handle->fd, &st) == 0) {
        result = FromTimespec(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    }
    CloseFile(handle);
    return result;
}

IO::FileTime Win360FSWrapper::GetFileCreationTime(const String& path) {
    IO::FileTime result;
    if (!CreationTimeOfPath(path.AsCharPtr(), result)) {
        Error("Win360FSWrapper::GetFileCreationTime(): failed to open file '%s'!", path.AsCharPtr());
    }
    return result;
}

Array<String> Win360FSWrapper::ListFiles(const String& dirPath, const String& pattern) {
    Array<String> result;
    for (const DirEntry& entry : ScanDirectory(dirPath, pattern)) {
        if (!entry.isDirectory) {
            result.Append(entry.name);
        }
    }
    return result;
}

Array<String> Win360FSWrapper::ListDirectories(const String& dirPath, const String& pattern) {
    // Keyed by creation time; an add goes behind equal keys, so ties keep scan order.
    SortedMap<IO::FileTime, String> byTime;
    for (const DirEntry& entry : ScanDirectory(dirPath, pattern)) {
        if (!entry.isDirectory || entry.name == "." || entry.name == "..") {
            continue;
        }
        String fullPath = dirPath;
        fullPath.Append("/");
        fullPath.Append(entry.name);
        // A folder removed since the scan is left out rather than ending the program.
        IO::FileTime created;
        if (CreationTimeOfPath(fullPath.AsCharPtr(), created)) {
            byTime.Add(created, entry.name);
        }
    }
    Array<String> result;
    for (int32_t i = 0; i < byTime.Size(); i++) {
        result.Append(byTime.ValueAtIndex(i));
    }
    return result;
}

bool Win360FSWrapper::IsDeviceName(const String& text) {
    if (text.Length() != 1) {
        return false;
    }
    const char c = text.AsCharPtr()[0];
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// --- Folders ---

String Win360FSWrapper::HomeDirectoryForExecutable(const String& executablePath) {
    const std::string exe(executablePath.AsCharPtr());
    const std::string folder = ParentOf(exe);
    String folderName = executablePath.ExtractLastDirName();
    folderName.ToLower();
    if (folderName == "win32") {
        return FolderUri(ParentOf(ParentOf(folder)));
    }
    return FolderUri(folder == "/" ? folder : folder + "/");
}

String Win360FSWrapper::GetHomeDirectory() {
    // An explicit content root: lets a build tree or a test point the game at its content.
    const char* contentRoot = getenv("VANTRIS_HOME");
    if (contentRoot && contentRoot[0]) {
        char resolved[PATH_MAX];
        const std::string folder = realpath(contentRoot, resolved) ? resolved : contentRoot;
        return FolderUri(WithoutTrailingSlashes(folder));
    }
    const std::string exe = ExecutablePath();
    if (exe.empty()) {
        return FolderUri(std::string());
    }
    return HomeDirectoryForExecutable(String(exe.c_str()));
}

String Win360FSWrapper::GetBinDirectory() {
    const std::string exe = ExecutablePath();
    return FolderUri(exe.empty() ? std::string() : ParentOf(exe));
}

String Win360FSWrapper::GetTempDirectory() {
    const char* tmp = getenv("TMPDIR");
    const std::string folder = (tmp && tmp[0]) ? tmp : "/tmp";
    return FolderUri(WithoutTrailingSlashes(folder));
}

String Win360FSWrapper::GetAppDataDirectory() {
    std::string folder;
    const char* dataHome = getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/') {
        folder = dataHome;  // relative values are ignored, as the XDG rules say
    } else {
        const char* home = getenv("HOME");
        if (!home || !home[0]) {
            const passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        if (!home || !home[0]) {
            return FolderUri(std::string());
        }
        folder = WithoutTrailingSlashes(home) + "/.local/share";
    }
    folder = WithoutTrailingSlashes(folder);
    CreateFolderPath(folder);
    return FolderUri(folder);
}

String Win360FSWrapper::GetUserDirectory() {
    return GetAppDataDirectory();
}

String Win360FSWrapper::GetProgramsDirectory() {
    return FolderUri("/opt");
}
