// IO::ArchiveFileSystem: mounting, lookups that prefer archives over the disk, redirects
// to zip URIs, precedence between archives, and unmounting.
#include <gtest/gtest.h>

#include <string>

#include "io/archivefilesystem.h"
#include "io/assignregistry.h"
#include "io/zipfilestream.h"
#include "tests/io/zipfixture.h"

namespace {

using namespace ZipFixture;

// Each test starts from a fresh temporary folder in which ZipFixture's standard archive has been
// built, and from a newly created archive file system that has already been set up.
class ArchiveFileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildStandardArchive(dir);
        fs = IO::ArchiveFileSystem::Create();
        fs->Setup();
    }
    // Shutdown runs only on a file system that is still open, because some tests close it first:
    // UnmountAll leaves it closed (see the UnmountAll test) and the release test puts a fresh,
    // unused one back.
    void TearDown() override {
        if (fs.IsValid() && fs->IsOpen()) fs->Shutdown();
    }
    // Gives the URI of a path inside the temporary folder; archives are named without ".zip", so
    // Path("export_win32") is the mount key of the file export_win32.zip beside it.
    IO::URI Path(const std::string& rel) const { return IO::URI(dir.File(rel).c_str()); }

    TestSupport::TempDir dir;
    RefPtr<IO::ArchiveFileSystem> fs;
};

// A single object answers as the instance at all three levels of the archive file system, and
// Setup leaves it open.
TEST_F(ArchiveFileSystemTest, OneInstanceBehindAllThreeLevels) {
    EXPECT_EQ(IO::ArchiveFileSystem::Instance(), fs.Get());
    EXPECT_EQ(IO::ZipFileSystem::Instance(), fs.Get());
    EXPECT_EQ(IO::ArchiveFileSystemBase::Instance(), fs.Get());
    EXPECT_TRUE(fs->IsOpen());
}

// A mounted archive claims only entries it really holds, under its own folder.
TEST_F(ArchiveFileSystemTest, MountedArchiveServesItsFolder) {
    RefPtr<IO::Archive> archive = fs->Mount(Path("export_win32"));
    ASSERT_TRUE(archive.IsValid());
    EXPECT_TRUE(fs->IsMounted(Path("export_win32")));
    EXPECT_EQ(fs->FindMountedArchive(Path("export_win32")).Get(), archive.Get());

    EXPECT_EQ(fs->FindArchiveForFile(Path("export_win32/texts/en.xml")).Get(), archive.Get());
    EXPECT_EQ(fs->FindArchiveForFile(Path("export_win32/with space/a file.txt")).Get(), archive.Get());
    // A missing entry, a folder asked for as a file, and a path that merely contains the archive's
    // name deeper down all find no archive.
    EXPECT_FALSE(fs->FindArchiveForFile(Path("export_win32/texts/missing.xml")).IsValid());
    EXPECT_FALSE(fs->FindArchiveForFile(Path("export_win32/texts")).IsValid());
    EXPECT_FALSE(fs->FindArchiveForFile(Path("src/export_win32/texts/en.xml")).IsValid());

    // Directory lookups accept the mount folder itself as well as nested paths below it.
    EXPECT_EQ(fs->FindArchiveForDirectory(Path("export_win32")).Get(), archive.Get());
    EXPECT_EQ(fs->FindArchiveForDirectory(Path("export_win32/deep/x/y")).Get(), archive.Get());
    // The folder holding the archive is the root path without its separator: the disk's.
    EXPECT_FALSE(fs->FindArchiveForDirectory(IO::URI(dir.Path().string().c_str())).IsValid());

    const IO::URI redirected = fs->RedirectFileToArchive(Path("export_win32/texts/en.xml"));
    EXPECT_EQ(std::string(redirected.AsString().AsCharPtr()),
              "zip:///" + dir.File("export_win32") + "?file=export_win32/texts/en.xml");
    // A file the archive lacks keeps its file scheme, while an archived directory is redirected to
    // the zip scheme.
    const IO::URI untouched = fs->RedirectFileToArchive(Path("export_win32/texts/missing.xml"));
    EXPECT_EQ(std::string(untouched.Scheme().AsCharPtr()), "file");
    EXPECT_EQ(std::string(fs->RedirectDirectoryToArchive(Path("export_win32/texts")).Scheme().AsCharPtr()), "zip");

    // A file that exists only on disk in an archived folder is not listed.
    WriteBytes(dir.File("export_win32/texts/disk.xml"), "<disk/>");
    // Listing goes through the archive alone, so only its two .xml entries come back and the
    // disk-only disk.xml is left out.
    const RefPtr<IO::Archive> forDir = fs->FindArchiveForDirectory(Path("export_win32/texts"));
    const Array<String> listed = forDir->ListFiles(forDir->ToArchivePath(dir.File("export_win32/texts").c_str()), "*.xml");
    ASSERT_EQ(listed.Size(), 2);
    for (int32_t i = 0; i < listed.Size(); i++) EXPECT_NE(listed[i], "disk.xml");

    // The redirected URI opens as a zip stream.
    RefPtr<IO::ZipFileStream> stream = IO::ZipFileStream::Create();
    stream->SetURI(redirected);
    ASSERT_TRUE(stream->Open());
    // The zip stream's size must equal the byte count of the file that was packed into the
    // archive.
    EXPECT_EQ(stream->GetSize(), int32_t(Source(dir, "export_win32/texts/en.xml").size()));
}

// A missing archive fails silently, with nothing written to stderr.
TEST_F(ArchiveFileSystemTest, MissingAndDamagedArchivesMountNothing) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(fs->Mount(Path("nothing")).IsValid());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    const std::string good = ReadBytes(dir.File("export_win32.zip"));
    // Cutting the last 30 bytes removes the zip's end-of-central-directory record, which sits at
    // the end of the file and is at least 22 bytes long, so parsing must fail and the error must
    // name the path.
    WriteBytes(dir.File("broken.zip"), good.substr(0, good.size() - 30));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(fs->Mount(Path("broken")).IsValid());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("ZipArchive: error in parsing zip file '"), std::string::npos) << err;
    EXPECT_NE(err.find(dir.File("broken")), std::string::npos) << err;

    // Neither failed attempt leaves a mounted archive behind.
    EXPECT_EQ(fs->GetMountedArchives().Size(), 0);
    EXPECT_FALSE(fs->IsMounted(Path("broken")));
}

TEST_F(ArchiveFileSystemTest, ArchiveWhoseKeySortsFirstWins) {
    // <tmp>/export_win32.zip and <tmp>/export_win32/x.zip both hold
    // <tmp>/export_win32/x/shared.txt; the shorter key sorts first.
    WriteBytes(dir.File("one/export_win32/x/shared.txt"), "one\n");
    // Zipping from inside "one" stores the entry as export_win32/x/shared.txt, and zipping from
    // "two" stores it as x/shared.txt; both resolve to <tmp>/export_win32/x/shared.txt.
    RunShell("cd \"" + dir.File("one") + "\" && zip -q \"" + dir.File("export_win32.zip") + "\" export_win32/x/shared.txt");
    WriteBytes(dir.File("two/x/shared.txt"), "two\n");
    // The folder must exist before zip can write x.zip into it.
    std::filesystem::create_directories(dir.File("export_win32"));
    RunShell("cd \"" + dir.File("two") + "\" && zip -q \"" + dir.File("export_win32/x.zip") + "\" x/shared.txt");

    RefPtr<IO::Archive> inner = fs->Mount(Path("export_win32/x"));  // mounted first on purpose
    RefPtr<IO::Archive> outer = fs->Mount(Path("export_win32"));
    ASSERT_TRUE(inner.IsValid() && outer.IsValid());
    const Array<RefPtr<IO::Archive>> mounted = fs->GetMountedArchives();
    ASSERT_EQ(mounted.Size(), 2);
    // Mount order does not count: the shorter key <tmp>/export_win32 sorts before
    // <tmp>/export_win32/x, so the outer archive comes first.
    EXPECT_EQ(mounted[0].Get(), outer.Get());

    EXPECT_EQ(fs->FindArchiveForFile(Path("export_win32/x/shared.txt")).Get(), outer.Get());
    RefPtr<IO::ZipFileStream> stream = IO::ZipFileStream::Create();
    stream->SetURI(fs->RedirectFileToArchive(Path("export_win32/x/shared.txt")));
    ASSERT_TRUE(stream->Open());
    // The zeroed 8-byte buffer keeps a terminator after the 4 bytes read, so STREQ can tell
    // "one\n" (outer) from "two\n" (inner).
    char text[8] = {};
    stream->Read(text, 8);
    EXPECT_STREQ(text, "one\n");

    // Unmounting one leaves the other's entries reachable.
    fs->Unmount(outer);
    EXPECT_FALSE(outer->IsOpen());
    EXPECT_EQ(fs->FindArchiveForFile(Path("export_win32/x/shared.txt")).Get(), inner.Get());
    // Unmounting by path works as well as by object.
    fs->Unmount(Path("export_win32/x"));
    EXPECT_FALSE(fs->FindArchiveForFile(Path("export_win32/x/shared.txt")).IsValid());
    fs->Unmount(Path("never_mounted"));  // nothing happens
}

// Mounting the same key twice yields two separate archives in the table.
TEST_F(ArchiveFileSystemTest, SameKeyMountedTwiceAndUnmountAll) {
    RefPtr<IO::Archive> first = fs->Mount(Path("export_win32"));
    RefPtr<IO::Archive> second = fs->Mount(Path("export_win32"));
    ASSERT_TRUE(first.IsValid() && second.IsValid());
    EXPECT_EQ(fs->GetMountedArchives().Size(), 2);
    fs->Unmount(second);  // removes this very archive, not its twin
    ASSERT_EQ(fs->GetMountedArchives().Size(), 1);
    EXPECT_EQ(fs->GetMountedArchives()[0].Get(), first.Get());

    fs->Mount(Path("export_win32"));
    // UnmountAll empties the table, closes the file system, and closes every archive it held.
    fs->UnmountAll();
    EXPECT_EQ(fs->GetMountedArchives().Size(), 0);
    EXPECT_FALSE(fs->IsOpen());
    EXPECT_FALSE(first->IsOpen());
}

// Dropping the last reference to the file system also clears its instance and closes the archives
// it had mounted.
TEST_F(ArchiveFileSystemTest, ReleasingTheFileSystemUnmountsEverything) {
    RefPtr<IO::Archive> archive = fs->Mount(Path("export_win32"));
    ASSERT_TRUE(archive.IsValid());
    fs = nullptr;
    EXPECT_FALSE(IO::ArchiveFileSystem::HasInstance());
    EXPECT_FALSE(archive->IsOpen());
    // A new instance is put back so that TearDown has one to check.
    fs = IO::ArchiveFileSystem::Create();  // for TearDown
}

}  // namespace

#include "io/ioserver.h"

namespace {

// The table key of any URI is its local path after a round trip through the assigns;
// URIs that such a trip cannot change skip it, the others must still take it.
TEST_F(ArchiveFileSystemTest, KeyIsTheResolvedLocalPathForEveryFormOfUri) {
    RefPtr<IO::AssignRegistry> assigns = IO::AssignRegistry::Create();
    // "data:" now resolves into the export_win32 folder, so "data:texts/en.xml" gets a key inside
    // that folder.
    assigns->SetAssign(IO::Assign("data", ("file:///" + dir.File("export_win32")).c_str()));
    const auto fileUri = [](const char* path) {
        IO::URI uri;
        uri.SetScheme("file");
        uri.SetLocalPath(path);
        return uri;
    };
    IO::URI withHost = fileUri("x/y");
    withHost.SetHost("server");
    IO::URI withFragment = fileUri("x/y");
    withFragment.SetFragment("part");
    // The URIs cover an assign, a plain path, a trailing slash, backslashes, '#' and '?' inside a
    // path, a local path that looks like an assign, an empty path, a host, a fragment, and a zip
    // URI.
    const IO::URI uris[] = {
        IO::URI("data:texts/en.xml"),
        IO::URI(dir.File("export_win32/texts").c_str()),
        fileUri("/tmp/a/b.qmdl"),
        fileUri("/tmp/a/b/"),
        fileUri("C:\\a\\b"),
        fileUri("/tmp/a#b"),
        fileUri("/tmp/a?b"),
        fileUri("data:x"),
        fileUri(""),
        withHost,
        withFragment,
        IO::URI("zip:///C:/G/export_win32?file=a"),
    };
    // For each URI, KeyOf must agree with a full trip through ResolveAssigns followed by
    // LocalPath.
    for (const IO::URI& uri : uris) {
        SCOPED_TRACE(uri.AsString().AsCharPtr());
        EXPECT_EQ(std::string(IO::ArchiveFileSystemBase::KeyOf(uri).AsCharPtr()),
                  assigns->ResolveAssigns(uri).LocalPath().AsCharPtr());
    }
    // An assign named like the scheme takes part in the trip.
    assigns->SetAssign(IO::Assign("file", "zip:///elsewhere"));
    const IO::URI shadowed = fileUri("/tmp/a");
    EXPECT_EQ(std::string(IO::ArchiveFileSystemBase::KeyOf(shadowed).AsCharPtr()),
              assigns->ResolveAssigns(shadowed).LocalPath().AsCharPtr());
    // The shadowing assign really changes the key, so the skip for unchangeable URIs cannot also
    // cover this case.
    EXPECT_NE(std::string(IO::ArchiveFileSystemBase::KeyOf(shadowed).AsCharPtr()), "/tmp/a");
}

TEST_F(ArchiveFileSystemTest, IoServerPrefersTheArchiveOverTheDisk) {
    // The IO server creates the shared archive file system itself, after the scheme
    // registry, so that "zip" gets registered.
    fs = nullptr;
    RefPtr<IO::IoServer> server = IO::IoServer::Create();
    ASSERT_TRUE(server->MountArchive(Path("export_win32")));
    const IO::URI archived = Path("export_win32/texts/en.xml");

    // Once the archive is mounted, a disk path to an archived file yields a zip stream with a zip
    // URI, and it reads back the packed bytes.
    RefPtr<IO::Stream> stream = server->CreateStream(archived);
    EXPECT_TRUE(stream->GetTypeRecord()->IsDerivedFrom(IO::ZipFileStream::RTTI));
    EXPECT_EQ(std::string(stream->GetURI().Scheme().AsCharPtr()), "zip");
    ASSERT_TRUE(stream->Open());
    std::string data(size_t(stream->GetSize()), '\0');
    stream->Read(data.data(), stream->GetSize());
    EXPECT_EQ(data, Source(dir, "export_win32/texts/en.xml"));
    stream->Close();

    // Existence checks see archived files and folders, report them as read-only, and reject
    // entries the archive lacks.
    EXPECT_TRUE(server->FileExists(archived));
    EXPECT_TRUE(server->IsReadOnly(archived));
    EXPECT_TRUE(server->DirectoryExists(Path("export_win32/deep/x")));
    EXPECT_FALSE(server->FileExists(Path("export_win32/texts/missing.xml")));

    // Writing to an archived path gives a zip stream that does not open.
    RefPtr<IO::Stream> writer = server->CreateStream(archived);
    writer->SetAccessMode(IO::Stream::WriteAccess);
    EXPECT_FALSE(writer->Open());

    // After unmounting, the same path no longer yields a zip stream.
    server->UnmountArchive(Path("export_win32"));
    EXPECT_FALSE(server->IsArchiveMounted(Path("export_win32")));
    EXPECT_FALSE(server->CreateStream(archived)->GetTypeRecord()->IsDerivedFrom(IO::ZipFileStream::RTTI));
}

}  // namespace
