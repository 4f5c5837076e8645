/*
 * Tests the IO server directly on the calling thread. It covers file-system calls on a scratch
 * folder reached through file URIs or the root assign, copying and checksumming, zip archives
 * mounted over a folder, and mounting the game's archives. The fixture makes one server per test
 * and maps root: to the folder. The server's lifetime also governs the shared assign registry and
 * archive file system, so releasing the last server must tear them down. Copy tests check every
 * byte, no leftover temporary files, old targets kept on failure, links followed, permissions kept
 * and unreadable sources refused. Archive fixtures keep the zipped sources beside the zip, so
 * expected bytes are read from the sources.
 */
#include <gtest/gtest.h>

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "foundation/core/coreserver.h"
#include "foundation/util/crc.h"
#include "io/archivefilesystem.h"
#include "io/assignregistry.h"
#include "io/filestream.h"
#include "io/ioserver.h"
#include "io/zipfilestream.h"
#include "tests/io/iotestfiles.h"
#include "tests/support/childprocess.h"
#include "tests/support/tempdir.h"
#include "tests/support/filesizelimit.h"

namespace {

using TestSupport::FileSizeLimit;

namespace fs = std::filesystem;
using IO::IoServer;
using IO::URI;
using IoTestFiles::FileUri;
using IoTestFiles::PatternBytes;
using IoTestFiles::ReadBytes;
using IoTestFiles::WriteBytes;

// Converts a listing to standard strings and sorts them, so comparisons do not depend on the order
// in which the server returns names.
std::vector<std::string> Sorted(const Array<String>& names) {
    std::vector<std::string> result;
    for (int32_t i = 0; i < names.Size(); i++) result.push_back(names[i].AsCharPtr());
    std::sort(result.begin(), result.end());
    return result;
}

// The sorted names of a folder's direct entries. Used to prove that a copy left no extra file
// beside the sources and targets.
std::vector<std::string> FolderContents(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class IoServerTest : public ::testing::Test {
protected:
    // A fresh server per test, then root: mapped to the scratch folder. The server is the only
    // owner the shared objects have in these tests.
    void SetUp() override {
        server_ = IoServer::Create();
        IO::AssignRegistry::Instance()->SetAssign(IO::Assign("root", ("file:///" + dir_.Path().string()).c_str()));
    }
    void TearDown() override { server_ = nullptr; }

    std::string Path(const std::string& name) const { return dir_.File(name); }

    TestSupport::TempDir dir_;
    RefPtr<IoServer> server_;
};

// Servers are per thread while the assign registry is shared and counted. The second thread's
// server adds one reference, which is dropped when the lambda returns, before join.
TEST_F(IoServerTest, IsThisThreadsServerAndSharesTheProcessObjects) {
    EXPECT_EQ(IoServer::Instance(), server_.Get());
    ASSERT_TRUE(IO::ArchiveFileSystem::HasInstance());
    EXPECT_TRUE(IO::ArchiveFileSystem::Instance()->IsOpen());
    IO::AssignRegistry* assigns = IO::AssignRegistry::Instance();
    std::thread other([assigns] {
        // Another thread's server is that thread's own and shares the process objects.
        RefPtr<IoServer> second = IoServer::Create();
        EXPECT_EQ(IoServer::Instance(), second.Get());
        EXPECT_EQ(IO::AssignRegistry::Instance(), assigns);
        EXPECT_EQ(assigns->GetRefCount(), 2);
    });
    other.join();
    EXPECT_EQ(IoServer::Instance(), server_.Get());
    EXPECT_EQ(IO::AssignRegistry::Instance(), assigns);
    EXPECT_EQ(assigns->GetRefCount(), 1);
    EXPECT_TRUE(IO::ArchiveFileSystem::HasInstance());
    // When the last server goes, the registry, the archive file system and the thread's instance
    // all go with it.
    server_ = nullptr;
    EXPECT_FALSE(IO::AssignRegistry::HasInstance());
    EXPECT_FALSE(IO::ArchiveFileSystem::HasInstance());
    EXPECT_FALSE(IoServer::HasInstance());
}

// CreateStream only builds the stream: it is closed, in read mode and carries the URI unchanged.
// The scheme picks the class, here the file stream.
TEST_F(IoServerTest, CreateStreamIsClosedFileStreamOfTheUri) {
    WriteBytes(Path("a.txt"), "abc");
    RefPtr<IO::Stream> stream = server_->CreateStream(FileUri(Path("a.txt")));
    ASSERT_TRUE(stream);
    EXPECT_TRUE(stream->IsA(IO::FileStream::RTTI));
    EXPECT_FALSE(stream->IsOpen());
    EXPECT_EQ(stream->GetAccessMode(), IO::Stream::ReadAccess);
    EXPECT_EQ(stream->GetURI().AsString(), FileUri(Path("a.txt")).AsString());

    // No class for the scheme: no stream.
    EXPECT_FALSE(server_->CreateStream(URI("nosuch://host/x")));
}

TEST_F(IoServerTest, CreateDirectory) {
    fs::create_directories(Path("exists"));
    WriteBytes(Path("plainfile"), "x");
    // Creating a folder that already exists counts as success.
    EXPECT_TRUE(server_->CreateDirectory(FileUri(Path("exists"))));

    // Three levels below the deepest existing folder: all three are made.
    EXPECT_TRUE(server_->CreateDirectory(FileUri(Path("exists/a/b/c"))));
    EXPECT_TRUE(fs::is_directory(Path("exists/a/b/c")));

    // A ":" inside a name is a name, not a scheme.
    EXPECT_TRUE(server_->CreateDirectory(FileUri(Path("odd:name/x"))));
    EXPECT_TRUE(fs::is_directory(Path("odd:name/x")));

    // An empty URI fails, and so does a path that runs through a regular file. The failed call
    // leaves no partial folder below the file.
    EXPECT_FALSE(server_->CreateDirectory(URI("")));
    EXPECT_FALSE(server_->CreateDirectory(FileUri(Path("plainfile/x/y"))));
    EXPECT_FALSE(fs::exists(Path("plainfile/x")));

    // Through an assign.
    EXPECT_TRUE(server_->CreateDirectory(URI("root:viaassign/z")));
    // The root assign resolves to the scratch folder, so the folders are made there.
    EXPECT_TRUE(fs::is_directory(Path("viaassign/z")));
}

// Deleting a folder succeeds only if it exists and is empty. DeleteFile refuses a folder and a
// second delete of the same file.
TEST_F(IoServerTest, DeleteDirectoryAndFile) {
    fs::create_directories(Path("empty"));
    fs::create_directories(Path("full/inner"));
    WriteBytes(Path("f.txt"), "x");

    EXPECT_TRUE(server_->DeleteDirectory(FileUri(Path("empty"))));
    EXPECT_FALSE(fs::exists(Path("empty")));
    EXPECT_FALSE(server_->DeleteDirectory(FileUri(Path("full"))));
    EXPECT_FALSE(server_->DeleteDirectory(FileUri(Path("missing"))));

    EXPECT_FALSE(server_->DeleteFile(FileUri(Path("full"))));
    EXPECT_TRUE(server_->DeleteFile(FileUri(Path("f.txt"))));
    EXPECT_FALSE(fs::exists(Path("f.txt")));
    EXPECT_FALSE(server_->DeleteFile(FileUri(Path("f.txt"))));
}

TEST_F(IoServerTest, ExistenceReadOnlyAndWriteTimeOnDisk) {
    WriteBytes(Path("f.txt"), "x");
    fs::create_directories(Path("d"));
    EXPECT_TRUE(server_->FileExists(FileUri(Path("f.txt"))));
    EXPECT_FALSE(server_->DirectoryExists(FileUri(Path("f.txt"))));
    EXPECT_TRUE(server_->DirectoryExists(FileUri(Path("d"))));
    EXPECT_FALSE(server_->FileExists(FileUri(Path("d"))));
    EXPECT_FALSE(server_->FileExists(FileUri(Path("missing"))));
    EXPECT_FALSE(server_->DirectoryExists(FileUri(Path("missing"))));

    // Read-only toggles both ways through the server.
    EXPECT_FALSE(server_->IsReadOnly(FileUri(Path("f.txt"))));
    server_->SetReadOnly(FileUri(Path("f.txt")), true);
    EXPECT_TRUE(server_->IsReadOnly(FileUri(Path("f.txt"))));
    server_->SetReadOnly(FileUri(Path("f.txt")), false);
    EXPECT_FALSE(server_->IsReadOnly(FileUri(Path("f.txt"))));

    // A time built from Unix seconds goes through set and get unchanged.
    const IO::FileTime time = IO::FileTime::FromUnixTime(1500000000, 0);
    server_->SetFileWriteTime(FileUri(Path("f.txt")), time);
    EXPECT_EQ(server_->GetFileWriteTime(FileUri(Path("f.txt"))), time);
}

TEST_F(IoServerTest, ListFilesAndDirectoriesOnDisk) {
    WriteBytes(Path("l/a.txt"), "");
    WriteBytes(Path("l/b.txt"), "");
    WriteBytes(Path("l/c.bin"), "");
    fs::create_directories(Path("l/d1"));
    fs::create_directories(Path("l/d2"));
    // Patterns filter by name. Folders are left out of file listings and files out of folder
    // listings.
    EXPECT_EQ(Sorted(server_->ListFiles(FileUri(Path("l")), "*.txt")), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(Sorted(server_->ListFiles(URI("root:l"), "*")),
              (std::vector<std::string>{"a.txt", "b.txt", "c.bin"}));
    EXPECT_EQ(Sorted(server_->ListDirectories(FileUri(Path("l")), "*")), (std::vector<std::string>{"d1", "d2"}));
    // A missing folder lists nothing instead of failing.
    EXPECT_EQ(server_->ListFiles(FileUri(Path("missing")), "*").Size(), 0);
}

TEST_F(IoServerTest, CopyFileCopiesEveryByte) {
    struct Case {
        const char* name;
        size_t size;
    };
    // Empty, below one chunk, and across several 1 MB chunks with a partial last one.
    const Case cases[] = {{"empty", 0}, {"small", 1000}, {"big", 2 * 1048576 + 12345}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = PatternBytes(c.size);
        WriteBytes(Path(std::string(c.name) + ".src"), bytes);
        ASSERT_TRUE(server_->CopyFile(FileUri(Path(std::string(c.name) + ".src")),
                                      FileUri(Path(std::string(c.name) + ".dst"))));
        // The copy must be a regular file, not a link to the source.
        EXPECT_TRUE(fs::is_regular_file(Path(std::string(c.name) + ".dst")));
        EXPECT_EQ(ReadBytes(Path(std::string(c.name) + ".dst")), bytes);
    }
    // Nothing but sources and copies: no temporary file is left behind.
    EXPECT_EQ(FolderContents(dir_.Path()),
              (std::vector<std::string>{"big.dst", "big.src", "empty.dst", "empty.src", "small.dst", "small.src"}));
}

TEST_F(IoServerTest, CopyFileOverwritesReadOnlyTargetAndItself) {
    WriteBytes(Path("src"), "new contents");
    // The old contents are longer than the new ones, so a copy that wrote over the target without
    // truncating it would leave old bytes at the end.
    WriteBytes(Path("dst"), "old contents, longer than the new ones");
    // These bits are set first and the file is then made read-only. After the copy the read-only
    // flag must be gone while owner read, owner write and group read stay as set here.
    fs::permissions(Path("dst"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    server_->SetReadOnly(FileUri(Path("dst")), true);
    ASSERT_TRUE(server_->CopyFile(FileUri(Path("src")), FileUri(Path("dst"))));
    EXPECT_EQ(ReadBytes(Path("dst")), "new contents");
    EXPECT_FALSE(server_->IsReadOnly(FileUri(Path("dst"))));
    // Otherwise the target keeps its permissions, as an overwrite in place would.
    EXPECT_EQ(fs::status(Path("dst")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // Onto itself: the file keeps its bytes (it is not truncated before it is read).
    ASSERT_TRUE(server_->CopyFile(FileUri(Path("src")), FileUri(Path("src"))));
    // The result is compared with the same bytes that were the source.
    EXPECT_EQ(ReadBytes(Path("src")), "new contents");
}

// A target that is a symbolic link keeps being one; the file at the end of the link (or
// chain of links, relative to each link's folder) gets the bytes, also when missing.
TEST_F(IoServerTest, CopyFileOntoASymbolicLinkReplacesTheFileItPointsTo) {
    // Three targets: a link relative to its own folder, a link to that link, and an absolute link
    // to a file that does not exist yet.
    WriteBytes(Path("src"), "new contents");
    fs::create_directories(Path("real"));
    WriteBytes(Path("real/settings.xml"), "old");
    fs::create_directories(Path("links"));
    fs::create_symlink("../real/settings.xml", Path("links/direct"));
    fs::create_symlink("direct", Path("links/chained"));
    fs::create_symlink(Path("real/absent.xml"), Path("links/dangling"));
    const struct {
        const char* link;
        const char* file;
    } cases[] = {
        {"links/direct", "real/settings.xml"},
        {"links/chained", "real/settings.xml"},
        {"links/dangling", "real/absent.xml"},
    };
    for (const auto& c : cases) {
        // The source is rewritten before each case, so the resolved file's contents show which
        // link the copy went through.
        WriteBytes(Path("src"), std::string("contents via ") + c.link);
        ASSERT_TRUE(server_->CopyFile(FileUri(Path("src")), FileUri(Path(c.link)))) << c.link;
        EXPECT_TRUE(fs::is_symlink(Path(c.link))) << c.link;
        EXPECT_EQ(ReadBytes(Path(c.file)), std::string("contents via ") + c.link) << c.link;
    }
    // Only the resolved files exist in real, and every link is still present, so no link was
    // replaced by a plain file and no stray file was made.
    EXPECT_EQ(FolderContents(Path("real")), (std::vector<std::string>{"absent.xml", "settings.xml"}));
    EXPECT_EQ(FolderContents(Path("links")), (std::vector<std::string>{"chained", "dangling", "direct"}));
}

// A target that cannot be written reports false and leaves an existing target as it was.
TEST_F(IoServerTest, FailedCopyReportsFalseAndKeepsTheOldTarget) {
    // 300000 bytes, well over the 100000-byte limit below, so that copy's writes come back short.
    WriteBytes(Path("src"), PatternBytes(300000));
    EXPECT_FALSE(server_->CopyFile(FileUri(Path("src")), FileUri(Path("nofolder/dst"))));
    // A copy into a missing folder fails without creating that folder.
    EXPECT_FALSE(fs::exists(Path("nofolder")));

    WriteBytes(Path("dst"), "old target");
    {
        FileSizeLimit limit(100000);  // the copy's writes come back short
        EXPECT_FALSE(server_->CopyFile(FileUri(Path("src")), FileUri(Path("dst"))));
    }
    // The target keeps its old bytes, and only the two files remain: no partial or temporary copy
    // is left.
    EXPECT_EQ(ReadBytes(Path("dst")), "old target");
    EXPECT_EQ(FolderContents(dir_.Path()), (std::vector<std::string>{"dst", "src"}));
}

// A source that is there but cannot be read, or is no regular file (a pipe would block the
// copy for ever), is a refused copy: false, and no target is made.
TEST_F(IoServerTest, SourceThatCannotBeReadIsARefusedCopy) {
    // A named pipe and a folder as sources: each is refused and leaves no target.
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
    fs::create_directories(Path("folder"));
    for (const char* source : {"pipe", "folder"}) {
        EXPECT_FALSE(server_->CopyFile(FileUri(Path(source)), FileUri(Path("dst")))) << source;
        EXPECT_FALSE(fs::exists(Path("dst"))) << source;
    }

    // Without read permission. Root reads whatever the mode bits say: the copy runs as the
    // user "nobody" then.
    WriteBytes(Path("secret"), "not for you");
    // Mode 0 removes every permission on the file. The folder is opened to everyone so the child,
    // possibly running as another user, can still reach it and test for dst.
    chmod(Path("secret").c_str(), 0);
    chmod(dir_.Path().c_str(), 0777);
    // Runs the lambda in a separate process and returns its wait status, so dropping privileges
    // never affects the test process. 98 means the user switch failed, 1 that the copy succeeded,
    // 2 that it failed but left a target, and 0 the expected refusal.
    const int status = TestSupport::RunInChild([this] {
        // Supplementary groups, then group, then user: once the user id is dropped, the group ids
        // could no longer be changed.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
                               setresuid(65534, 65534, 65534) != 0)) {
            return 98;
        }
        const bool copied = server_->CopyFile(FileUri(Path("secret")), FileUri(Path("dst")));
        return copied ? 1 : fs::exists(Path("dst")) ? 2 : 0;
    });
    // The folder goes back to owner-only before the assertions, which may leave the test early.
    chmod(dir_.Path().c_str(), 0700);
    ASSERT_TRUE(WIFEXITED(status)) << "the copy ended the process";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(IoServerTest, ComputeFileCrcMatchesOneCrcOverTheWholeFile) {
    // 3 * 65536 + 77 = 196685 bytes, not a multiple of 65536, so the server's result must equal
    // one CRC over the whole buffer even across a partial last block.
    const std::string bytes = PatternBytes(3 * 65536 + 77);
    WriteBytes(Path("f"), bytes);
    Crc crc;
    crc.Begin();
    crc.Compute(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    crc.End();
    EXPECT_EQ(server_->ComputeFileCrc(FileUri(Path("f"))), crc.GetResult());
}

using IoServerDeathTest = IoServerTest;

// A source that cannot be opened ends the process in both CopyFile and ComputeFileCrc instead of
// returning a value. Each pattern must match the method name and the quoted path ending in
// missing.
TEST_F(IoServerDeathTest, UnopenableSourcesAreFatal) {
    // With a console the fatal report carries the formatted text.
    RefPtr<Core::CoreServer> core = Core::CoreServer::Create();
    core->Open();
    EXPECT_DEATH(server_->CopyFile(FileUri(Path("missing")), FileUri(Path("dst"))),
                 "IO::IoServer::CopyFile\\(\\): could not open source file '.*missing'");
    EXPECT_DEATH(server_->ComputeFileCrc(FileUri(Path("missing"))),
                 "IO::IoServer::ComputeFileCrc\\(\\): could not open file '.*missing'!");
    core->Close();
}

// --- With a mounted archive ---

class IoServerArchiveTest : public IoServerTest {
protected:
    void SetUp() override {
        // Adds a zip in the scratch folder whose entries sit under export_win32/, including a name
        // with spaces and a deep path. No folder of that name exists on disk.
        IoServerTest::SetUp();
        // <tmp>/export_win32.zip standing for the absent folder <tmp>/export_win32.
        IoTestFiles::MakeZip(Path("export_win32.zip"), Path("src"),
                             {{"export_win32/texts/en.xml", IoTestFiles::Text(400)},
                              {"export_win32/texts/de.xml", IoTestFiles::Text(300)},
                              {"export_win32/texts/readme.txt", "not xml\n"},
                              {"export_win32/with space/a file.txt", "spaced\n"},
                              {"export_win32/deep/x/y/z.txt", "deep\n"}});
    }
    // Reads an entry's original bytes from the source tree the zip was built from, to use as the
    // expected contents.
    std::string Source(const std::string& pathInArchive) const {
        return ReadBytes(Path("src/" + pathInArchive));
    }
};

// Before the mount, root:export_win32 URIs become plain file streams on the absent folder, and
// existence checks fail.
TEST_F(IoServerArchiveTest, MountRedirectsStreamsExistenceAndReadOnly) {
    const URI en("root:export_win32/texts/en.xml");
    EXPECT_FALSE(server_->MountArchive(URI("root:nosuch")));

    RefPtr<IO::Stream> stream = server_->CreateStream(en);
    EXPECT_TRUE(stream->IsA(IO::FileStream::RTTI));
    EXPECT_EQ(stream->GetURI().Scheme(), "file");
    EXPECT_FALSE(server_->FileExists(en));

    ASSERT_TRUE(server_->MountArchive(URI("root:export_win32")));
    EXPECT_TRUE(server_->IsArchiveMounted(URI("root:export_win32")));

    // Once mounted, CreateStream hands out a zip stream whose query names the entry. Existence
    // answers come from the archive, and archived files count as read-only.
    stream = server_->CreateStream(en);
    ASSERT_TRUE(stream);
    EXPECT_TRUE(stream->IsA(IO::ZipFileStream::RTTI));
    EXPECT_EQ(stream->GetURI().Scheme(), "zip");
    EXPECT_EQ(stream->GetURI().Query(), "file=export_win32/texts/en.xml");
    EXPECT_FALSE(stream->IsOpen());
    // The zip stream is real: it opens and inflates the entry.
    ASSERT_TRUE(stream->Open());
    // The buffer is sized from GetSize, and a single Read must return every byte.
    std::string bytes(size_t(stream->GetSize()), '\0');
    EXPECT_EQ(stream->Read(bytes.data(), stream->GetSize()), stream->GetSize());
    EXPECT_EQ(bytes, Source("export_win32/texts/en.xml"));
    stream->Close();

    EXPECT_TRUE(server_->FileExists(en));
    EXPECT_TRUE(server_->IsReadOnly(en));
    EXPECT_TRUE(server_->DirectoryExists(URI("root:export_win32/texts")));
    // Archives answer directory tests for "file" URIs only.
    URI zipScheme = URI("root:export_win32/texts");
    zipScheme.SetScheme("zip");
    EXPECT_FALSE(server_->DirectoryExists(zipScheme));

    // After unmounting, URIs fall back to the file scheme and the absent folder.
    server_->UnmountArchive(URI("root:export_win32"));
    EXPECT_FALSE(server_->IsArchiveMounted(URI("root:export_win32")));
    EXPECT_EQ(server_->CreateStream(en)->GetURI().Scheme(), "file");
    EXPECT_FALSE(server_->FileExists(en));
}

TEST_F(IoServerArchiveTest, ListingsComeFromTheArchiveAlone) {
    // This file exists only on disk under the mounted path. The listing below must leave it out,
    // because the archive alone answers.
    WriteBytes(Path("export_win32/texts/diskonly.xml"), "<x/>");
    ASSERT_TRUE(server_->MountArchive(URI("root:export_win32")));
    EXPECT_EQ(Sorted(server_->ListFiles(URI("root:export_win32/texts"), "*.xml")),
              (std::vector<std::string>{"de.xml", "en.xml"}));
    EXPECT_EQ(Sorted(server_->ListDirectories(URI("root:export_win32"), "*")),
              (std::vector<std::string>{"deep", "texts", "with space"}));
}

TEST_F(IoServerArchiveTest, CopyAndCrcReadArchivedSources) {
    ASSERT_TRUE(server_->MountArchive(URI("root:export_win32")));
    // The expected bytes come from the source tree, not from the archive, so a wrong inflate would
    // show.
    const std::string source = Source("export_win32/texts/en.xml");
    ASSERT_TRUE(server_->CopyFile(URI("root:export_win32/texts/en.xml"), FileUri(Path("copy.xml"))));
    EXPECT_EQ(ReadBytes(Path("copy.xml")), source);

    Crc crc;
    crc.Begin();
    crc.Compute(reinterpret_cast<const unsigned char*>(source.data()), source.size());
    crc.End();
    EXPECT_EQ(server_->ComputeFileCrc(URI("root:export_win32/texts/en.xml")), crc.GetResult());

    // A target that a mounted archive holds cannot be written: reported, not fatal.
    EXPECT_FALSE(server_->CopyFile(FileUri(Path("copy.xml")), URI("root:export_win32/texts/de.xml")));
    // The refused copy did not create the folder that the archive stands for on disk.
    EXPECT_FALSE(fs::exists(Path("export_win32")));
}

// --- Game archives ---

class GameArchivesTest : public IoServerTest {
protected:
    // <tmp>/<zipPath> holding <folder>/x.txt.
    void MakeZip(const std::string& zipPath, const std::string& folder) {
        // Each zip holds one entry whose text is the zip's own path, so every archive's contents
        // are distinct.
        IoTestFiles::MakeZip(Path(zipPath), Path("zipsrc/" + zipPath), {{folder + "/x.txt", zipPath}});
    }
    // The standard layout: the main archive beside a folder that holds the particles archive, the
    // shared texts archive, and an empty levels folder.
    void MakeStandardGame() {
        MakeZip("export_win32.zip", "export_win32");
        MakeZip("export_win32/q2dmodels/particles.zip", "particles");
        MakeZip("export/texts.zip", "texts");
        fs::create_directories(Path("export_win32/q2dmodels/levels"));
    }
};

TEST_F(GameArchivesTest, EmptyLevelFolderMountsMainParticleAndTextArchives) {
    MakeStandardGame();
    server_->MountGameArchives();
    EXPECT_TRUE(IoServer::GameArchivesMounted());
    // Three archives: main, particles and texts.
    EXPECT_EQ(IO::ArchiveFileSystem::Instance()->GetMountedArchives().Size(), 3);
    EXPECT_TRUE(server_->IsArchiveMounted(URI("root:export_win32")));
    EXPECT_TRUE(server_->IsArchiveMounted(URI("particles:")));
    EXPECT_TRUE(server_->IsArchiveMounted(URI("export:texts")));

    // Only the main archive goes; the others stay until the archive file system goes.
    server_->UnmountGameArchives();
    // Unmounting takes away only the main archive and clears the flag, so 3 - 1 = 2 remain.
    EXPECT_FALSE(IoServer::GameArchivesMounted());
    EXPECT_FALSE(server_->IsArchiveMounted(URI("root:export_win32")));
    EXPECT_EQ(IO::ArchiveFileSystem::Instance()->GetMountedArchives().Size(), 2);
}

TEST_F(GameArchivesTest, LevelArchivesAndTheirTexturesAreMountedOthersIgnored) {
    MakeStandardGame();
    MakeZip("export_win32/q2dmodels/levels/a.zip", "a");
    MakeZip("export_win32/q2dmodels/levels/b.zip", "b");
    MakeZip("export_win32/textures/levels/a.zip", "a");
    // Not level archives: no ".zip", too short to hold a name and ".zip".
    WriteBytes(Path("export_win32/q2dmodels/levels/notes.txt"), "x");
    // Not level archives: a file with no .zip ending, and one too short to hold a name and ".zip".
    WriteBytes(Path("export_win32/q2dmodels/levels/x"), "x");
    WriteBytes(Path("export_win32/q2dmodels/levels/.zip"), "x");

    // Six archives: the standard three, plus the two level archives, plus the textures of level a.
    // Level b has no texture archive, so none is mounted for it.
    server_->MountGameArchives();
    EXPECT_TRUE(server_->IsArchiveMounted(URI("qmdl:a")));
    EXPECT_TRUE(server_->IsArchiveMounted(URI("qmdl:b")));
    EXPECT_TRUE(server_->IsArchiveMounted(URI("textures:levels/a")));
    EXPECT_FALSE(server_->IsArchiveMounted(URI("textures:levels/b")));  // no such file
    EXPECT_EQ(IO::ArchiveFileSystem::Instance()->GetMountedArchives().Size(), 6);
    // A file inside a level archive is reachable through the qmdl: assign.
    EXPECT_TRUE(server_->FileExists(URI("qmdl:a/x.txt")));

    // The last server to go unmounts the main archive and clears the flag.
    server_ = nullptr;
    // Releasing the fixture's server, the last one, unmounts the main archive and clears the flag.
    EXPECT_FALSE(IoServer::GameArchivesMounted());
}

}  // namespace
