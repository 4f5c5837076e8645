// IO::ZipArchive, ZipDirEntry and ZipFileEntry on archives made by `zip`: the table of
// contents, lookups, path mapping, zip URIs, and damaged archives.
#include <gtest/gtest.h>

#include <string>

#include "io/archive.h"
#include "io/zipfilefunctions.h"
#include "tests/io/zipfixture.h"

namespace {

using namespace ZipFixture;

class ZipArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildStandardArchive(dir);
        base = dir.File("export_win32");
    }
    RefPtr<IO::Archive> MountStandard() {
        RefPtr<IO::Archive> archive = IO::Archive::Create();
        EXPECT_TRUE(archive->Setup(IO::URI(base.c_str())));
        return archive;
    }

    TestSupport::TempDir dir;
    std::string base;
};

std::vector<std::string> Names(const Array<String>& list) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.Size(); i++) names.push_back(list[i].AsCharPtr());
    return names;
}

TEST_F(ZipArchiveTest, SetupReadsTheTableOfContents) {
    RefPtr<IO::Archive> archive = MountStandard();
    EXPECT_TRUE(archive->IsOpen());
    EXPECT_NE(archive->GetZipHandle(), nullptr);
    EXPECT_EQ(std::string(archive->GetRootPath().AsCharPtr()), dir.Path().string() + "/");

    // Table of cases: path inside the archive -> expected to be a file entry of that size.
    const struct {
        const char* path;
        bool found;
        uint32_t size;
    } cases[] = {
        {"export_win32/texts/en.xml", true, uint32_t(TextOf("english", 400).size())},
        {"export_win32\\texts\\en.xml", true, uint32_t(TextOf("english", 400).size())},  // backslashes
        {"export_win32//texts///en.xml", true, uint32_t(TextOf("english", 400).size())},  // runs of separators
        {"export_win32/hundred.bin", true, 100},
        {"export_win32/empty.txt", true, 0},
        {"export_win32/with space/a file.txt", true, 11},
        {"export_win32/deep/x/y/z.txt", true, 5},  // folders only implied by the path
        {"export_win32/Texts/en.xml", false, 0},   // case matters
        {"export_win32/texts/EN.XML", false, 0},
        {"export_win32/texts", false, 0},  // a directory is not a file
        {"export_win32/texts/missing.xml", false, 0},
        {"", false, 0},
        {"///", false, 0},
    };
    for (const auto& c : cases) {
        const ZipFileEntry* entry = archive->FindFileEntry(c.path);
        EXPECT_EQ(entry != nullptr, c.found) << c.path;
        if (entry) {
            EXPECT_EQ(entry->GetUncompressedSize(), c.size) << c.path;
            EXPECT_TRUE(entry->HasPlausibleSize()) << c.path;
        }
    }

    EXPECT_NE(archive->FindDirEntry("export_win32"), nullptr);
    EXPECT_NE(archive->FindDirEntry("export_win32/deep/x"), nullptr);
    EXPECT_NE(archive->FindDirEntry("export_win32\\deep\\x\\y"), nullptr);
    EXPECT_EQ(archive->FindDirEntry("export_win32/texts/en.xml"), nullptr);
    EXPECT_EQ(archive->FindDirEntry(""), nullptr);  // the root node is never returned
}

TEST_F(ZipArchiveTest, EntriesReadByteExact) {
    RefPtr<IO::Archive> archive = MountStandard();
    for (const char* path : {"export_win32/texts/en.xml", "export_win32/hundred.bin", "export_win32/empty.txt",
                             "export_win32/with space/a file.txt"}) {
        const ZipFileEntry* entry = archive->FindFileEntry(path);
        ASSERT_NE(entry, nullptr) << path;
        std::string data(entry->GetUncompressedSize(), '\0');
        EXPECT_TRUE(entry->Read(data.data(), uint32_t(data.size()), String())) << path;
        EXPECT_EQ(data, Source(dir, path)) << path;
    }
    // Asking for more than the entry holds is a short read, reported as a failure.
    const ZipFileEntry* hundred = archive->FindFileEntry("export_win32/hundred.bin");
    std::string tooBig(200, '\0');
    EXPECT_FALSE(hundred->Read(tooBig.data(), 200, String()));
}

TEST_F(ZipArchiveTest, ListsFilesAndDirectoriesInTableOrder) {
    RefPtr<IO::Archive> archive = MountStandard();
    // Table order is checked against the central directory below; here the pattern.
    EXPECT_EQ(Names(archive->ListFiles("export_win32/texts", "*.xml")).size(), 2u);
    EXPECT_EQ(Names(archive->ListFiles("export_win32/texts", "*")).size(), 3u);
    EXPECT_EQ(Names(archive->ListFiles("export_win32/texts", "*.txt")), std::vector<std::string>{"readme.txt"});
    EXPECT_EQ(Names(archive->ListFiles("export_win32/nowhere", "*")), std::vector<std::string>{});
    EXPECT_EQ(Names(archive->ListDirectories("export_win32/deep", "*")), std::vector<std::string>{"x"});
    const std::vector<std::string> top = Names(archive->ListDirectories("export_win32", "*"));
    EXPECT_EQ(top.size(), 3u);  // texts, with space, deep
}

TEST_F(ZipArchiveTest, ListingFollowsTheCentralDirectoryOrder) {
    RefPtr<IO::Archive> archive = MountStandard();
    // `unzip -Z1` prints the central directory in order; the listing must agree.
    const std::string listing = dir.File("listing.txt");
    RunShell("unzip -Z1 \"" + dir.File("export_win32.zip") + "\" > \"" + listing + "\"");
    std::vector<std::string> expected;
    std::ifstream in(listing);
    for (std::string line; std::getline(in, line);) {
        const std::string prefix = "export_win32/texts/";
        if (line.rfind(prefix, 0) == 0 && line.size() > prefix.size() && line.back() != '/') {
            expected.push_back(line.substr(prefix.size()));
        }
    }
    EXPECT_EQ(Names(archive->ListFiles("export_win32/texts", "*")), expected);
}

TEST(ZipDirEntryTest, AddTocEntryBuildsOneNodePerDirectory) {
    // Directory names need no current zip entry, so a bare archive object will do; the
    // file entry of a closed archive records nothing and reads nothing.
    RefPtr<IO::Archive> archive = IO::Archive::Create();
    archive->AddTocEntry("a/b/c.txt");
    archive->AddTocEntry("a/b/");  // listed after the file below it
    archive->AddTocEntry("a\\d\\");  // backslash ends a directory name too
    archive->AddTocEntry("//");      // only separators: nothing
    archive->AddTocEntry("");

    const ZipDirEntry& root = archive->GetRootDirEntry();
    ASSERT_EQ(root.GetDirEntries().Size(), 1);
    EXPECT_EQ(root.GetFileEntries().Size(), 0);
    const ZipDirEntry* a = archive->FindDirEntry("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetDirEntries().Size(), 2);  // b once, d
    const ZipDirEntry* b = archive->FindDirEntry("a/b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetFileEntries().Size(), 1);
    EXPECT_NE(archive->FindDirEntry("a/d"), nullptr);
    const ZipFileEntry* c = archive->FindFileEntry("a/b/c.txt");
    ASSERT_NE(c, nullptr);
    char byte;
    EXPECT_FALSE(c->Read(&byte, 1, String()));
}

TEST_F(ZipArchiveTest, PathMappingAndZipUri) {
    RefPtr<IO::Archive> archive = MountStandard();
    const std::string root = dir.Path().string();
    EXPECT_EQ(std::string(archive->ToArchivePath((root + "/export_win32/texts/en.xml").c_str()).AsCharPtr()),
              "export_win32/texts/en.xml");
    EXPECT_TRUE(archive->ToArchivePath(root.c_str()).IsEmpty());  // the folder itself, no separator
    EXPECT_TRUE(archive->ToArchivePath("/elsewhere/export_win32/a").IsEmpty());

    const IO::URI zipUri = archive->ConvertToZipURI(IO::URI((root + "/export_win32/texts/en.xml").c_str()));
    EXPECT_EQ(std::string(zipUri.Scheme().AsCharPtr()), "zip");
    EXPECT_EQ(std::string(zipUri.LocalPath().AsCharPtr()), base);
    EXPECT_EQ(std::string(zipUri.AsString().AsCharPtr()),
              "zip:///" + base + "?file=export_win32/texts/en.xml");
    // The text form parses back to the same parts.
    const IO::URI reparsed(zipUri.AsString());
    EXPECT_EQ(std::string(reparsed.LocalPath().AsCharPtr()), base);
    EXPECT_EQ(std::string(reparsed.Query().AsCharPtr()), "file=export_win32/texts/en.xml");
}

TEST_F(ZipArchiveTest, ConvertToZipUriOutsideTheArchiveIsFatal) {
    RefPtr<IO::Archive> archive = MountStandard();
    EXPECT_DEATH(archive->ConvertToZipURI(IO::URI("/elsewhere/file.txt")),
                 "ZipArchive::ConvertToZipURI\\(\\): file '.*' doesn't point into this zip archive \\(.*\\)!");
}

TEST_F(ZipArchiveTest, CloseKeepsTheTableButReadsNothing) {
    RefPtr<IO::Archive> archive = MountStandard();
    const ZipFileEntry* entry = archive->FindFileEntry("export_win32/hundred.bin");
    archive->Close();
    EXPECT_FALSE(archive->IsOpen());
    EXPECT_EQ(archive->GetZipHandle(), nullptr);
    EXPECT_EQ(archive->FindFileEntry("export_win32/hundred.bin"), entry);
    char buffer[100];
    EXPECT_FALSE(entry->Read(buffer, 100, String()));
}

// A ":" is an ordinary character in a Linux folder name: the zip file under such a folder
// is opened by its path, not taken for a URI with a scheme.
TEST_F(ZipArchiveTest, ColonInTheFolderNameStillOpens) {
    const std::string folder = dir.File("game:1");
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(dir.File("export_win32.zip"), folder + "/export_win32.zip");
    RefPtr<IO::Archive> archive = IO::Archive::Create();
    ASSERT_TRUE(archive->Setup(IO::URI(("file:///" + folder + "/export_win32").c_str())));
    const ZipFileEntry* entry = archive->FindFileEntry("export_win32/hundred.bin");
    ASSERT_NE(entry, nullptr);
    std::string data(100, '\0');
    EXPECT_TRUE(entry->Read(data.data(), 100, String()));
    EXPECT_EQ(data, HundredBytes());

    zlib_filefunc_def def;
    vantris3_fill_filefunc(&def);
    voidpf stream = def.zopen_file(nullptr, (folder + "/export_win32.zip").c_str(), 0);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(def.zclose_file(nullptr, stream), 0);
}

TEST_F(ZipArchiveTest, MissingZipFileFailsSilently) {
    RefPtr<IO::Archive> archive = IO::Archive::Create();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(archive->Setup(IO::URI(dir.File("nothing_here").c_str())));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(archive->IsOpen());
    EXPECT_EQ(archive->GetZipHandle(), nullptr);
}

// Damaged copies of the archive fail their mount with the archive's name in the message;
// nothing crashes and the process goes on.
TEST_F(ZipArchiveTest, DamagedArchivesFailToMountWithAMessage) {
    const std::string good = ReadBytes(dir.File("export_win32.zip"));
    const std::vector<size_t> central = FindAll(good, std::string("PK\x01\x02", 4));
    ASSERT_GE(central.size(), 3u);
    const size_t endRecord = good.rfind(std::string("PK\x05\x06", 4));
    ASSERT_NE(endRecord, std::string::npos);

    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"half", good.substr(0, good.size() / 2)},
        {"noend", good.substr(0, good.size() - 10)},
        {"empty", std::string()},
        {"junk", std::string(4096, 'x')},
        {"badcentral", [&] { std::string b = good; b[central[1]] = 'X'; return b; }()},
        {"lastcentral", [&] { std::string b = good; b[central.back() + 1] = 'Q'; return b; }()},
        {"badcount", [&] { std::string b = good; b[endRecord + 10] = char(b[endRecord + 10] + 5); return b; }()},
        {"badoffset", [&] { std::string b = good; PutLE32(b, endRecord + 16, 0x7FFFFFF0u); return b; }()},
    };
    for (const auto& c : cases) {
        const std::string stem = dir.File(c.name);
        WriteBytes(stem + ".zip", c.bytes);
        RefPtr<IO::Archive> archive = IO::Archive::Create();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(archive->Setup(IO::URI(stem.c_str()))) << c.name;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("ZipArchive: error in parsing zip file '"), std::string::npos) << c.name << err;
        EXPECT_NE(err.find(stem), std::string::npos) << c.name << err;
        EXPECT_FALSE(archive->IsOpen()) << c.name;
        EXPECT_EQ(archive->GetZipHandle(), nullptr) << c.name;
    }
}

TEST_F(ZipArchiveTest, AbsurdDeclaredSizesAreRefused) {
    const std::string good = ReadBytes(dir.File("export_win32.zip"));
    const struct {
        const char* entry;
        uint32_t size;
    } cases[] = {
        {"export_win32/texts/en.xml", 0xFFFFFFF0u},   // beyond the cap
        {"export_win32/texts/en.xml", 200000000u},    // under the cap, beyond deflate's ratio
        {"export_win32/hundred.bin", 101u},           // stored: more than its stored bytes
    };
    int i = 0;
    for (const auto& c : cases) {
        std::string bytes = good;
        PatchUncompressedSize(bytes, c.entry, c.size);
        const std::string stem = dir.File("patched" + std::to_string(i++));
        WriteBytes(stem + ".zip", bytes);
        RefPtr<IO::Archive> archive = IO::Archive::Create();
        ASSERT_TRUE(archive->Setup(IO::URI(stem.c_str())));
        const ZipFileEntry* entry = archive->FindFileEntry(c.entry);
        ASSERT_NE(entry, nullptr);
        EXPECT_FALSE(entry->HasPlausibleSize()) << c.entry << " " << c.size;
        EXPECT_EQ(entry->GetUncompressedSize(), 0u);
        // Neighbours are unaffected.
        EXPECT_TRUE(archive->FindFileEntry("export_win32/texts/de.xml")->HasPlausibleSize());
    }
}

// `zip` writes zip64 records for streamed input and when forced (-fz): sizes and offsets
// in the zip64 extra fields, 0xFFFFFFFF in the 32-bit ones. Such entries list and read.
TEST_F(ZipArchiveTest, Zip64ArchivesMountAndEveryListedEntryReads) {
    const std::string src = dir.File("src");
    const std::string forced = dir.File("forced.zip");
    RunShell("cd \"" + src + "\" && zip -q -fz -r \"" + forced + "\" export_win32/texts export_win32/empty.txt");
    RunShell("cd \"" + src + "\" && zip -q -fz -0 \"" + forced + "\" export_win32/hundred.bin");
    const std::string streamed = dir.File("streamed.zip");
    RunShell("cd \"" + src + "\" && cat export_win32/texts/de.xml | zip -q \"" + streamed + "\" -");

    const struct {
        const char* stem;
        const char* entry;
        std::string content;
    } cases[] = {
        {"forced", "export_win32/texts/en.xml", TextOf("english", 400)},
        {"forced", "export_win32/texts/readme.txt", "not xml\n"},
        {"forced", "export_win32/empty.txt", ""},
        {"forced", "export_win32/hundred.bin", HundredBytes()},
        {"streamed", "-", TextOf("deutsch", 300)},
    };
    for (const auto& c : cases) {
        RefPtr<IO::Archive> archive = IO::Archive::Create();
        ASSERT_TRUE(archive->Setup(IO::URI(dir.File(c.stem).c_str()))) << c.stem;
        const ZipFileEntry* entry = archive->FindFileEntry(c.entry);
        ASSERT_NE(entry, nullptr) << c.entry;
        ASSERT_TRUE(entry->HasPlausibleSize()) << c.entry;
        ASSERT_EQ(entry->GetUncompressedSize(), c.content.size()) << c.entry;
        std::string data(c.content.size(), '\0');
        EXPECT_TRUE(entry->Read(data.data(), uint32_t(data.size()), String())) << c.entry;
        EXPECT_EQ(data, c.content) << c.entry;
    }

    // The zip library skips its checksum test for such entries; the entry still has one.
    std::string bytes = ReadBytes(forced);
    const std::vector<size_t> at = FindAll(bytes, HundredBytes());
    ASSERT_EQ(at.size(), 1u);
    bytes[at[0] + 7] ^= 0x21;
    WriteBytes(dir.File("forced_damaged.zip"), bytes);
    RefPtr<IO::Archive> damaged = IO::Archive::Create();
    ASSERT_TRUE(damaged->Setup(IO::URI(dir.File("forced_damaged").c_str())));
    const ZipFileEntry* entry = damaged->FindFileEntry("export_win32/hundred.bin");
    ASSERT_NE(entry, nullptr);
    std::string data(100, '\0');
    ZipFileEntry::ReadFailure failure = ZipFileEntry::NoFailure;
    EXPECT_FALSE(entry->Read(data.data(), 100, String(), &failure));
    EXPECT_EQ(failure, ZipFileEntry::ChecksumMismatch);
}

// A zip64 local header offset (0xFFFFFFFF in the directory record, the offset in the zip64
// field) is beyond the zip library here: the entry is named at mount and left out. The
// archive is a `zip -fz` one moved to that form; Info-ZIP's own test accepts it.
TEST_F(ZipArchiveTest, EntryBehindAZip64OffsetIsNamedAtMount) {
    const std::string src = dir.File("src");
    RunShell("cd \"" + src + "\" && zip -q -X -fz -0 \"" + dir.File("offset.zip") + "\" export_win32/hundred.bin");
    std::string zip = ReadBytes(dir.File("offset.zip"));
    auto le = [&](size_t at, int bytes) {
        uint64_t value = 0;
        for (int i = bytes - 1; i >= 0; i--) value = (value << 8) | uint8_t(zip[at + size_t(i)]);
        return value;
    };
    auto put = [&](size_t at, int bytes, uint64_t value) {
        for (int i = 0; i < bytes; i++) zip[at + size_t(i)] = char((value >> (8 * i)) & 0xff);
    };
    const size_t central = zip.find(std::string("PK\x01\x02", 4));
    ASSERT_NE(central, std::string::npos);
    const size_t nameLength = le(central + 28, 2);
    const size_t extraLength = le(central + 30, 2);
    const size_t extra = central + 46 + nameLength;
    ASSERT_EQ(le(extra, 2), 1u);  // the zip64 block comes first
    const uint64_t localOffset = le(central + 42, 4);
    put(central + 42, 4, 0xFFFFFFFFu);
    put(central + 30, 2, extraLength + 8);
    put(extra + 2, 2, le(extra + 2, 2) + 8);
    zip.insert(extra + extraLength, std::string(8, '\0'));
    put(extra + extraLength, 8, localOffset);
    // The directory grew by 8 bytes: its size in both end records, and the place of the
    // zip64 end record in its locator.
    const size_t end64 = zip.find(std::string("PK\x06\x06", 4));
    const size_t locator = zip.find(std::string("PK\x06\x07", 4));
    const size_t end = zip.find(std::string("PK\x05\x06", 4));
    ASSERT_TRUE(end64 != std::string::npos && locator != std::string::npos && end != std::string::npos);
    put(end64 + 40, 8, le(end64 + 40, 8) + 8);
    put(locator + 8, 8, le(locator + 8, 8) + 8);
    if (le(end + 12, 4) != 0xFFFFFFFFu) put(end + 12, 4, le(end + 12, 4) + 8);
    WriteBytes(dir.File("offset64.zip"), zip);
    RunShell("unzip -tqq \"" + dir.File("offset64.zip") + "\"");

    RefPtr<IO::Archive> archive = IO::Archive::Create();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(archive->Setup(IO::URI(dir.File("offset64").c_str())));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("entry 'export_win32/hundred.bin' of '"), std::string::npos) << err;
    EXPECT_NE(err.find("its local header cannot be found"), std::string::npos) << err;
    EXPECT_EQ(archive->FindFileEntry("export_win32/hundred.bin"), nullptr);
}

// An entry the engine can never read (bzip2, which the zip library here does not
// decompress) is named at mount and left out, so nothing lists a file that cannot open.
TEST_F(ZipArchiveTest, UnreadableEntriesAreNamedAtMountAndLeftOut) {
    const std::string src = dir.File("src");
    RunShell("cd \"" + src + "\" && zip -q -Z bzip2 \"" + dir.File("mixed.zip") + "\" export_win32/texts/en.xml");
    RunShell("cd \"" + src + "\" && zip -q \"" + dir.File("mixed.zip") + "\" export_win32/texts/de.xml");
    RefPtr<IO::Archive> archive = IO::Archive::Create();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(archive->Setup(IO::URI(dir.File("mixed").c_str())));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("entry 'export_win32/texts/en.xml' of '"), std::string::npos) << err;
    EXPECT_NE(err.find(dir.File("mixed")), std::string::npos) << err;
    EXPECT_NE(err.find("compression method 12 is not supported"), std::string::npos) << err;
    EXPECT_EQ(archive->FindFileEntry("export_win32/texts/en.xml"), nullptr);
    EXPECT_EQ(Names(archive->ListFiles("export_win32/texts", "*")), std::vector<std::string>{"de.xml"});
    const ZipFileEntry* kept = archive->FindFileEntry("export_win32/texts/de.xml");
    ASSERT_NE(kept, nullptr);
    std::string data(kept->GetUncompressedSize(), '\0');
    EXPECT_TRUE(kept->Read(data.data(), uint32_t(data.size()), String()));
}

TEST(ZipFileFunctionsTest, TableReadsThroughEngineStreamsAndRefusesWrites) {
    TestSupport::TempDir dir;
    WriteBytes(dir.File("f.bin"), "0123456789");
    zlib_filefunc_def def;
    vantris3_fill_filefunc(&def);
    EXPECT_EQ(def.opaque, nullptr);
    EXPECT_EQ(def.zopen_file(nullptr, dir.File("missing.bin").c_str(), 0), nullptr);
    voidpf stream = def.zopen_file(nullptr, dir.File("f.bin").c_str(), 0);
    ASSERT_NE(stream, nullptr);
    char buf[16] = {};
    EXPECT_EQ(def.zseek_file(nullptr, stream, 3, ZLIB_FILEFUNC_SEEK_SET), 0);
    EXPECT_EQ(def.zread_file(nullptr, stream, buf, 4), 4u);
    EXPECT_EQ(std::string(buf, 4), "3456");
    EXPECT_EQ(def.ztell_file(nullptr, stream), 7);
    EXPECT_EQ(def.zseek_file(nullptr, stream, 0, ZLIB_FILEFUNC_SEEK_END), 0);
    EXPECT_EQ(def.ztell_file(nullptr, stream), 10);
    EXPECT_EQ(def.zread_file(nullptr, stream, buf, 4), 0u);
    EXPECT_EQ(def.zseek_file(nullptr, stream, 1, 7), -1);  // unknown origin
    EXPECT_EQ(def.zerror_file(nullptr, stream), 0);
    EXPECT_EQ(def.zclose_file(nullptr, stream), 0);
    EXPECT_EQ(def.zread_file(nullptr, nullptr, buf, 4), 0u);
    EXPECT_EQ(def.ztell_file(nullptr, nullptr), -1);
    EXPECT_EQ(def.zseek_file(nullptr, nullptr, 0, ZLIB_FILEFUNC_SEEK_SET), -1);
    EXPECT_EQ(def.zclose_file(nullptr, nullptr), -1);
    EXPECT_DEATH(def.zwrite_file(nullptr, nullptr, buf, 1),
                 "vantris3_write_file_func\\(\\): Writing to ZIP archives not supported!");
}

}  // namespace
