#include "io/ziparchive.h"

#include <unzip.h>

#include "foundation/core/debug.h"
#include "io/assignregistry.h"
#include "io/filestream.h"
#include "io/zipfilefunctions.h"

VANTRIS_IMPLEMENT_CLASS(IO::ZipArchive, "ZPAR", IO::ArchiveBase);

namespace IO {

namespace {

/// Central-directory names are read into a buffer of this size (511 bytes and the end).
constexpr int32_t NameBufferSize = 512;

/// The path components of a path inside an archive, interned; runs of "/" and "\" give
/// no empty component.
Array<InternedString> InternComponents(const String& path) {
    Array<String> tokens;
    path.Tokenize("/\\", tokens);
    Array<InternedString> components;
    for (int32_t i = 0; i < tokens.Size(); i++) {
        components.Append(InternedString(tokens[i].AsCharPtr()));
    }
    return components;
}

/// A "file" URI of a resolved file-system path. Built, not parsed: a ":" in a Linux
/// folder name would otherwise be taken for the end of a scheme.
URI ZipFileUriOfPath(const String& path) {
    URI uri;
    uri.SetScheme("file");
    uri.SetLocalPath(path);
    return uri;
}

}  // namespace

ZipArchive::ZipArchive() : zipHandle_(nullptr), zipFileSize_(0) {}

ZipArchive::~ZipArchive() {
    if (IsOpen()) Close();
}

bool ZipArchive::Setup(const URI& uri) {
    ArchiveBase::Setup(uri);
    rootPath_ = uri.LocalPath().ExtractDirName();

    const URI resolved = AssignRegistry::HasInstance() ? AssignRegistry::Instance()->ResolveAssigns(uri) : uri;
    String zipFileName = resolved.LocalPath();
    zipFileName.Append(".zip");

    // The size bounds what an entry may claim; a file that cannot be opened is simply
    // not mounted.
    {
        RefPtr<FileStream> probe = FileStream::Create();
        probe->SetURI(ZipFileUriOfPath(zipFileName));
        probe->SetAccessMode(Stream::ReadAccess);
        if (!probe->Open()) {
            ArchiveBase::Close();
            return false;
        }
        const Stream::Size size = probe->GetSize();
        zipFileSize_ = size > 0 ? uint64_t(size) : 0;
        probe->Close();
    }

    zlib_filefunc_def fileFunctions;
    vantris3_fill_filefunc(&fileFunctions);
    zipHandle_ = unzOpen2(zipFileName.AsCharPtr(), &fileFunctions);
    if (!zipHandle_ || !ReadTableOfContents()) {
        // The file is there but its directory cannot be read: a truncated or damaged
        // archive. It is left unmounted so the game falls back to the disk.
        Warning("ZipArchive: error in parsing zip file '%s'!\n", uri.AsString().AsCharPtr());
        Close();
        return false;
    }
    return true;
}

void ZipArchive::Close() {
    if (zipHandle_) {
        unzClose(zipHandle_);
        zipHandle_ = nullptr;
    }
    ArchiveBase::Close();
}

bool ZipArchive::ReadTableOfContents() {
    char name[NameBufferSize];
    int status = unzGoToFirstFile(zipHandle_);
    while (status == UNZ_OK) {
        unz_file_info64 info = {};
        status = unzGetCurrentFileInfo64(zipHandle_, &info, name, NameBufferSize, nullptr, 0, nullptr, 0);
        if (status != UNZ_OK) {
            break;
        }
        if (info.size_filename < uLong(NameBufferSize)) {
            name[info.size_filename] = '\0';
            AddTocEntry(String(name));
        } else {
            // The zip library copies only the first bytes of a longer name: such an entry
            // would land under a wrong path, so it is left out.
            name[NameBufferSize - 1] = '\0';
            Warning("ZipArchive: entry name longer than %d bytes skipped in '%s'\n", NameBufferSize - 1,
                    uri_.AsString().AsCharPtr());
        }
        status = unzGoToNextFile(zipHandle_);
    }
    return status == UNZ_END_OF_LIST_OF_FILE;
}

void ZipArchive::AddTocEntry(const String& entryName) {
    const int32_t length = entryName.Length();
    if (length == 0) {
        return;
    }
    const char last = entryName.AsCharPtr()[length - 1];
    const bool isDirectory = last == '/' || last == '\\';

    // A name made only of separators has no component and adds nothing.
    const Array<InternedString> components = InternComponents(entryName);
    if (components.Size() == 0) {
        return;
    }
    const InternedString& leaf = components[components.Size() - 1];
    ZipFileEntry fileEntry;
    if (!isDirectory) {
        fileEntry.Setup(leaf, &zipHandle_, &archiveLock_, zipFileSize_);
        // Only entries that can be read are listed: whatever exists in the archive opens.
        if (!fileEntry.IsReadable()) {
            Warning("ZipArchive: entry '%s' of '%s' cannot be read and is left out: %s\n", entryName.AsCharPtr(),
                    uri_.AsString().AsCharPtr(), fileEntry.GetUnreadableReason().AsCharPtr());
            return;
        }
    }
    ZipDirEntry* node = &rootDirEntry_;
    for (int32_t i = 0; i < components.Size() - 1; i++) {
        ZipDirEntry* child = node->FindDirEntry(components[i]);
        node = child ? child : &node->AddDirEntry(components[i]);
    }
    if (isDirectory) {
        if (!node->FindDirEntry(leaf)) {
            node->AddDirEntry(leaf);
        }
    } else {
        node->AddFileEntry(leaf) = fileEntry;
    }
}

String ZipArchive::ToArchivePath(const String& localPath) const {
    if (!rootPath_.IsEmpty() && localPath.FindStringIndex(rootPath_, 0) != 0) {
        return String();
    }
    return localPath.ExtractToEnd(rootPath_.Length());
}

const ZipFileEntry* ZipArchive::FindFileEntry(const String& pathInArchive) const {
    const Array<InternedString> components = InternComponents(pathInArchive);
    if (components.Size() == 0) {
        return nullptr;
    }
    const ZipDirEntry* node = &rootDirEntry_;
    for (int32_t i = 0; i < components.Size() - 1; i++) {
        node = node->FindDirEntry(components[i]);
        if (!node) {
            return nullptr;
        }
    }
    return node->FindFileEntry(components[components.Size() - 1]);
}

const ZipDirEntry* ZipArchive::FindDirEntry(const String& pathInArchive) const {
    const Array<InternedString> components = InternComponents(pathInArchive);
    if (components.Size() == 0) {
        return nullptr;
    }
    const ZipDirEntry* node = &rootDirEntry_;
    for (int32_t i = 0; i < components.Size() && node; i++) {
        node = node->FindDirEntry(components[i]);
    }
    return node;
}

Array<String> ZipArchive::ListFiles(const String& dirPathInArchive, const String& pattern) const {
    Array<String> result;
    const ZipDirEntry* dir = FindDirEntry(dirPathInArchive);
    if (dir) {
        const Array<ZipFileEntry>& files = dir->GetFileEntries();
        for (int32_t i = 0; i < files.Size(); i++) {
            const String name(files[i].GetName().Value());
            if (String::MatchPattern(name, pattern)) {
                result.Append(name);
            }
        }
    }
    return result;
}

Array<String> ZipArchive::ListDirectories(const String& dirPathInArchive, const String& pattern) const {
    Array<String> result;
    const ZipDirEntry* dir = FindDirEntry(dirPathInArchive);
    if (dir) {
        const Array<ZipDirEntry>& dirs = dir->GetDirEntries();
        for (int32_t i = 0; i < dirs.Size(); i++) {
            const String name(dirs[i].GetName().Value());
            if (String::MatchPattern(name, pattern)) {
                result.Append(name);
            }
        }
    }
    return result;
}

URI ZipArchive::ConvertToZipURI(const URI& fileUri) const {
    const String pathInArchive = ToArchivePath(fileUri.LocalPath());
    if (pathInArchive.IsEmpty()) {
        Error("ZipArchive::ConvertToZipURI(): file '%s' doesn't point into this zip archive (%s)!\n",
              fileUri.AsString().AsCharPtr(), uri_.AsString().AsCharPtr());
    }
    URI zipUri = uri_;
    zipUri.SetScheme("zip");
    String query("file=");
    query.Append(pathInArchive);
    zipUri.SetQuery(query);
    return zipUri;
}

}  // namespace IO
