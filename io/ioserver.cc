#include "io/ioserver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <climits>
#include <cstdio>
#include <string>
#include <utility>

#include "foundation/core/debug.h"
#include "foundation/memory/memory.h"
#include "foundation/system/systeminfo.h"
#include "foundation/threading/criticalsection.h"
#include "foundation/threading/scopedlock.h"
#include "foundation/util/crc.h"
#include "foundation/util/stack.h"
#include "io/archivefilesystem.h"
#include "io/assignregistry.h"
#include "io/partialfilename.h"
#include "io/schemeregistry.h"
#include "io/synctodisk.h"
#include "io/win360fswrapper.h"

VANTRIS_IMPLEMENT_CLASS(IO::IoServer, "IOSV", Core::RefCounted)

namespace IO {

VANTRIS_IMPLEMENT_SINGLETON(IoServer)

namespace {

// Copies move this much per read and write; checksums read a smaller chunk.
constexpr Stream::Size CopyChunkSize = 1048576;
constexpr Stream::Size CrcChunkSize = 65536;

// Creation locks of the three shared objects. Function statics: they exist before the
// first IO server, whatever order the static constructors run in.
Threading::CriticalSection& AssignRegistryLock() {
    static Threading::CriticalSection lock;
    return lock;
}
Threading::CriticalSection& SchemeRegistryLock() {
    static Threading::CriticalSection lock;
    return lock;
}
// Also held for the whole of MountGameArchives and UnmountGameArchives.
Threading::CriticalSection& ArchiveLock() {
    static Threading::CriticalSection lock;
    return lock;
}

std::atomic<bool> gameArchivesMounted{false};
// Moves a test has the server refuse (see RefuseMoves).
std::function<bool(const String&, const String&)> refusedMoves;

// The process-wide object of type T: the existing one, or a new one that is set up here.
// Under T's creation lock, so servers constructed on several threads at once share one.
template <class T>
RefPtr<T> SharedInstance(Threading::CriticalSection& creationLock) {
    Threading::ScopedLock lock(creationLock);
    if (T::HasInstance()) return RefPtr<T>(T::Instance());
    RefPtr<T> object = T::Create();
    object->Setup();
    return object;
}

String PlatformName() { return SystemInfo::PlatformAsString(SystemInfo::Instance().GetPlatform()); }

// A "file" URI of an already resolved file-system path. Built, not parsed, so that a ":"
// inside a Linux file name cannot be taken for a scheme.
URI FileUriOfPath(const String& path) {
    URI uri;
    uri.SetScheme("file");
    uri.SetLocalPath(path);
    return uri;
}

// The path with every symbolic link at its end followed (a chain included, relative links
// taken from the link's folder), so that a copy replaces the file a link points to and
// keeps the link. A link that points nowhere gives the path of the file it names; a loop
// stops after a bounded number of hops.
String FollowSymbolicLinks(const String& path) {
    std::string current(path.AsCharPtr());
    for (int hop = 0; hop < 40; ++hop) {
        struct stat linkStat;
        if (lstat(current.c_str(), &linkStat) != 0 || !S_ISLNK(linkStat.st_mode)) break;
        std::string destination(size_t(PATH_MAX), '\0');
        const ssize_t length = readlink(current.c_str(), destination.data(), destination.size());
        if (length <= 0 || size_t(length) >= destination.size()) break;
        destination.resize(size_t(length));
        if (destination[0] != '/') {
            const size_t slash = current.rfind('/');
            destination = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + destination;
        }
        current = destination;
    }
    return String(current.c_str());
}

// The folder a path names a file in ("." for a bare name).
String FolderOfPath(const String& path) {
    const std::string text(path.AsCharPtr());
    const size_t slash = text.rfind('/');
    if (slash == std::string::npos) return String(".");
    return String(slash == 0 ? "/" : text.substr(0, slash).c_str());
}

// Writes the whole source to an open target in chunks. The side that refused (with a
// warning) on a failed read or a failed or short write; `error` is the system's error of a
// refused write.
IoServer::CopyRefusal CopyBytes(Stream* source, Stream* target, const URI& sourceUri, const URI& targetUri,
                                int& error) {
    void* buffer = Memory::Alloc(Memory::ScratchHeap, CopyChunkSize);
    IoServer::CopyRefusal refused = IoServer::CopyRefusal::NoRefusal;
    while (!source->Eof()) {
        const Stream::Size numRead = source->Read(buffer, CopyChunkSize);
        if (numRead <= 0) {
            // Not at the end, yet nothing came: the read failed.
            Warning("IO::IoServer::CopyFile(): could not read source file '%s'\n",
                    sourceUri.AsString().AsCharPtr());
            refused = IoServer::CopyRefusal::SourceRead;
            break;
        }
        if (!target->Write(buffer, numRead)) {
            error = errno;
            Warning("IO::IoServer::CopyFile(): could not write target file '%s'\n",
                    targetUri.AsString().AsCharPtr());
            refused = IoServer::CopyRefusal::Target;
            break;
        }
    }
    Memory::Free(Memory::ScratchHeap, buffer);
    return refused;
}

}  // namespace

IoServer::IoServer() {
    VANTRIS_CONSTRUCT_SINGLETON
    assignRegistry_ = SharedInstance<AssignRegistry>(AssignRegistryLock());
    schemeRegistry_ = SharedInstance<SchemeRegistry>(SchemeRegistryLock());
    // After the scheme registry: the archive file system's setup registers "zip" there.
    archiveFileSystem_ = SharedInstance<ArchiveFileSystem>(ArchiveLock());
}

IoServer::~IoServer() {
    // Each reference is dropped under its creation lock, so a server being constructed on
    // another thread at the same time never takes a reference to an object being destroyed.
    {
        Threading::ScopedLock lock(ArchiveLock());
        if (gameArchivesMounted.load() && archiveFileSystem_->GetRefCount() == 1) {
            UnmountGameArchives();
        }
        archiveFileSystem_ = nullptr;
    }
    {
        Threading::ScopedLock lock(AssignRegistryLock());
        assignRegistry_ = nullptr;
    }
    {
        Threading::ScopedLock lock(SchemeRegistryLock());
        schemeRegistry_ = nullptr;
    }
    if (singleton_ == this) {
        VANTRIS_DESTRUCT_SINGLETON
    }
}

bool IoServer::GameArchivesMounted() { return gameArchivesMounted.load(); }

RefPtr<Stream> IoServer::CreateStream(const URI& uri) const {
    // Every file the game reads comes through here; with no archive mounted the URI is
    // taken as it is rather than copied through the redirection.
    URI redirected;
    const bool mounted = archiveFileSystem_->HasMountedArchives();
    if (mounted) redirected = archiveFileSystem_->RedirectFileToArchive(uri);
    const URI& target = mounted ? redirected : uri;
    const Rtti* streamClass = schemeRegistry_->GetStreamClassByUriScheme(target.Scheme());
    if (streamClass == nullptr || streamClass->GetCreator() == nullptr) {
        return nullptr;
    }
    RefPtr<Core::RefCounted> object = streamClass->Create();
    if (!object || !object->IsA(Stream::RTTI)) {
        return nullptr;
    }
    RefPtr<Stream> stream = static_cast<Stream*>(object.Get());
    stream->SetURI(target);
    return stream;
}

bool IoServer::MountArchive(const URI& uri) { return archiveFileSystem_->Mount(uri) != nullptr; }

void IoServer::UnmountArchive(const URI& uri) { archiveFileSystem_->Unmount(uri); }

bool IoServer::IsArchiveMounted(const URI& uri) const { return archiveFileSystem_->IsMounted(uri); }

void IoServer::MountGameArchives() {
    Threading::ScopedLock lock(ArchiveLock());
    gameArchivesMounted.store(true);
    const String platform = PlatformName();
    MountArchive(URI("root:export_" + platform));

    // Level archives: "<level>.zip" in the level folder, each with a texture archive of
    // the same name. Listed through the server, so a mounted archive holding the folder
    // is listed instead of the disk.
    const Array<String> names = ListFiles(URI("qmdl:"), "*");
    for (int32_t i = 0; i < names.Size(); i++) {
        const String& name = names[i];
        // Anything but "<name>.zip" is no level archive (and cutting 4 characters from a
        // shorter name would leave nothing).
        if (name.Length() < 5 || name.ExtractToEnd(name.Length() - 4) != ".zip") {
            continue;
        }
        const String level = name.ExtractRange(0, name.Length() - 4);
        MountArchive(URI("qmdl:" + level));
        MountArchive(URI("textures:levels/" + level));
    }

    MountArchive(URI("root:export_" + platform + "/q2dmodels/particles"));
    MountArchive(URI("export:texts"));
}

void IoServer::UnmountGameArchives() {
    Threading::ScopedLock lock(ArchiveLock());
    gameArchivesMounted.store(false);
    const URI main("root:export_" + PlatformName());
    if (IsArchiveMounted(main)) {
        UnmountArchive(main);
    }
}

bool IoServer::CreateDirectory(const URI& uri) {
    String path = uri.GetHostAndLocalPath();
    Stack<String> missing;
    while (!path.IsEmpty() && !DirectoryExists(FileUriOfPath(path))) {
        missing.Push(path);
        String parent = path.ExtractDirName();
        parent.TrimRight("/\\:");
        // Above "/x" lies the root folder, which trimming would have turned into nothing.
        if (parent.IsEmpty() && path.AsCharPtr()[0] == '/') {
            parent = "/";
        }
        if (parent == path || Win360FSWrapper::IsDeviceName(parent)) {
            break;
        }
        path = parent;
    }
    if (path.IsEmpty()) {
        return false;
    }
    while (missing.Size() > 0) {
        if (!Win360FSWrapper::CreateDirectory(missing.Pop())) {
            return false;
        }
    }
    return true;
}

bool IoServer::DeleteDirectory(const URI& uri) {
    return Win360FSWrapper::DeleteDirectory(uri.GetHostAndLocalPath());
}

bool IoServer::DeleteFile(const URI& uri) { return Win360FSWrapper::DeleteFile(uri.GetHostAndLocalPath()); }

bool IoServer::CopyFile(const URI& source, const URI& target, CopyRefusal* refusal) {
    // What refused the copy, and the system's error when the target did (taken before a
    // warning or a clean-up can change errno).
    const auto refuse = [this, refusal](CopyRefusal side, int error = 0) {
        if (refusal) *refusal = side;
        lastCopyRefusal_ = side;
        lastCopyError_ = side == CopyRefusal::Target ? error : 0;
        return false;
    };
    if (refusal) *refusal = CopyRefusal::NoRefusal;
    lastCopyRefusal_ = CopyRefusal::NoRefusal;
    lastCopyError_ = 0;
    const URI from = archiveFileSystem_->RedirectFileToArchive(source);
    if (from.Scheme() == "file") {
        // A source on disk that is there but no regular file (a pipe would block the copy
        // for ever, a folder reads as nothing) is refused: a failed copy, not a fault.
        struct stat sourceStat;
        const String sourcePath = from.GetHostAndLocalPath();
        if (stat(sourcePath.AsCharPtr(), &sourceStat) == 0 && !S_ISREG(sourceStat.st_mode)) {
            Warning("IO::IoServer::CopyFile(): the source '%s' is no regular file; nothing is copied\n",
                    source.AsString().AsCharPtr());
            return refuse(CopyRefusal::SourceRead);
        }
    }
    RefPtr<Stream> sourceStream = CreateStream(from);
    if (sourceStream) {
        sourceStream->SetAccessMode(Stream::ReadAccess);
    }
    if (!sourceStream || !sourceStream->Open()) {
        // A file that is there but cannot be read (its permissions, say) is a refused copy
        // the caller reports. A missing source is the caller's fault: it names files it
        // has checked, or content the game cannot run without.
        if (FileExists(source)) {
            Warning("IO::IoServer::CopyFile(): could not open source file '%s'; nothing is copied\n",
                    source.AsString().AsCharPtr());
            return refuse(CopyRefusal::SourceRead);
        }
        Error("IO::IoServer::CopyFile(): could not open source file '%s'", source.AsString().AsCharPtr());
    }

    // A disk target is written under a temporary name in its own folder and renamed over
    // the target once complete: a failed copy never leaves a truncated target behind, and
    // a copy of a file onto itself reads the old bytes to the end.
    // A target that is a symbolic link stays one: the file it points to is replaced.
    const bool onDisk = archiveFileSystem_->RedirectFileToArchive(target).Scheme() == "file";
    URI writeUri = target;
    String targetPath = target.GetHostAndLocalPath();
    if (onDisk) {
        targetPath = FollowSymbolicLinks(targetPath);
        writeUri = FileUriOfPath(PartialPathFor(targetPath));
    }
    RefPtr<Stream> targetStream = CreateStream(writeUri);
    if (targetStream) {
        targetStream->SetAccessMode(Stream::WriteAccess);
    }
    if (!targetStream || !targetStream->Open()) {
        const int error = errno;
        Warning("IO::IoServer::CopyFile(): could not open target file '%s'\n", target.AsString().AsCharPtr());
        sourceStream->Close();
        return refuse(CopyRefusal::Target, error);
    }

    int writeError = 0;
    const CopyRefusal copied = CopyBytes(sourceStream.Get(), targetStream.Get(), source, target, writeError);
    targetStream->Close();
    sourceStream->Close();
    if (!onDisk) {
        return copied == CopyRefusal::NoRefusal || refuse(copied, writeError);
    }

    const String tempPath = writeUri.GetHostAndLocalPath();
    if (copied != CopyRefusal::NoRefusal) {
        Win360FSWrapper::DeleteFile(tempPath);
        return refuse(copied, writeError);
    }
    // Overwriting in place would have kept the target's permissions: the copy takes them
    // over, made writable (a read-only target loses the attribute, as it must).
    struct stat targetStat;
    if (stat(targetPath.AsCharPtr(), &targetStat) == 0 && S_ISREG(targetStat.st_mode)) {
        chmod(tempPath.AsCharPtr(), (targetStat.st_mode & 07777) | S_IWUSR);
    }
    // The bytes reach the disk before the name does: a power loss after the rename (the
    // caller may delete the only other copy next) never leaves a cut file under it.
    // Not observable in tests: a file reads back the same whether its bytes reached the
    // disk or are still only in the page cache.
    if (!SyncToDisk(tempPath, false)) {
        const int error = errno;
        Warning("IO::IoServer::CopyFile(): could not write target file '%s' to the disk\n",
                target.AsString().AsCharPtr());
        Win360FSWrapper::DeleteFile(tempPath);
        return refuse(CopyRefusal::Target, error);
    }
    if (std::rename(tempPath.AsCharPtr(), targetPath.AsCharPtr()) != 0) {
        const int error = errno;
        Warning("IO::IoServer::CopyFile(): could not replace target file '%s'\n", target.AsString().AsCharPtr());
        Win360FSWrapper::DeleteFile(tempPath);
        return refuse(CopyRefusal::Target, error);
    }
    // The new name survives a power loss. Not observable in tests: the folder lists it
    // either way.
    SyncToDisk(FolderOfPath(targetPath), true);
    return true;
}

void IoServer::RefuseMoves(std::function<bool(const String& source, const String& target)> refuse) {
    refusedMoves = std::move(refuse);
}

bool IoServer::MoveFile(const URI& source, const URI& target) {
    const String from = source.GetHostAndLocalPath();
    const String to = target.GetHostAndLocalPath();
    int moved = -1;
    if (refusedMoves && refusedMoves(from, to)) {
        errno = EACCES;
    } else {
        moved = renameat2(AT_FDCWD, from.AsCharPtr(), AT_FDCWD, to.AsCharPtr(), RENAME_NOREPLACE);
    }
    if (moved != 0 && errno == EINVAL) {
        // A file system without the flag: the target is looked at first.
        struct stat existing;
        if (lstat(to.AsCharPtr(), &existing) == 0) {
            errno = EEXIST;
        } else {
            moved = std::rename(from.AsCharPtr(), to.AsCharPtr());
        }
    }
    if (moved != 0) {
        Warning("IO::IoServer::MoveFile(): could not rename '%s' to '%s': %s\n", from.AsCharPtr(), to.AsCharPtr(),
                strerror(errno));
        return false;
    }
    // Not observable in tests: the folders list the new name whether it reached the disk
    // or not.
    SyncToDisk(FolderOfPath(to), true);
    const String folder = FolderOfPath(from);
    if (folder != FolderOfPath(to)) SyncToDisk(folder, true);
    return true;
}

uint32_t IoServer::ComputeFileCrc(const URI& uri) const {
    RefPtr<Stream> stream = CreateStream(uri);
    if (stream) {
        stream->SetAccessMode(Stream::ReadAccess);
    }
    if (!stream || !stream->Open()) {
        Error("IO::IoServer::ComputeFileCrc(): could not open file '%s'!", uri.AsString().AsCharPtr());
    }
    Crc crc;
    crc.Begin();
    unsigned char* buffer = static_cast<unsigned char*>(Memory::Alloc(Memory::ScratchHeap, CrcChunkSize));
    while (!stream->Eof()) {
        const Stream::Size numRead = stream->Read(buffer, CrcChunkSize);
        if (numRead <= 0) {
            // A failed read would otherwise repeat forever.
            Warning("IO::IoServer::ComputeFileCrc(): could not read file '%s'!\n", uri.AsString().AsCharPtr());
            break;
        }
        crc.Compute(buffer, size_t(numRead));
    }
    crc.End();
    Memory::Free(Memory::ScratchHeap, buffer);
    stream->Close();
    return crc.GetResult();
}

bool IoServer::FileExists(const URI& uri) const {
    if (archiveFileSystem_->FindArchiveForFile(uri)) {
        return true;
    }
    return Win360FSWrapper::FileExists(uri.GetHostAndLocalPath());
}

bool IoServer::DirectoryExists(const URI& uri) const {
    if (uri.Scheme() == "file" && archiveFileSystem_->FindArchiveForDirectory(uri)) {
        return true;
    }
    return Win360FSWrapper::DirectoryExists(uri.GetHostAndLocalPath());
}

void IoServer::SetReadOnly(const URI& uri, bool readOnly) {
    Win360FSWrapper::SetReadOnly(uri.GetHostAndLocalPath(), readOnly);
}

bool IoServer::IsReadOnly(const URI& uri) const {
    if (archiveFileSystem_->RedirectFileToArchive(uri).Scheme() != "file") {
        return true;
    }
    return Win360FSWrapper::IsReadOnly(uri.GetHostAndLocalPath());
}

void IoServer::SetFileWriteTime(const URI& uri, FileTime fileTime) {
    Win360FSWrapper::SetFileWriteTime(uri.GetHostAndLocalPath(), fileTime);
}

FileTime IoServer::GetFileWriteTime(const URI& uri) const {
    return Win360FSWrapper::GetFileWriteTime(uri.GetHostAndLocalPath());
}

Array<String> IoServer::ListFiles(const URI& dirUri, const String& pattern) const {
    const RefPtr<Archive> archive = archiveFileSystem_->FindArchiveForDirectory(dirUri);
    if (archive) {
        return archive->ListFiles(archive->ToArchivePath(dirUri.LocalPath()), pattern);
    }
    return Win360FSWrapper::ListFiles(dirUri.GetHostAndLocalPath(), pattern);
}

Array<String> IoServer::ListDirectories(const URI& dirUri, const String& pattern) const {
    const RefPtr<Archive> archive = archiveFileSystem_->FindArchiveForDirectory(dirUri);
    if (archive) {
        return archive->ListDirectories(archive->ToArchivePath(dirUri.LocalPath()), pattern);
    }
    return Win360FSWrapper::ListDirectories(dirUri.GetHostAndLocalPath(), pattern);
}

}  // namespace IO
