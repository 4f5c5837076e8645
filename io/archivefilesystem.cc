/*
 * Publishes the most recently constructed instance; a destructor clears instance_ only while it
 * still points to that object.
 */
#include "io/archivefilesystem.h"

VANTRIS_IMPLEMENT_CLASS(IO::ArchiveFileSystem, "ARFS", IO::ZipFileSystem);

namespace IO {

ArchiveFileSystem* ArchiveFileSystem::instance_ = nullptr;

ArchiveFileSystem::ArchiveFileSystem() { instance_ = this; }

ArchiveFileSystem::~ArchiveFileSystem() {
    if (instance_ == this) instance_ = nullptr;
}

}  // namespace IO
