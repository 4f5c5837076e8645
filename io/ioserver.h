// IO::IoServer: the front of the IO layer, one per thread that does IO (main thread, IO
// thread, audio threads). Creates streams for URIs, tests, creates and deletes files and
// folders, copies, lists, and mounts the game's zip archives. The first server of the
// process creates the three shared objects (assign registry, scheme registry, archive file
// system); later ones share them. While archives are mounted, paths they hold are served
// from them for stream creation, existence tests, the read-only test, copy sources and
// listings; creating, deleting, attributes and file times work on the disk only.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/core/rttimacros.h"
#include "foundation/core/singleton.h"
#include "foundation/util/array.h"
#include "foundation/util/string.h"
#include "io/filetime.h"
#include "io/stream.h"
#include "io/uri.h"

namespace IO {

class ArchiveFileSystem;
class AssignRegistry;
class SchemeRegistry;

class IoServer : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(IoServer)
    VANTRIS_DECLARE_SINGLETON(IoServer)

public:
    /// Becomes this thread's IO server; creates or shares the three process-wide objects.
    IoServer();
    /// The last server unmounts the main game archive; then the shared references go.
    ~IoServer() override;

    /// A closed stream of the class registered for the (archive-redirected) URI's scheme;
    /// null when no class is registered for it. Never opens.
    RefPtr<Stream> CreateStream(const URI& uri) const;

    /// Mounts "<resolved path>.zip"; true when an archive was mounted.
    bool MountArchive(const URI& uri);
    void UnmountArchive(const URI& uri);
    bool IsArchiveMounted(const URI& uri) const;
    /// Mounts the main, level, level-texture, particle and text archives of the game;
    /// missing ones are skipped.
    void MountGameArchives();
    /// Unmounts the main game archive; the others stay until the archive file system goes.
    void UnmountGameArchives();

    /// The folder and every missing parent, outermost first. False for an empty path or
    /// when a folder cannot be created.
    bool CreateDirectory(const URI& uri);
    /// Removes an empty folder.
    bool DeleteDirectory(const URI& uri);
    bool DeleteFile(const URI& uri);
    /// Copies in 1 MB chunks; the source may lie in a mounted archive. The bytes go to a
    /// temporary file beside the target (named by PartialPathFor) that replaces the
    /// target only when every byte was written and synced to the disk, the folder synced
    /// after, so a failed copy reports false and leaves an existing target as it was, and a
    /// power loss never leaves a cut copy under the target's name.
    /// A source that exists but cannot be read, or is no regular file, is refused (false,
    /// with a warning); a missing source is fatal.
    bool CopyFile(const URI& source, const URI& target) { return CopyFile(source, target, nullptr); }
    /// Which side refused a copy: the source (its open or a read), or the target (its
    /// open, a write, its sync or its rename).
    enum class CopyRefusal { NoRefusal, SourceRead, Target };
    /// CopyFile, which says in `refusal` (when given) which side refused a failed copy.
    bool CopyFile(const URI& source, const URI& target, CopyRefusal* refusal);
    /// Which side refused the last copy this server made (NoRefusal when it was made), and
    /// the system's error (errno) when the target refused it (0 when unknown): the player
    /// is told a full disk, a disk error or a folder that cannot be written for what it is.
    CopyRefusal GetLastCopyRefusal() const { return lastCopyRefusal_; }
    int GetLastCopyError() const { return lastCopyError_; }
    /// Renames a file on disk (a symbolic link is moved, not the file it leads to), never
    /// over something that is at the target already, and syncs the target's folder, so the
    /// new name survives a power loss. Atomic within one file system, and it needs no room
    /// on the disk. False (with a warning) when it cannot be moved: it stays where it was.
    bool MoveFile(const URI& source, const URI& target);
    /// For tests: a move for which `refuse(source, target)` (local paths) is true fails as a
    /// rename the disk refuses (permission denied), as in a folder that cannot be written,
    /// which root could still write. Null lets every move through.
    static void RefuseMoves(std::function<bool(const String& source, const String& target)> refuse);
    /// CRC of the file's bytes (64 KB chunks); a file that cannot be opened is fatal.
    uint32_t ComputeFileCrc(const URI& uri) const;
    /// True for a file that a mounted archive holds, else the disk decides.
    bool FileExists(const URI& uri) const;
    /// For "file" URIs a folder that a mounted archive holds exists; else the disk decides.
    bool DirectoryExists(const URI& uri) const;
    void SetReadOnly(const URI& uri, bool readOnly);
    /// True for an archived file; else the disk's attribute.
    bool IsReadOnly(const URI& uri) const;
    /// Fatal when the file cannot be opened.
    void SetFileWriteTime(const URI& uri, FileTime fileTime);
    /// Fatal when the file cannot be opened.
    FileTime GetFileWriteTime(const URI& uri) const;
    /// Names of the matching files; a mounted archive that holds the folder is listed
    /// instead of the disk.
    Array<String> ListFiles(const URI& dirUri, const String& pattern) const;
    /// The same for folders (on disk: oldest first).
    Array<String> ListDirectories(const URI& dirUri, const String& pattern) const;

    /// Whether MountGameArchives ran without a later UnmountGameArchives.
    static bool GameArchivesMounted();

private:
    RefPtr<ArchiveFileSystem> archiveFileSystem_;
    RefPtr<AssignRegistry> assignRegistry_;
    RefPtr<SchemeRegistry> schemeRegistry_;
    CopyRefusal lastCopyRefusal_ = CopyRefusal::NoRefusal;
    int lastCopyError_ = 0;
};

}  // namespace IO

VANTRIS_REGISTER_CLASS(IO::IoServer);
