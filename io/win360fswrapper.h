// Win360FSWrapper: the engine's only contact with the operating system's file system.
// Static functions over POSIX taking UTF-8 paths with "/" separators: open files, read,
// write, seek; test, create and delete files and folders; file times; listings; and the
// system folders that feed the system assigns. No state of its own: any thread may call it.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/util/array.h"
#include "foundation/util/string.h"
#include "io/filetime.h"
#include "io/stream.h"

class Win360FSWrapper {
public:
    /// An open file: its descriptor and the path it was opened with (for reports).
    struct FileRecord;
    /// Null stands for no file.
    using Handle = FileRecord*;

    /// Opens or creates a file by access mode (see the .cc); null when refused. A missing
    /// file is never created for ReadAccess. `extraFlags` are added to the open flags.
    static Handle OpenFile(const String& path, IO::Stream::AccessMode accessMode,
                           IO::Stream::AccessPattern accessPattern, int32_t extraFlags = 0);
    static void CloseFile(Handle handle);
    /// Writes every byte; false (with a warning naming the file) on a failed or short write,
    /// errno then telling why (ENOSPC for a write that took nothing).
    static bool Write(Handle handle, const void* ptr, IO::Stream::Size numBytes);
    /// Reads up to `numBytes`; the count read, 0 at the end. A failed read warns and
    /// returns what was read before the failure.
    static IO::Stream::Size Read(Handle handle, void* ptr, IO::Stream::Size numBytes);
    /// For tests: a read from a file for which `refuse(path)` is true (the path it was
    /// opened with, asked at each read from the system) fails as on a disk that reports an
    /// input/output error. Null lets every read through.
    static void RefuseReads(std::function<bool(const String& path)> refuse);
    /// For tests: a write to a file for which `refuse(path)` gives a system error (EIO,
    /// ENOSPC) fails with it, as on a disk that reports it; 0 lets it through, as does null.
    static void RefuseWrites(std::function<int(const String& path)> refuse);
    /// Relative to Current (1), End (2), else to the beginning.
    static void Seek(Handle handle, IO::Stream::Offset offset, IO::Stream::SeekOrigin origin);
    static IO::Stream::Position Tell(Handle handle);
    static void Flush(Handle handle);
    /// Position not below the file size.
    static bool Eof(Handle handle);
    /// Low 32 bits of the file size.
    static IO::Stream::Size GetFileSize(Handle handle);
    /// For a file opened for reading: the low 32 bits of the size it had when it was
    /// opened (known from the open, no call to the system). Else the size now.
    static IO::Stream::Size GetSizeAtOpen(Handle handle);

    static bool FileExists(const String& path);
    static bool DirectoryExists(const String& path);
    /// Creates this one folder (its parent must exist).
    static bool CreateDirectory(const String& path);
    /// Removes an empty folder.
    static bool DeleteDirectory(const String& path);
    static bool DeleteFile(const String& path);
    /// Sets or clears the write permission bits only.
    static void SetReadOnly(const String& path, bool readOnly);
    /// True when nobody may write the file, or when the path does not exist.
    static bool IsReadOnly(const String& path);
    /// Creates a missing file; fatal when the file cannot be opened.
    static void SetFileWriteTime(const String& path, IO::FileTime fileTime);
    /// Fatal when the file cannot be opened.
    static IO::FileTime GetFileWriteTime(const String& path);
    /// Birth time where the file system records one, else the modification time. Folders
    /// too. Fatal when the path cannot be opened.
    static IO::FileTime GetFileCreationTime(const String& path);
    /// Names (not paths) of the files in `dirPath` that match the pattern, in scan order.
    static Array<String> ListFiles(const String& dirPath, const String& pattern);
    /// Names of the matching folders (never "." or ".."), oldest first; equal times in
    /// scan order.
    static Array<String> ListDirectories(const String& dirPath, const String& pattern);
    /// Exactly one ASCII letter: a drive letter.
    static bool IsDeviceName(const String& text);

    // Folders as "file:///" + path ("file:///" alone when unknown).
    /// $VANTRIS_HOME when set; else the executable's folder with a trailing "/", or two
    /// levels above it without one when that folder is named "win32" (any case).
    static String GetHomeDirectory();
    /// The executable's folder, no trailing "/".
    static String GetBinDirectory();
    /// $TMPDIR, default "/tmp".
    static String GetTempDirectory();
    /// $XDG_DATA_HOME, default ~/.local/share; created when missing.
    static String GetAppDataDirectory();
    /// Same folder as the application data.
    static String GetUserDirectory();
    /// The folder programs are installed under ("/usr/local/bin").
    static String GetProgramsDirectory();

    /// Home folder rule applied to an executable path (exposed for the rule's tests).
    static String HomeDirectoryForExecutable(const String& executablePath);
};
