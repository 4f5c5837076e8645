// IO::ArchiveFileSystem: the archive file system as instantiated, one per process. The
// first IO server creates it and calls Setup; later IO servers share it. While archives
// are mounted, paths inside them are served from the archives instead of the disk.
#pragma once

#include "io/zipfilesystem.h"

namespace IO {

class ArchiveFileSystem : public ZipFileSystem {
    VANTRIS_DECLARE_CLASS(ArchiveFileSystem)

    ArchiveFileSystem();
    ~ArchiveFileSystem() override;

    static ArchiveFileSystem* Instance() { return instance_; }
    static bool HasInstance() { return instance_ != nullptr; }

private:
    static ArchiveFileSystem* instance_;
};

}  // namespace IO

VANTRIS_REGISTER_CLASS(IO::ArchiveFileSystem);
