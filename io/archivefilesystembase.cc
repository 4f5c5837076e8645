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

namespace {

// Whether resolving the URI's text again would give back its own local path: a "file" URI
// (no assign of that name) with only a local path, which holds nothing that resolving or
// parsing would change ("\", a trailing "/") or split off ("#", "?"). Nearly every file
// URI is such, so the archive lookups of the IO layer mostly skip the round trip.
bool IsResolvedFilePath(const URI& uri, const AssignRegistry* assigns) {
    if (uri.Scheme() != "file" || !uri.Host().IsEmpty() || !uri.UserInfo().IsEmpty() || !uri.Port().IsEmpty() ||
        !uri.Fragment().IsEmpty() || !uri.Query().IsEmpty()) {
        return false;
    }
    const String& path = uri.LocalPath();
    if (path.IsEmpty() || path.AsCharPtr()[path.Length() - 1] == '/' || path.ContainsCharFromSet("\\#?")) {
        return false;
    }
    return !assigns->HasAssign(uri.Scheme());
}

}  // namespace

String ArchiveFileSystemBase::KeyOf(const URI& uri) {
    if (AssignRegistry::HasInstance()) {
        const AssignRegistry* assigns = AssignRegistry::Instance();
        if (IsResolvedFilePath(uri, assigns)) return uri.LocalPath();
        return assigns->ResolveAssigns(uri).LocalPath();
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

bool ArchiveFileSystemBase::HasMountedArchives() const {
    lock_.Enter();
    const bool any = archives_.Size() > 0;
    lock_.Leave();
    return any;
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
