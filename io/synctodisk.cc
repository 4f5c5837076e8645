#include "io/synctodisk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace IO {

namespace {

// Syncs a test has refused (see RefuseSyncs).
std::function<int(const String&)> refusedSyncs;

}  // namespace

bool SyncToDisk(const String& localPath, bool folder) {
    const int fd = open(localPath.AsCharPtr(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) return false;
    // Not observable in tests: what a file or folder holds reads the same before and after;
    // only a power loss would tell.
    const int refused = refusedSyncs ? refusedSyncs(localPath) : 0;
    if (refused != 0) errno = refused;
    const bool synced = refused == 0 && fsync(fd) == 0;
    // The caller learns why from errno, which the close must not change.
    const int error = errno;
    close(fd);
    errno = error;
    return synced;
}

void RefuseSyncs(std::function<int(const String& path)> refuse) { refusedSyncs = std::move(refuse); }

}  // namespace IO
