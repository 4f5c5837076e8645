// IO::ArchiveFileSystemBase: the process-wide table of mounted archives, shared by the IO
// servers of every thread under one recursive lock. Archives are keyed by the resolved
// local path of their URI (the folder they stand for) and searched in byte order of that
// key, so when two archives hold a path the one whose key sorts first wins.
// IO::ZipFileSystem adds the zip lookups; IO::ArchiveFileSystem is the class instantiated.
#pragma once

#include "foundation/core/rttimacros.h"
#include "foundation/threading/criticalsection.h"
#include "foundation/util/array.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"
#include "io/archive.h"
#include "io/uri.h"

namespace IO {

class ArchiveFileSystemBase : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(ArchiveFileSystemBase)

    /// Publishes the process-wide instance.
    ArchiveFileSystemBase();
    /// Clears the instance.
    ~ArchiveFileSystemBase() override;

    static ArchiveFileSystemBase* Instance() { return instance_; }
    static bool HasInstance() { return instance_ != nullptr; }

    /// Sets the open flag.
    void Setup();
    bool IsOpen() const { return isOpen_; }
    /// Unmounts every archive, first key first, then clears the open flag.
    void UnmountAll();

    /// Opens "<resolved local path>.zip" and adds it to the table; null (nothing added)
    /// when it cannot be opened or is damaged. A key may be mounted twice.
    virtual RefPtr<Archive> Mount(const URI& uri);
    /// Closes the archive and removes it from the table.
    virtual void Unmount(const RefPtr<Archive>& archive);
    /// Closes and removes the archive mounted under the URI's key; nothing happens when
    /// none is.
    virtual void Unmount(const URI& uri);
    /// The first archive (in key order) that holds the file; none at this level.
    virtual RefPtr<Archive> FindArchiveForFile(const URI& uri) const;
    /// The first archive (in key order) that holds the directory; none at this level.
    virtual RefPtr<Archive> FindArchiveForDirectory(const URI& uri) const;

    /// The archive mounted under the URI's key (one of them when mounted twice), or null.
    RefPtr<Archive> FindMountedArchive(const URI& uri) const;
    bool IsMounted(const URI& uri) const;
    /// Whether any archive is mounted (a game run from loose files has none).
    bool HasMountedArchives() const;
    /// Every mounted archive in key order.
    Array<RefPtr<Archive>> GetMountedArchives() const;
    /// A "file" URI of a file that a mounted archive holds becomes that archive's "zip"
    /// URI; any other URI comes back unchanged.
    URI RedirectFileToArchive(const URI& uri) const;
    /// The same for a directory.
    URI RedirectDirectoryToArchive(const URI& uri) const;

    /// The table key of a URI: its local path after assign resolution.
    static String KeyOf(const URI& uri);

protected:
    /// Removes the pair at `index`, keeping the order of the others.
    void RemoveAt(int32_t index);

    mutable Threading::CriticalSection lock_;
    SortedMap<String, RefPtr<Archive>> archives_;
    bool isOpen_;

private:
    static ArchiveFileSystemBase* instance_;
};

}  // namespace IO
