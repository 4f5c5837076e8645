/*
 * Exercises a static file-system layer that opens files through opaque handles by access mode and
 * access pattern. Through those handles it reads, writes, seeks and reports sizes, and it also
 * answers questions on paths, permissions, file times, directory listings and standard folders.
 * Each test creates its files in a temporary directory and calls the wrapper directly, using
 * std::filesystem, stat and plain streams as the independent check. Handles come from OpenFile and
 * go back through CloseFile. The failure tests capture stderr to check the warnings the wrapper
 * prints, and several cases rely on Linux paths such as /dev/full, /proc/self/mem and
 * /proc/self/exe.
 */
#include "io/win360fswrapper.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/files.h"
#include "tests/support/tempdir.h"

namespace {

using TestSupport::ReadBytes;

using IO::Stream;

// Binary mode makes the file hold exactly the given bytes; an existing file is truncated first.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

/// Sets an environment variable for one scope, restoring the old value after.
class ScopedEnv {
public:
    // Saves whether the variable existed as well as its text; a null value unsets the variable for
    // the scope.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = getenv(name);
        hadOld_ = old != nullptr;
        if (old) old_ = old;
        if (value) setenv(name, value, 1); else unsetenv(name);
    }
    // Restores the exact earlier state: the old text if the variable existed, otherwise removal.
    ~ScopedEnv() {
        if (hadOld_) setenv(name_.c_str(), old_.c_str(), 1); else unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::string old_;
    // Needed because old_ alone cannot tell an unset variable from one set to the empty string.
    bool hadOld_;
};

TEST(Win360FSWrapperTest, OpenFileByAccessMode) {
    TestSupport::TempDir dir;
    const String missing = dir.File("missing.bin").c_str();
    // Reading a missing file gives a null handle, and the call must not create the file as a side
    // effect.
    EXPECT_EQ(Win360FSWrapper::OpenFile(missing, Stream::ReadAccess, Stream::Sequential), nullptr);
    EXPECT_FALSE(std::filesystem::exists(missing.AsCharPtr()));
    // A folder is no file to read, whatever the access pattern.
    std::filesystem::create_directory(dir.File("folder"));
    EXPECT_EQ(Win360FSWrapper::OpenFile(dir.File("folder").c_str(), Stream::ReadAccess, Stream::Sequential), nullptr);
    EXPECT_EQ(Win360FSWrapper::OpenFile(dir.File("folder").c_str(), Stream::ReadAccess, Stream::Random), nullptr);
    // Files below and above the read-ahead window open and read alike.
    for (const size_t size : {size_t(100), size_t(300 * 1024)}) {
        SCOPED_TRACE(size);
        const std::string path = dir.File("sized");
        // The same path is rewritten on each pass, so the 300 KiB file fully replaces the 100-byte
        // one.
        WriteText(path, std::string(size, 'z'));
        Win360FSWrapper::Handle handle = Win360FSWrapper::OpenFile(path.c_str(), Stream::ReadAccess, Stream::Sequential);
        ASSERT_NE(handle, nullptr);
        // The size must match the bytes written, 100 or 307200, and one Read must return all of
        // them.
        EXPECT_EQ(Win360FSWrapper::GetFileSize(handle), Stream::Size(size));
        std::string bytes(size, '\0');
        EXPECT_EQ(Win360FSWrapper::Read(handle, bytes.data(), Stream::Size(size)), Stream::Size(size));
        EXPECT_EQ(bytes, std::string(size, 'z'));
        Win360FSWrapper::CloseFile(handle);
    }

    struct Case {
        Stream::AccessMode mode;
        bool existing;
        std::string expectedContent;
        Stream::Position expectedPosition;
    };
    // Write truncates an existing file. Append keeps the file and starts at its end, so Tell gives
    // 5 for "hello"; read-write keeps it and starts at 0. A missing file is created in every mode
    // except read, which is why the read case only uses an existing file.
    const Case cases[] = {
        {Stream::WriteAccess, false, "", 0},
        {Stream::WriteAccess, true, "", 0},  // truncated
        {Stream::AppendAccess, false, "", 0},
        {Stream::AppendAccess, true, "hello", 5},  // kept, at the end
        {Stream::ReadWriteAccess, false, "", 0},
        {Stream::ReadWriteAccess, true, "hello", 0},  // kept, at the start
        {Stream::ReadAccess, true, "hello", 0},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index);
        // A fresh file per case keeps one case's contents out of the next case.
        const std::string path = dir.File("f" + std::to_string(index++));
        if (c.existing) WriteText(path, "hello");
        Win360FSWrapper::Handle handle =
            Win360FSWrapper::OpenFile(path.c_str(), c.mode, Stream::Random);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(Win360FSWrapper::Tell(handle), c.expectedPosition);
        EXPECT_EQ(Win360FSWrapper::GetFileSize(handle), Stream::Size(c.expectedContent.size()));
        Win360FSWrapper::CloseFile(handle);
        // The file is read back after CloseFile by an independent reader, to check what actually
        // reached the disk.
        EXPECT_EQ(ReadBytes(path), c.expectedContent);
    }
}

// A read handle knows the size the file had at its open; the size asked of the system
// follows the file as another writer changes it.
TEST(Win360FSWrapperTest, SizeAtOpenAndSizeNow) {
    TestSupport::TempDir dir;
    const std::string path = dir.File("growing");
    WriteText(path, "12345");
    Win360FSWrapper::Handle reader = Win360FSWrapper::OpenFile(path.c_str(), Stream::ReadAccess, Stream::Sequential);
    ASSERT_NE(reader, nullptr);
    // This append handle acts as the other writer on the same file while the read handle stays
    // open.
    Win360FSWrapper::Handle writer = Win360FSWrapper::OpenFile(path.c_str(), Stream::AppendAccess, Stream::Sequential);
    ASSERT_NE(writer, nullptr);
    EXPECT_TRUE(Win360FSWrapper::Write(writer, "678", 3));
    // 5 is the length of "12345" when the reader opened; 8 adds the three appended bytes.
    EXPECT_EQ(Win360FSWrapper::GetSizeAtOpen(reader), 5);
    EXPECT_EQ(Win360FSWrapper::GetFileSize(reader), 8);
    // A handle opened for writing has no size of its open: it gives the size now.
    EXPECT_EQ(Win360FSWrapper::GetSizeAtOpen(writer), 8);
    Win360FSWrapper::CloseFile(writer);
    Win360FSWrapper::CloseFile(reader);
}

TEST(Win360FSWrapperTest, WriteReadSeekTellEof) {
    TestSupport::TempDir dir;
    const String path = dir.File("data.bin").c_str();
    Win360FSWrapper::Handle out = Win360FSWrapper::OpenFile(path, Stream::WriteAccess, Stream::Sequential);
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(Win360FSWrapper::Write(out, "0123456789", 10));
    EXPECT_TRUE(Win360FSWrapper::Write(out, "x", 0));  // nothing to write is no failure
    Win360FSWrapper::Flush(out);
    Win360FSWrapper::CloseFile(out);

    Win360FSWrapper::Handle in = Win360FSWrapper::OpenFile(path, Stream::ReadAccess, Stream::Random);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(Win360FSWrapper::GetFileSize(in), 10);
    char buffer[16] = {};
    // Trace: seeking to 3 and reading "3456" leaves the position at 7; Current +1 gives 8; End -3
    // gives 10 - 3 = 7.
    Win360FSWrapper::Seek(in, 3, Stream::Begin);
    EXPECT_EQ(Win360FSWrapper::Read(in, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "3456");
    Win360FSWrapper::Seek(in, 1, Stream::Current);
    EXPECT_EQ(Win360FSWrapper::Tell(in), 8);
    Win360FSWrapper::Seek(in, -3, Stream::End);
    EXPECT_EQ(Win360FSWrapper::Tell(in), 7);
    // Eof is still false at position 7 of 10, even though the next 16-byte read crosses the end.
    EXPECT_FALSE(Win360FSWrapper::Eof(in));
    // A read across the end returns what is there; at the end it returns 0.
    EXPECT_EQ(Win360FSWrapper::Read(in, buffer, 16), 3);
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_TRUE(Win360FSWrapper::Eof(in));
    EXPECT_EQ(Win360FSWrapper::Read(in, buffer, 16), 0);
    // Any other origin value counts from the beginning.
    Win360FSWrapper::Seek(in, 2, static_cast<Stream::SeekOrigin>(7));
    EXPECT_EQ(Win360FSWrapper::Tell(in), 2);
    Win360FSWrapper::CloseFile(in);
}

// A failed write must reach the caller (a save must not lose its data silently), and a
// failed read returns short instead of ending the program.
TEST(Win360FSWrapperTest, FailedWriteAndReadAreReportedNotFatal) {
    // /dev/full accepts the open but fails every write, which gives a dependable write failure.
    Win360FSWrapper::Handle full = Win360FSWrapper::OpenFile("/dev/full", Stream::WriteAccess, Stream::Sequential);
    ASSERT_NE(full, nullptr);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Win360FSWrapper::Write(full, "save game", 9));
    const std::string warning = testing::internal::GetCapturedStderr();
    // The warning must name both the failing call and the path, so a log shows which file lost its
    // data.
    EXPECT_NE(warning.find("Win360FSWrapper: WriteFile() failed!"), std::string::npos) << warning;
    EXPECT_NE(warning.find("/dev/full"), std::string::npos) << warning;
    Win360FSWrapper::CloseFile(full);

    // Reading unmapped memory at offset 0 of /proc/self/mem fails with an I/O error.
    Win360FSWrapper::Handle mem = Win360FSWrapper::OpenFile("/proc/self/mem", Stream::ReadAccess, Stream::Sequential);
    ASSERT_NE(mem, nullptr);
    char buffer[16];
    testing::internal::CaptureStderr();
    // The failed read comes back as 0 bytes plus a warning, and the process must keep running.
    EXPECT_EQ(Win360FSWrapper::Read(mem, buffer, 16), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Win360FSWrapper: ReadFile() failed!"),
              std::string::npos);
    Win360FSWrapper::CloseFile(mem);
}

TEST(Win360FSWrapperTest, PathOperations) {
    TestSupport::TempDir dir;
    const String sub = dir.File("sub").c_str();
    const String file = dir.File("file.txt").c_str();
    WriteText(file.AsCharPtr(), "x");

    // FileExists and DirectoryExists exclude each other: a regular file is no directory, and a
    // missing path is neither.
    EXPECT_TRUE(Win360FSWrapper::FileExists(file));
    EXPECT_FALSE(Win360FSWrapper::DirectoryExists(file));
    EXPECT_FALSE(Win360FSWrapper::FileExists(sub));
    EXPECT_FALSE(Win360FSWrapper::DirectoryExists(sub));

    // Only one level is created; a missing parent makes the call fail instead of building the
    // chain.
    EXPECT_FALSE(Win360FSWrapper::CreateDirectory(dir.File("a/b").c_str()));  // parent missing
    EXPECT_TRUE(Win360FSWrapper::CreateDirectory(sub));
    EXPECT_TRUE(Win360FSWrapper::DirectoryExists(sub));
    EXPECT_FALSE(Win360FSWrapper::FileExists(sub));
    // Creating a folder that already exists reports false.
    EXPECT_FALSE(Win360FSWrapper::CreateDirectory(sub));

    WriteText(dir.File("sub/inner"), "y");
    EXPECT_FALSE(Win360FSWrapper::DeleteDirectory(sub));  // not empty
    EXPECT_FALSE(Win360FSWrapper::DeleteFile(sub));       // a folder is no file
    EXPECT_TRUE(Win360FSWrapper::DeleteFile(dir.File("sub/inner").c_str()));
    // Deleting the same file a second time finds nothing and reports false.
    EXPECT_FALSE(Win360FSWrapper::DeleteFile(dir.File("sub/inner").c_str()));
    EXPECT_TRUE(Win360FSWrapper::DeleteDirectory(sub));
    EXPECT_FALSE(Win360FSWrapper::DirectoryExists(sub));

    // UTF-8 names pass through unchanged.
    const String utf8 = dir.File("caf\xc3\xa9 \xe6\x97\xa5.txt").c_str();
    Win360FSWrapper::Handle h = Win360FSWrapper::OpenFile(utf8, Stream::WriteAccess, Stream::Sequential);
    ASSERT_NE(h, nullptr);
    Win360FSWrapper::CloseFile(h);
    EXPECT_TRUE(Win360FSWrapper::FileExists(utf8));
    EXPECT_TRUE(Win360FSWrapper::DeleteFile(utf8));
}

TEST(Win360FSWrapperTest, ReadOnly) {
    TestSupport::TempDir dir;
    const String file = dir.File("ro.txt").c_str();
    EXPECT_TRUE(Win360FSWrapper::IsReadOnly(file));  // missing counts as read-only
    WriteText(file.AsCharPtr(), "x");
    // chmod to 0644 so the starting mode does not depend on the process umask.
    chmod(file.AsCharPtr(), 0644);
    EXPECT_FALSE(Win360FSWrapper::IsReadOnly(file));
    Win360FSWrapper::SetReadOnly(file, true);
    EXPECT_TRUE(Win360FSWrapper::IsReadOnly(file));
    struct stat st;
    ASSERT_EQ(stat(file.AsCharPtr(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);  // only the write bits changed
    // Clearing read-only is checked only through IsReadOnly, not through the exact mode bits.
    Win360FSWrapper::SetReadOnly(file, false);
    EXPECT_FALSE(Win360FSWrapper::IsReadOnly(file));
}

TEST(Win360FSWrapperTest, FileTimes) {
    TestSupport::TempDir dir;
    const String path = dir.File("stamped.txt").c_str();
    // 2020-01-02 03:04:05.5 UTC, in 100-ns ticks since 1601.
    const IO::FileTime stamp = IO::FileTime::FromUnixTime(1577934245, 500000000);
    Win360FSWrapper::SetFileWriteTime(path, stamp);  // creates the missing file
    EXPECT_TRUE(Win360FSWrapper::FileExists(path));
    // The created file is empty; only its time stamp is set.
    EXPECT_EQ(std::filesystem::file_size(path.AsCharPtr()), 0u);
    const IO::FileTime read = Win360FSWrapper::GetFileWriteTime(path);
    // Both halves are compared exactly, so the half second in the stamp must survive the round
    // trip through the file system.
    EXPECT_EQ(read.lowDateTime, stamp.lowDateTime);
    EXPECT_EQ(read.highDateTime, stamp.highDateTime);

    // Creation times exist for files and folders alike.
    EXPECT_GT(Win360FSWrapper::GetFileCreationTime(path).Ticks(), IO::FileTime::UnixEpochTicks);
    EXPECT_GT(Win360FSWrapper::GetFileCreationTime(dir.Path().c_str()).Ticks(),
              IO::FileTime::UnixEpochTicks);
}

// Unlike reads and writes, the time functions end the process when the file cannot be opened.
// SetFileWriteTime does create a missing file, but not one whose parent directory is missing.
TEST(Win360FSWrapperDeathTest, FileTimeOfUnopenableFileIsFatal) {
    TestSupport::TempDir dir;
    const String missing = dir.File("missing").c_str();
    EXPECT_DEATH(Win360FSWrapper::GetFileWriteTime(missing),
                 "Win360FSWrapper::GetFileWriteTime\\(\\): failed to open file");
    EXPECT_DEATH(Win360FSWrapper::GetFileCreationTime(missing),
                 "Win360FSWrapper::GetFileCreationTime\\(\\): failed to open file");
    EXPECT_DEATH(Win360FSWrapper::SetFileWriteTime(dir.File("no/such/file").c_str(), IO::FileTime()),
                 "Win360FSWrapper::SetFileWriteTime\\(\\): failed to open file");
}

TEST(Win360FSWrapperTest, FileTimeHalvesAndOrdering) {
    const IO::FileTime epoch = IO::FileTime::FromUnixTime(0, 0);
    // The Unix epoch in 100-ns ticks since 1601; the two 32-bit halves must recombine into exactly
    // this 64-bit count.
    EXPECT_EQ(epoch.Ticks(), 116444736000000000ull);
    EXPECT_EQ(epoch.lowDateTime, 0xD53E8000u);
    EXPECT_EQ(epoch.highDateTime, 0x019DB1DEu);
    // The high half decides before the low half.
    const IO::FileTime a(0xFFFFFFFFu, 1), b(0, 2);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b > a);
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(a != IO::FileTime(0xFFFFFFFFu, 1));
    // A time before 1970 must round-trip: -1 s plus 0.25 s comes back as tv_sec -1 and tv_nsec
    // 250000000.
    const timespec ts = IO::FileTime::FromUnixTime(-1, 250000000).AsUnixTime();
    EXPECT_EQ(ts.tv_sec, -1);
    EXPECT_EQ(ts.tv_nsec, 250000000);
}

// Only a single ASCII letter of either case counts. A digit, the characters just before "A" and
// just after "Z", longer text, empty text and a lone byte above 127 all fail.
TEST(Win360FSWrapperTest, IsDeviceName) {
    const struct {
        const char* text;
        bool expected;
    } cases[] = {{"c", true}, {"Z", true}, {"a", true}, {"1", false}, {"ab", false},
                 {"", false}, {"@", false}, {"[", false}, {"\xc3", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(Win360FSWrapper::IsDeviceName(c.text), c.expected) << c.text;
    }
}

TEST(Win360FSWrapperTest, ListFilesGivesMatchingNamesWithoutFolders) {
    TestSupport::TempDir dir;
    WriteText(dir.File("b.zip"), "");
    WriteText(dir.File("a.zip"), "");
    WriteText(dir.File("notes.txt"), "");
    std::filesystem::create_directory(dir.File("dir.zip"));
    // A symbolic link to a file counts as a file and is listed; the folder named dir.zip matches
    // the pattern but is left out.
    std::filesystem::create_symlink(dir.File("a.zip"), dir.File("link.zip"));

    Array<String> all = Win360FSWrapper::ListFiles(dir.Path().c_str(), "*");
    // The 4 entries are a.zip, b.zip, notes.txt and link.zip; the folder is not counted.
    ASSERT_EQ(all.Size(), 4);
    // Names come back bare, without the directory part.
    for (const String& name : all) EXPECT_EQ(name.FindCharIndex('/'), -1) << name.AsCharPtr();

    Array<String> zips = Win360FSWrapper::ListFiles(dir.Path().c_str(), "*.zip");
    ASSERT_EQ(zips.Size(), 3);
    // Results come back sorted by name, not in creation order, since b.zip was written first.
    EXPECT_EQ(zips[0], "a.zip");
    EXPECT_EQ(zips[1], "b.zip");
    EXPECT_EQ(zips[2], "link.zip");

    // A missing directory gives an empty list rather than an error.
    EXPECT_EQ(Win360FSWrapper::ListFiles(dir.File("nothere").c_str(), "*").Size(), 0);
    EXPECT_EQ(Win360FSWrapper::ListFiles(dir.Path().c_str(), "*.png").Size(), 0);
}

TEST(Win360FSWrapperTest, ListDirectoriesOldestFirstWithoutDots) {
    TestSupport::TempDir dir;
    // Created in an order that is neither alphabetical nor reverse alphabetical.
    for (const char* name : {"mid", "zeta", "alpha"}) {
        std::filesystem::create_directory(dir.File(name));
        // The pause gives each folder a distinct time stamp, so the oldest-first order is
        // unambiguous.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    WriteText(dir.File("file"), "");
    // Only the three folders are listed, oldest first; the plain file is left out.
    Array<String> dirs = Win360FSWrapper::ListDirectories(dir.Path().c_str(), "*");
    ASSERT_EQ(dirs.Size(), 3);
    EXPECT_EQ(dirs[0], "mid");
    EXPECT_EQ(dirs[1], "zeta");
    EXPECT_EQ(dirs[2], "alpha");
    // ".*" would match "." and "..", so the empty result shows the dot entries are dropped before
    // matching.
    EXPECT_EQ(Win360FSWrapper::ListDirectories(dir.Path().c_str(), ".*").Size(), 0);
    Array<String> a = Win360FSWrapper::ListDirectories(dir.Path().c_str(), "a*");
    ASSERT_EQ(a.Size(), 1);
    EXPECT_EQ(a[0], "alpha");
}

// For an executable inside a folder named win32, in any letter case, the home is two levels above
// that folder, without a trailing slash. Otherwise the home is the executable's own folder with a
// trailing "/". Only the exact folder name counts, so win64 and xwin32 fall under the second rule.
TEST(Win360FSWrapperTest, HomeDirectoryRule) {
    const struct {
        const char* executable;
        const char* home;
    } cases[] = {
        {"/opt/game/bin/win32/vantris", "file:////opt/game"},
        {"/opt/game/bin/Win32/vantris", "file:////opt/game"},
        {"/opt/game/bin/WIN32/vantris", "file:////opt/game"},
        {"/opt/game/vantris", "file:////opt/game/"},
        {"/opt/game/win64/vantris", "file:////opt/game/win64/"},
        {"/opt/game/xwin32/vantris", "file:////opt/game/xwin32/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Win360FSWrapper::HomeDirectoryForExecutable(c.executable), c.home) << c.executable;
    }
}

TEST(Win360FSWrapperTest, SystemFolders) {
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string exeDir = std::filesystem::path(exe).parent_path().string();
    // The bin directory is the folder of the running executable, read from /proc/self/exe and
    // given as a file URI.
    EXPECT_EQ(Win360FSWrapper::GetBinDirectory(), ("file:///" + exeDir).c_str());
    {
        ScopedEnv home("VANTRIS_HOME", nullptr);
        // With the home variable unset, home falls back to the executable's folder plus "/"; when
        // the variable is set, its trailing slash is dropped.
        EXPECT_EQ(Win360FSWrapper::GetHomeDirectory(), ("file:///" + exeDir + "/").c_str());
    }
    TestSupport::TempDir dir;
    {
        ScopedEnv home("VANTRIS_HOME", (dir.Path().string() + "/").c_str());
        EXPECT_EQ(Win360FSWrapper::GetHomeDirectory(), ("file:///" + dir.Path().string()).c_str());
    }
    {
        // The trailing slash of TMPDIR is dropped; without TMPDIR the temp directory is /tmp.
        ScopedEnv tmp("TMPDIR", (dir.Path().string() + "/").c_str());
        EXPECT_EQ(Win360FSWrapper::GetTempDirectory(), ("file:///" + dir.Path().string()).c_str());
    }
    {
        ScopedEnv tmp("TMPDIR", nullptr);
        EXPECT_EQ(Win360FSWrapper::GetTempDirectory(), "file:////tmp");
    }
    {
        const std::string data = dir.File("xdg/data");
        // XDG_DATA_HOME is used as it stands and is created when missing; the user directory is
        // that same folder.
        ScopedEnv xdg("XDG_DATA_HOME", data.c_str());
        EXPECT_EQ(Win360FSWrapper::GetAppDataDirectory(), ("file:///" + data).c_str());
        EXPECT_TRUE(std::filesystem::is_directory(data));  // created when missing
        EXPECT_EQ(Win360FSWrapper::GetUserDirectory(), ("file:///" + data).c_str());
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        // Without XDG_DATA_HOME, the data folder is HOME plus .local/share, and it is also
        // created.
        ScopedEnv homeEnv("HOME", dir.File("user").c_str());
        EXPECT_EQ(Win360FSWrapper::GetAppDataDirectory(), ("file:///" + dir.File("user") + "/.local/share").c_str());
        EXPECT_TRUE(std::filesystem::is_directory(dir.File("user/.local/share")));
    }
    // The programs directory is fixed at /opt, whatever the environment holds.
    EXPECT_EQ(Win360FSWrapper::GetProgramsDirectory(), "file:////opt");
}

}  // namespace
