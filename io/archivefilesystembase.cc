#include "io/archivefilesystembase.h"

#include "io/assignregistry.h"

VANTRIS_IMPLEMENT_CLASS(IO::ArchiveFileSystemBase, "AFSB", Core::RefCounted);

namespace IO {

ArchiveFileSystemBase* ArchiveFileSystemBase::instance_ = nullptr;

ArchiveFileSystemBase::ArchiveFileSystemBase() : isOpen_(false) { instance_ = this; }

ArchiveFileSystemBase::~ArchiveFileSystemBase() {
    if (instance_ == this) instance_ = nullptr;
}

void ArchiveFileSystemBase::Setup() { isOpen_ = true; }

void ArchiveFileSystemBase::UnmountAll() {
    lock_.Enter();
    while (archives_.Size() > 0) {
        const RefPtr<Archive> first = archives_.ValueAtIndex(0);
        Unmount(first);
    }
    isOpen_ = false;
    lock_.Leave();
}

String ArchiveFileSystemBase::KeyOf(const URI& uri) {
    if (AssignRegistry::HasInstance()) {
        return AssignRegistry::Instance()->ResolveAssigns(uri).LocalPath();
    }
    return uri.LocalPath();
}

RefPtr<Archive> ArchiveFileSystemBase::Mount(const URI& uri) {
    RefPtr<Archive> archive = Archive::Create();
    // Opening the file and reading its table of contents happen outside the lock; only
    // the finished archive becomes visible.
    if (!archive->Setup(uri)) {
        return nullptr;
    }
    const String key = KeyOf(uri);
    lock_.Enter();
    archives_.Add(key, archive);
    lock_.Leave();
    return archive;
}

void ArchiveFileSystemBase::RemoveAt(int32_t index) {
    SortedMap<String, RefPtr<Archive>> rest;
    for (int32_t i = 0; i < archives_.Size(); i++) {
        if (i != index) {
            rest.Add(archives_.KeyAtIndex(i), archives_.ValueAtIndex(i));
        }
    }
    archives_ = rest;
}

void ArchiveFileSystemBase::Unmount(const RefPtr<Archive>& archive) {
    if (!archive.IsValid()) {
        return;
    }
    const RefPtr<Archive> keep = archive;  // the table's reference may be the last one
    keep->Close();
    const String key = KeyOf(keep->GetURI());
    lock_.Enter();
    // With a key mounted twice, remove this very archive's pair.
    int32_t at = archives_.FindIndex(key);
    if (at != -1) {
        while (at > 0 && archives_.KeyAtIndex(at - 1) == key) at--;
        int32_t chosen = at;
        for (int32_t i = at; i < archives_.Size() && archives_.KeyAtIndex(i) == key; i++) {
            if (archives_.ValueAtIndex(i) == keep) {
                chosen = i;
                break;
            }
        }
        RemoveAt(chosen);
    }
    lock_.Leave();
}

void ArchiveFileSystemBase::Unmount(const URI& uri) {
    const String key = KeyOf(uri);
    lock_.Enter();
    const int32_t at = archives_.FindIndex(key);
    if (at != -1) {
        const RefPtr<Archive> archive = archives_.ValueAtIndex(at);
        archive->Close();
        RemoveAt(at);
    }
    lock_.Leave();
}

RefPtr<Archive> ArchiveFileSystemBase::FindArchiveForFile(const URI&) const { return nullptr; }

RefPtr<Archive> ArchiveFileSystemBase::FindArchiveForDirectory(const URI&) const { return nullptr; }

RefPtr<Archive> ArchiveFileSystemBase::FindMountedArchive(const URI& uri) const {
    const String key = KeyOf(uri);
    lock_.Enter();
    const int32_t at = archives_.FindIndex(key);
    RefPtr<Archive> result = at == -1 ? RefPtr<Archive>() : archives_.ValueAtIndex(at);
    lock_.Leave();
    return result;
}

bool ArchiveFileSystemBase::IsMounted(const URI& uri) const {
    const String key = KeyOf(uri);
    lock_.Enter();
    const bool mounted = archives_.Contains(key);
    lock_.Leave();
    return mounted;
}

Array<RefPtr<Archive>> ArchiveFileSystemBase::GetMountedArchives() const {
    Array<RefPtr<Archive>> result;
    lock_.Enter();
    for (int32_t i = 0; i < archives_.Size(); i++) {
        result.Append(archives_.ValueAtIndex(i));
    }
    lock_.Leave();
    return result;
}

URI ArchiveFileSystemBase::RedirectFileToArchive(const URI& uri) const {
    if (uri.Scheme() == "file") {
        const RefPtr<Archive> archive = FindArchiveForFile(uri);
        if (archive.IsValid()) {
            return archive->ConvertToZipURI(uri);
        }
    }
    return uri;
}

URI ArchiveFileSystemBase::RedirectDirectoryToArchive(const URI& uri) const {
    if (uri.Scheme() == "file") {
        const RefPtr<Archive> archive = FindArchiveForDirectory(uri);
        if (archive.IsValid()) {
            return archive->ConvertToZipURI(uri);
        }
    }
    return uri;
}

}  // namespace IO
