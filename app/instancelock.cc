#include "app/instancelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "foundation/core/debug.h"

namespace App {

namespace {

// An environment value usable as a base folder: set and absolute.
const char* AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    return (value != nullptr && value[0] == '/') ? value : nullptr;
}

// Creates the folder and its missing parents (mode 0700, as for the user's own folders).
bool MakeFolders(const String& folder) {
    String path;
    const char* text = folder.AsCharPtr();
    for (const char* p = text; *p != '\0'; p++) {
        if (*p == '/' && p != text) {
            path = String();
            path.AppendRange(text, static_cast<int32_t>(p - text));
            if (::mkdir(path.AsCharPtr(), 0700) != 0 && errno != EEXIST) return false;
        }
    }
    return ::mkdir(text, 0700) == 0 || errno == EEXIST;
}

}  // namespace

InstanceLock::InstanceLock() : fd_(-1) {}

InstanceLock::~InstanceLock() {
    if (fd_ != -1) ::close(fd_);
}

String InstanceLock::LockFolder() {
    if (const char* runtime = AbsoluteEnv("XDG_RUNTIME_DIR")) return String(runtime);
    if (const char* dataHome = AbsoluteEnv("XDG_DATA_HOME")) return String(dataHome);
    if (const char* home = AbsoluteEnv("HOME")) {
        String folder(home);
        folder.Append("/.local/share");
        return folder;
    }
    return String();
}

InstanceLock::Result InstanceLock::Acquire(const String& name) {
    String folder = LockFolder();
    if (folder.IsEmpty()) {
        Print("InstanceLock: no folder for the lock file '%s'\n", name.AsCharPtr());
        return Failed;
    }
    // The runtime folder always exists; the data folder may not yet on a fresh account.
    if (!MakeFolders(folder)) {
        Print("InstanceLock: can't create folder '%s': %s\n", folder.AsCharPtr(), std::strerror(errno));
        return Failed;
    }
    String path = folder;
    path.Append("/");
    path.Append(name);
    return AcquirePath(path);
}

InstanceLock::Result InstanceLock::AcquirePath(const String& path) {
    if (fd_ != -1) {
        ::close(fd_);
        fd_ = -1;
    }
    path_ = path;
    // Never through a link: the file is created in a folder other users may share.
    int fd = ::open(path.AsCharPtr(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd == -1) {
        Print("InstanceLock: can't open lock file '%s': %s\n", path.AsCharPtr(), std::strerror(errno));
        return Failed;
    }
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return HeldElsewhere;
        Print("InstanceLock: can't lock '%s': %s\n", path.AsCharPtr(), std::strerror(error));
        return Failed;
    }
    fd_ = fd;
    return Acquired;
}

}  // namespace App
