#include "io/synctodisk.h"

#include <fcntl.h>
#include <unistd.h>

namespace IO {

bool SyncToDisk(const String& localPath, bool folder) {
    const int fd = open(localPath.AsCharPtr(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) return false;
    // Not observable in tests: what a file or folder holds reads the same before and after;
    // only a power loss would tell.
    const bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}

}  // namespace IO
