#include "io/synctodisk.h"

#include <fcntl.h>
#include <unistd.h>

namespace IO {

bool SyncToDisk(const String& localPath, bool folder) {
    const int fd = open(localPath.AsCharPtr(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}

}  // namespace IO
