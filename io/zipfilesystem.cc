#include "io/zipfilesystem.h"

#include "io/schemeregistry.h"
#include "io/zipfilestream.h"


VANTRIS_IMPLEMENT_CLASS(IO::ZipFileSystem, "ZPFS", IO::ArchiveFileSystemBase);

namespace IO {

ZipFileSystem* ZipFileSystem::instance_ = nullptr;

ZipFileSystem::ZipFileSystem() { instance_ = this; }

ZipFileSystem::~ZipFileSystem() {
    if (IsOpen()) Shutdown();
    if (instance_ == this) instance_ = nullptr;
}

void ZipFileSystem::Setup() {
    ArchiveFileSystemBase::Setup();
    if (SchemeRegistry::HasInstance()) {
        SchemeRegistry::Instance()->RegisterUriScheme("zip", ZipFileStream::RTTI);
    }
}

void ZipFileSystem::Shutdown() {
    if (SchemeRegistry::HasInstance()) {
        SchemeRegistry::Instance()->UnregisterUriScheme("zip");
    }
    UnmountAll();
}

RefPtr<Archive> ZipFileSystem::FindArchiveForFile(const URI& uri) const {
    const String path = KeyOf(uri);
    RefPtr<Archive> result;
    lock_.Enter();
    for (int32_t i = 0; i < archives_.Size() && !result.IsValid(); i++) {
        Archive* archive = archives_.ValueAtIndex(i).Get();
        const String inArchive = archive->ToArchivePath(path);
        if (!inArchive.IsEmpty() && archive->FindFileEntry(inArchive)) {
            result = archive;
        }
    }
    lock_.Leave();
    return result;
}

RefPtr<Archive> ZipFileSystem::FindArchiveForDirectory(const URI& uri) const {
    const String path = KeyOf(uri);
    RefPtr<Archive> result;
    lock_.Enter();
    for (int32_t i = 0; i < archives_.Size() && !result.IsValid(); i++) {
        Archive* archive = archives_.ValueAtIndex(i).Get();
        const String inArchive = archive->ToArchivePath(path);
        if (!inArchive.IsEmpty() && archive->FindDirEntry(inArchive)) {
            result = archive;
        }
    }
    lock_.Leave();
    return result;
}

}  // namespace IO
