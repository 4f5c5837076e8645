// ZipDirEntry: one directory node of a zip archive's table of contents. It owns its files
// and subdirectories by value and finds them by interned name (one binary search on the
// interned pointer per path component). Built once when the archive is mounted.
#pragma once

#include <cstdint>

#include "foundation/util/array.h"
#include "foundation/util/internedstring.h"
#include "foundation/util/sortedmap.h"
#include "io/zipfileentry.h"

class ZipDirEntry {
public:
    ZipDirEntry() = default;
    explicit ZipDirEntry(const InternedString& name) : name_(name) {}

    void SetName(const InternedString& name) { name_ = name; }
    /// The path component; the root node has none.
    const InternedString& GetName() const { return name_; }

    /// Appends an empty file entry for the caller to fill. The reference stays valid
    /// until another file entry is appended to this node.
    ZipFileEntry& AddFileEntry(const InternedString& name);
    /// Appends a subdirectory node. The reference stays valid until another directory
    /// entry is appended to this node.
    ZipDirEntry& AddDirEntry(const InternedString& name);

    const ZipFileEntry* FindFileEntry(const InternedString& name) const;
    const ZipDirEntry* FindDirEntry(const InternedString& name) const;
    ZipDirEntry* FindDirEntry(const InternedString& name);

    /// In the order of the zip's central directory.
    const Array<ZipFileEntry>& GetFileEntries() const { return fileEntries_; }
    /// In order of creation.
    const Array<ZipDirEntry>& GetDirEntries() const { return dirEntries_; }

private:
    InternedString name_;
    Array<ZipFileEntry> fileEntries_;
    Array<ZipDirEntry> dirEntries_;
    SortedMap<InternedString, int32_t> fileIndexMap_;
    SortedMap<InternedString, int32_t> dirIndexMap_;
};
