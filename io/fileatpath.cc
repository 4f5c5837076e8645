/*
 * Classifies what lies at a local path: lstat tells whether a link stands there, stat follows the
 * link to its target's kind, and Describe turns the result into message text.
 */
#include "io/fileatpath.h"

#include <sys/stat.h>

namespace IO {

FileAtPath FileAtPath::At(const String& localPath) {
    FileAtPath found;
    struct stat info;
    // An empty path or a failed lstat (nothing there) leaves kind None and size 0.
    if (localPath.IsEmpty() || lstat(localPath.AsCharPtr(), &info) != 0) return found;
    found.link = S_ISLNK(info.st_mode);
    // A link whose target stat cannot reach (missing, or a loop of links) is DeadLink, with size
    // 0.
    if (found.link && stat(localPath.AsCharPtr(), &info) != 0) {
        found.kind = Kind::DeadLink;
        return found;
    }
    if (S_ISREG(info.st_mode)) {
        found.kind = Kind::Regular;
        // The size is recorded only for regular files; folders and special files keep 0.
        found.size = int64_t(info.st_size);
    } else {
        found.kind = S_ISDIR(info.st_mode) ? Kind::Folder : Kind::Special;
    }
    return found;
}

const char* FileAtPath::Describe() const {
    switch (kind) {
        case Kind::None:
            return "nothing";
        case Kind::Regular:
            return link ? "a link to a file" : "a file";
        case Kind::Folder:
            return link ? "a link to a folder" : "a folder";
        case Kind::Special:
            return link ? "a link to no regular file (a pipe, device or socket)"
                        : "no regular file (a pipe, device or socket)";
        case Kind::DeadLink:
            return "a link that leads nowhere";
    }
    return "nothing";
}

}  // namespace IO
