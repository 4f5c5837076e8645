// IO::ZipArchive: a mounted zip file standing in for the folder it is named after
// (".../export_win32.zip" stands for ".../export_win32"). Holds the open zip handle and
// the in-memory table of contents; maps disk paths to paths inside the archive and to
// "zip" URIs. The table of contents is complete before the archive is visible to other
// threads and never changes afterwards, so lookups take no lock; entry reads serialise on
// the archive's own lock.
#pragma once

#include <cstdint>

#include "foundation/threading/criticalsection.h"
#include "io/archivebase.h"
#include "io/zipdirentry.h"

namespace IO {

class ZipArchive : public ArchiveBase {
    VANTRIS_DECLARE_CLASS(ZipArchive)

    ZipArchive();
    /// Closes the zip handle when the archive is still open.
    ~ZipArchive() override;

    /// Opens "<resolved local path of uri>.zip" through engine file streams and reads its
    /// table of contents. False when the file cannot be opened (silently) or is damaged
    /// (with a warning naming the archive); no handle is left open then.
    bool Setup(const URI& uri);
    /// Closes the zip handle; the table of contents stays until destruction.
    void Close();

    /// Path inside the archive of a local path: the path without the root path, or empty
    /// when it does not begin with the root path (case-sensitive).
    String ToArchivePath(const String& localPath) const;
    /// The file entry at a path inside the archive ("/" or "\" between components), or null.
    const ZipFileEntry* FindFileEntry(const String& pathInArchive) const;
    /// The directory node at a path inside the archive, or null (also for the empty path).
    const ZipDirEntry* FindDirEntry(const String& pathInArchive) const;
    /// Names of the directory's files that match the pattern, in table order.
    Array<String> ListFiles(const String& dirPathInArchive, const String& pattern) const;
    /// Names of the directory's subdirectories that match the pattern, in table order.
    Array<String> ListDirectories(const String& dirPathInArchive, const String& pattern) const;
    /// "zip" URI of a file inside the archive's folder ("file=" + path inside the archive);
    /// a file outside that folder is a fatal error.
    URI ConvertToZipURI(const URI& fileUri) const;

    /// The directory part of the archive URI's local path, trailing separator included.
    const String& GetRootPath() const { return rootPath_; }
    /// The zip library's handle (unzFile), null when closed.
    void* GetZipHandle() const { return zipHandle_; }
    const ZipDirEntry& GetRootDirEntry() const { return rootDirEntry_; }

    /// Walks the central directory into the table of contents. False when it cannot be
    /// walked to its end (a damaged archive).
    bool ReadTableOfContents();
    /// Adds one central-directory name; the zip's current entry must be that entry.
    void AddTocEntry(const String& entryName);

private:
    String rootPath_;
    void* zipHandle_;
    ZipDirEntry rootDirEntry_;
    Threading::CriticalSection archiveLock_;
    // Byte size of the zip file: no entry can hold more compressed bytes than that.
    uint64_t zipFileSize_;
};

}  // namespace IO
