/*
 * Each node keeps its files and subdirectories in arrays, and a sorted map takes each interned
 * name to its array index, so adding appends and records the index while finding searches the map
 * and then indexes the array.
 */
#include "io/zipdirentry.h"

ZipFileEntry& ZipDirEntry::AddFileEntry(const InternedString& name) {
    fileEntries_.Append(ZipFileEntry());
    const int32_t index = fileEntries_.Size() - 1;
    fileIndexMap_.Add(name, index);
    return fileEntries_[index];
}

ZipDirEntry& ZipDirEntry::AddDirEntry(const InternedString& name) {
    dirEntries_.Append(ZipDirEntry(name));
    const int32_t index = dirEntries_.Size() - 1;
    dirIndexMap_.Add(name, index);
    return dirEntries_[index];
}

const ZipFileEntry* ZipDirEntry::FindFileEntry(const InternedString& name) const {
    // FindIndex gives -1 for an absent name; otherwise the map slot holds the entry's position in
    // fileEntries_.
    const int32_t at = fileIndexMap_.FindIndex(name);
    return at == -1 ? nullptr : &fileEntries_[fileIndexMap_.ValueAtIndex(at)];
}

const ZipDirEntry* ZipDirEntry::FindDirEntry(const InternedString& name) const {
    const int32_t at = dirIndexMap_.FindIndex(name);
    return at == -1 ? nullptr : &dirEntries_[dirIndexMap_.ValueAtIndex(at)];
}

ZipDirEntry* ZipDirEntry::FindDirEntry(const InternedString& name) {
    const int32_t at = dirIndexMap_.FindIndex(name);
    return at == -1 ? nullptr : &dirEntries_[dirIndexMap_.ValueAtIndex(at)];
}
