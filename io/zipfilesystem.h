// IO::ZipFileSystem: the zip level of the archive file system. Finds the mounted archive
// that holds a file or directory by walking each archive's table of contents in key
// order, and registers the "zip" scheme (IO::ZipFileStream) with the scheme registry.
#pragma once

#include "io/archivefilesystembase.h"

namespace IO {

class ZipFileSystem : public ArchiveFileSystemBase {
    VANTRIS_DECLARE_CLASS(ZipFileSystem)

    ZipFileSystem();
    /// Shuts down when still open.
    ~ZipFileSystem() override;

    static ZipFileSystem* Instance() { return instance_; }
    static bool HasInstance() { return instance_ != nullptr; }

    /// Opens the file system and registers "zip" -> IO::ZipFileStream.
    void Setup();
    /// Unregisters "zip", then unmounts every archive.
    void Shutdown();

    RefPtr<Archive> FindArchiveForFile(const URI& uri) const override;
    RefPtr<Archive> FindArchiveForDirectory(const URI& uri) const override;

private:
    /// Whether `archive` has the entry at `pathInArchive`.
    using HoldsEntry = bool (*)(const Archive* archive, const String& pathInArchive);
    /// The first mounted archive in key order that maps the URI's path to an entry it holds.
    RefPtr<Archive> FindArchive(const URI& uri, HoldsEntry holds) const;

    static ZipFileSystem* instance_;
};

}  // namespace IO
