// IO::FileAtPath: what lies at a path on disk, by the one rule the game uses for the files
// it keeps for a player (the saved world, its journal or log): a regular file counts,
// directly or through a symbolic link that leads to one (SQLite, copies and reads all follow
// the link); a link that leads nowhere, to a folder, a pipe or a device counts as the thing
// in the way that it is, never as a missing file.
#pragma once

#include <cstdint>

#include "foundation/util/string.h"

namespace IO {

struct FileAtPath {
    enum class Kind {
        None,      // nothing at the path, not even a link
        Regular,   // a regular file, or a link that leads to one
        Folder,    // a folder, or a link that leads to one
        Special,   // a pipe, device or socket, or a link that leads to one
        DeadLink,  // a link that leads nowhere (or into a loop of links)
    };
    Kind kind = Kind::None;
    int64_t size = 0;  // of the regular file
    bool link = false; // a symbolic link stands at the path

    /// Looks at the local path (no URI, no assign).
    static FileAtPath At(const String& localPath);
    bool IsRegular() const { return kind == Kind::Regular; }
    /// Something lies there that is no usable file (a folder, a pipe, a dead link...).
    bool IsInTheWay() const { return kind != Kind::None && kind != Kind::Regular; }
    /// For messages: "a folder", "a link that leads nowhere" ...
    const char* Describe() const;
};

}  // namespace IO
