/*
 * Sets up the zip level of the archive file system. Setup opens the base and registers the "zip"
 * scheme for ZipFileStream. Shutdown unregisters that scheme first and then unmounts every
 * archive. Both lookups share FindArchive and pass it a captureless lambda that tests for a file
 * or a directory entry.
 */
#include "io/zipfilesystem.h"

#include "foundation/threading/scopedlock.h"
#include "io/schemeregistry.h"
#include "io/zipfilestream.h"


VANTRIS_IMPLEMENT_CLASS(IO::ZipFileSystem, "ZPFS", IO::ArchiveFileSystemBase);

namespace IO {

ZipFileSystem* ZipFileSystem::instance_ = nullptr;

// The last-constructed instance is the one published; the destructor clears it only while it is
// still this object.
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
    return FindArchive(uri, [](const Archive* archive, const String& pathInArchive) {
        return archive->FindFileEntry(pathInArchive) != nullptr;
    });
}

RefPtr<Archive> ZipFileSystem::FindArchiveForDirectory(const URI& uri) const {
    return FindArchive(uri, [](const Archive* archive, const String& pathInArchive) {
        return archive->FindDirEntry(pathInArchive) != nullptr;
    });
}

RefPtr<Archive> ZipFileSystem::FindArchive(const URI& uri, HoldsEntry holds) const {
    // Existence tests and listings ask here first: with nothing mounted (a game run from
    // loose files) that costs one look at the table, not a resolution of the path.
    if (!HasMountedArchives()) return RefPtr<Archive>();
    const String path = KeyOf(uri);
    // The lock is held for the whole walk, until the function returns.
    Threading::ScopedLock lock(lock_);
    for (int32_t i = 0; i < archives_.Size(); i++) {
        Archive* archive = archives_.ValueAtIndex(i).Get();
        // An empty path means the URI lies outside this archive; the first archive in key order
        // that holds the entry wins.
        const String inArchive = archive->ToArchivePath(path);
        if (!inArchive.IsEmpty() && holds(archive, inArchive)) return RefPtr<Archive>(archive);
    }
    return RefPtr<Archive>();
}

}  // namespace IO
