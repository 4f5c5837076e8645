// IO::ZipFileStream over archives made by `zip` and mounted in the archive file system.
#include <gtest/gtest.h>

#include <string>
#include <atomic>
#include <thread>
#include <vector>

#include "io/archivefilesystem.h"
#include "io/zipfilestream.h"
#include "tests/io/zipfixture.h"

namespace {

using namespace ZipFixture;

class ZipFileStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Building must come first: it runs the `zip` tool to write <tmp>/export_win32.zip. Mount
        // is then given <tmp>/export_win32 without the ".zip", the folder that the archive stands
        // for.
        BuildStandardArchive(dir);
        fs = IO::ArchiveFileSystem::Create();
        fs->Setup();
        archive = fs->Mount(IO::URI(dir.File("export_win32").c_str()));
        ASSERT_TRUE(archive.IsValid());
    }
    void TearDown() override { fs->Shutdown(); }

    // Turns a plain path under the temp folder into the archive's zip URI. extraQuery is glued
    // onto the existing query as it is, so callers pass their own leading '&', as in "&pwd=...".
    IO::URI ZipUri(const std::string& pathInArchive, const std::string& extraQuery = "") const {
        IO::URI uri = archive->ConvertToZipURI(IO::URI(dir.File(pathInArchive).c_str()));
        if (!extraQuery.empty()) uri.SetQuery(String(uri.Query()) + extraQuery.c_str());
        return uri;
    }
    // The URI and mode must be set before Open. Open's return value is dropped, so every caller
    // checks IsOpen instead.
    RefPtr<IO::ZipFileStream> Open(const IO::URI& uri, IO::Stream::AccessMode mode = IO::Stream::ReadAccess) {
        RefPtr<IO::ZipFileStream> stream = IO::ZipFileStream::Create();
        stream->SetURI(uri);
        stream->SetAccessMode(mode);
        stream->Open();
        return stream;
    }
    static std::string ReadAll(IO::Stream* stream) {
        // The buffer is sized from GetSize and must be filled by one Read. For an empty entry both
        // are 0, so the result is an empty string.
        std::string data(size_t(stream->GetSize()), '\0');
        EXPECT_EQ(stream->Read(data.data(), stream->GetSize()), stream->GetSize());
        return data;
    }

    TestSupport::TempDir dir;
    RefPtr<IO::ArchiveFileSystem> fs;
    RefPtr<IO::Archive> archive;
};

// Covers deflated texts, the stored hundred.bin (`zip -0`), an empty file, a name with spaces, and
// a deep file whose folders have no entries (`zip -D`). Each must read byte-exact, reach Eof, map
// to the same bytes, and report size 0 after Close.
TEST_F(ZipFileStreamTest, OpensStoredDeflatedEmptyAndSpacedEntriesByteExact) {
    for (const char* path : {"export_win32/texts/en.xml", "export_win32/texts/de.xml", "export_win32/hundred.bin",
                             "export_win32/empty.txt", "export_win32/with space/a file.txt",
                             "export_win32/deep/x/y/z.txt"}) {
        RefPtr<IO::ZipFileStream> stream = Open(ZipUri(path));
        ASSERT_TRUE(stream->IsOpen()) << path;
        EXPECT_TRUE(stream->CanRead() && stream->CanSeek() && stream->CanBeMapped() && !stream->CanWrite());
        EXPECT_EQ(ReadAll(stream.Get()), Source(dir, path)) << path;
        EXPECT_TRUE(stream->Eof());
        const void* mapped = stream->Map();
        EXPECT_TRUE(stream->IsMapped());
        // A zero-size entry's mapping is not compared, since there are no bytes to check.
        if (stream->GetSize() > 0) {
            EXPECT_EQ(std::string(static_cast<const char*>(mapped), size_t(stream->GetSize())), Source(dir, path));
        }
        stream->Unmap();
        stream->Close();
        EXPECT_FALSE(stream->IsOpen());
        EXPECT_EQ(stream->GetSize(), 0);
    }
}

TEST_F(ZipFileStreamTest, EmptyEntryIsAtItsEndAtOnce) {
    RefPtr<IO::ZipFileStream> stream = Open(ZipUri("export_win32/empty.txt"));
    ASSERT_TRUE(stream->IsOpen());
    EXPECT_EQ(stream->GetSize(), 0);
    EXPECT_TRUE(stream->Eof());
    char byte;
    EXPECT_EQ(stream->Read(&byte, 1), 0);
}

TEST_F(ZipFileStreamTest, ReadsAndSeeksStayWithinTheEntry) {
    RefPtr<IO::ZipFileStream> stream = Open(ZipUri("export_win32/hundred.bin"));
    ASSERT_TRUE(stream->IsOpen());
    ASSERT_EQ(stream->GetSize(), 100);

    // Every seek is clamped to [0, 100]. -10 from End gives 90; +5 from there gives 95; -1000 from
    // Begin stops at 0; 1000 stops at 100; 0x7FFFFFFF from End still lands on 100. Origin 9 is not
    // a known origin, so the position stays at 40.
    const struct {
        int32_t offset;
        IO::Stream::SeekOrigin origin;
        int32_t expected;
    } seeks[] = {
        {-10, IO::Stream::End, 90},  {5, IO::Stream::Current, 95},   {-1000, IO::Stream::Begin, 0},
        {1000, IO::Stream::Begin, 100}, {-5, IO::Stream::Current, 95}, {-200, IO::Stream::Current, 0},
        {0x7FFFFFFF, IO::Stream::End, 100}, {40, IO::Stream::Begin, 40},
        {7, IO::Stream::SeekOrigin(9), 40},  // unknown origin leaves the position
    };
    for (const auto& s : seeks) {
        stream->Seek(s.offset, s.origin);
        EXPECT_EQ(stream->GetPosition(), s.expected) << s.offset << " " << s.origin;
    }

    // From 90, a 64-byte request returns only the 10 bytes left. HundredBytes holds byte i at
    // offset i, so the first byte read is 90.
    stream->Seek(-10, IO::Stream::End);
    char buffer[64];
    EXPECT_EQ(stream->Read(buffer, 64), 10);  // only what is left
    EXPECT_EQ(buffer[0], char(90));
    EXPECT_EQ(stream->Read(buffer, 64), 0);
    EXPECT_TRUE(stream->Eof());
}

// Two streams opened on one URI each keep their own position and their own mapped buffer.
TEST_F(ZipFileStreamTest, TwoStreamsOnOneEntryAreIndependentAndOutliveTheMount) {
    const IO::URI uri = ZipUri("export_win32/texts/en.xml");
    RefPtr<IO::ZipFileStream> a = Open(uri);
    RefPtr<IO::ZipFileStream> b = Open(uri);
    ASSERT_TRUE(a->IsOpen() && b->IsOpen());
    EXPECT_NE(a->Map(), b->Map());
    a->Unmap();
    b->Unmap();
    a->Seek(100, IO::Stream::Begin);
    EXPECT_EQ(b->GetPosition(), 0);

    // The archive is unmounted before b is read. This checks that an already open stream keeps
    // working, while a fresh Open of the same URI fails.
    fs->Unmount(archive);
    EXPECT_EQ(ReadAll(b.Get()), Source(dir, "export_win32/texts/en.xml"));
    // Once unmounted, a new stream cannot open.
    EXPECT_FALSE(Open(uri)->IsOpen());
}

TEST_F(ZipFileStreamTest, FailsToOpenSilentlyWhenNothingMatches) {
    const std::string base = dir.File("export_win32");
    const struct {
        const char* name;
        IO::URI uri;
        IO::Stream::AccessMode mode;
    } cases[] = {
        {"write", ZipUri("export_win32/hundred.bin"), IO::Stream::WriteAccess},
        {"append", ZipUri("export_win32/hundred.bin"), IO::Stream::AppendAccess},
        {"readwrite", ZipUri("export_win32/hundred.bin"), IO::Stream::ReadWriteAccess},
        {"no entry", ZipUri("export_win32/nothing.bin"), IO::Stream::ReadAccess},
        {"directory", ZipUri("export_win32/texts"), IO::Stream::ReadAccess},
        {"no file key", IO::URI(("zip:///" + base + "?name=export_win32/hundred.bin").c_str()), IO::Stream::ReadAccess},
        {"not mounted", IO::URI(("zip:///" + dir.File("other") + "?file=export_win32/hundred.bin").c_str()),
         IO::Stream::ReadAccess},
    };
    for (const auto& c : cases) {
        // Only the Open call is captured, so any message from a failed Open shows up as non-empty
        // stderr.
        testing::internal::CaptureStderr();
        RefPtr<IO::ZipFileStream> stream = Open(c.uri, c.mode);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name;
        EXPECT_FALSE(stream->IsOpen()) << c.name;
        EXPECT_EQ(stream->GetSize(), 0) << c.name;
    }
}

TEST_F(ZipFileStreamTest, ChecksumMismatchFailsTheEntryWithTheArchiveName) {
    // Flip one byte inside the stored entry's data: the archive still mounts, the entry
    // does not open, its neighbours still do.
    std::string bytes = ReadBytes(dir.File("export_win32.zip"));
    // hundred.bin is stored, not deflated, so its 100 raw bytes appear in the file exactly once.
    // The assert keeps the flip inside that entry's data. XOR-ing the middle byte leaves every
    // header intact, which is why the archive still mounts.
    const std::vector<size_t> at = FindAll(bytes, HundredBytes());
    ASSERT_EQ(at.size(), 1u);
    bytes[at[0] + 50] ^= 0x5a;
    const std::string stem = dir.File("crc");
    // Written as crc.zip and mounted by its stem, following the fixture's naming rule.
    WriteBytes(stem + ".zip", bytes);
    RefPtr<IO::Archive> damaged = fs->Mount(IO::URI(stem.c_str()));
    ASSERT_TRUE(damaged.IsValid());

    const IO::URI uri(("zip:///" + stem + "?file=export_win32/hundred.bin").c_str());
    testing::internal::CaptureStderr();
    RefPtr<IO::ZipFileStream> stream = Open(uri);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(stream->IsOpen());
    EXPECT_EQ(stream->GetSize(), 0);
    // The archive is sound: the message names the entry, the archive and the fault.
    EXPECT_EQ(err.find("error in parsing zip file"), std::string::npos) << err;
    EXPECT_NE(err.find("could not read '" + std::string("zip:///")), std::string::npos) << err;
    EXPECT_NE(err.find("?file=export_win32/hundred.bin' from the archive '"), std::string::npos) << err;
    EXPECT_NE(err.find(stem), std::string::npos) << err;
    EXPECT_NE(err.find("checksum does not match"), std::string::npos) << err;

    // Damage to one entry must not affect the others in the same archive.
    RefPtr<IO::ZipFileStream> neighbour = Open(IO::URI(("zip:///" + stem + "?file=export_win32/texts/en.xml").c_str()));
    EXPECT_TRUE(neighbour->IsOpen());
}

TEST_F(ZipFileStreamTest, AbsurdDeclaredSizeIsRefusedBeforeAllocating) {
    std::string bytes = ReadBytes(dir.File("export_win32.zip"));
    // PatchUncompressedSize rewrites the declared size in both the central record and the local
    // header. en.xml claims 0xFFFFFF00 bytes, far more than its data.
    PatchUncompressedSize(bytes, "export_win32/texts/en.xml", 0xFFFFFF00u);
    // TextOf("deutsch", 300) is exactly de.xml's content. Its real length plus 10 claims ten bytes
    // more than the data inflates to.
    PatchUncompressedSize(bytes, "export_win32/texts/de.xml", uint32_t(TextOf("deutsch", 300).size()) + 10);
    const std::string stem = dir.File("huge");
    WriteBytes(stem + ".zip", bytes);
    ASSERT_TRUE(fs->Mount(IO::URI(stem.c_str())).IsValid());

    for (const char* path : {"export_win32/texts/en.xml", "export_win32/texts/de.xml"}) {
        testing::internal::CaptureStderr();
        RefPtr<IO::ZipFileStream> stream = Open(IO::URI(("zip:///" + stem + "?file=" + path).c_str()));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(stream->IsOpen()) << path;
        // Whatever the reason for refusing, the message must name the archive stem.
        EXPECT_NE(err.find(stem), std::string::npos) << path << err;
    }
}

TEST_F(ZipFileStreamTest, PasswordOpensEncryptedEntriesAndIsNeverPrinted) {
    // Deflated, stored, and streamed (whose header is checked against the time, not the
    // checksum) entries under traditional zip encryption.
    const std::string src = dir.File("src");
    const std::string zip = dir.File("locked.zip");
    const std::string cd = "cd \"" + src + "\" && ";
    // `-P` applies traditional zip encryption with the given password, and `-0` stores without
    // compression.
    RunShell(cd + "zip -q -P 'open sesame' \"" + zip + "\" export_win32/texts/en.xml");
    RunShell(cd + "zip -q -0 -P 'open sesame' \"" + zip + "\" export_win32/hundred.bin");
    // Piping into `zip ... -` adds an entry read from stdin, named "-". That is why the table
    // below looks it up as "-".
    RunShell(cd + "cat export_win32/texts/de.xml | zip -q -P 'open sesame' \"" + zip + "\" -");
    ASSERT_TRUE(fs->Mount(IO::URI(dir.File("locked").c_str())).IsValid());
    const std::string base = "zip:///" + dir.File("locked") + "?file=";
    const struct {
        const char* entry;
        std::string content;
    } entries[] = {
        {"export_win32/texts/en.xml", Source(dir, "export_win32/texts/en.xml")},
        {"export_win32/hundred.bin", HundredBytes()},
        {"-", Source(dir, "export_win32/texts/de.xml")},
    };
    for (const auto& e : entries) {
        testing::internal::CaptureStderr();
        // The password goes into the query as "pwd=" after the "file=" key. A successful open must
        // print nothing.
        RefPtr<IO::ZipFileStream> good = Open(IO::URI((base + e.entry + "&pwd=open sesame").c_str()));
        const std::string goodErr = testing::internal::GetCapturedStderr();
        EXPECT_EQ(goodErr, "") << e.entry;
        ASSERT_TRUE(good->IsOpen()) << e.entry;
        EXPECT_EQ(ReadAll(good.Get()), e.content) << e.entry;
    }

    const struct {
        std::string query;
        const char* why;
    } refusals[] = {
        {"", "no password was given"},
        {"&pwd=", "no password was given"},
        // The traditional scheme checks one byte of its random header: one wrong password in
        // 256 passes it and is caught only by the data, with the message that names both.
        {"&pwd=wrong secret", "password"},
    };
    for (const auto& r : refusals) {
        testing::internal::CaptureStderr();
        // The wrong password contains the word "secret". Checking that "secret" never appears in
        // stderr checks that a given password is not echoed.
        RefPtr<IO::ZipFileStream> bad = Open(IO::URI((base + "export_win32/texts/en.xml" + r.query).c_str()));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(bad->IsOpen()) << r.query;
        EXPECT_NE(err.find(r.why), std::string::npos) << err;
        EXPECT_EQ(err.find("secret"), std::string::npos) << err;
    }

    // MaskedURIText replaces the pwd value with "***" wherever pwd sits in the query. In the third
    // case, the stray '&' stays and "pwd==hunter2" collapses to "pwd=***". A query without pwd
    // passes through unchanged.
    const struct {
        const char* query;
        const char* masked;
    } masks[] = {
        {"file=a.txt&pwd=hunter2", "file=a.txt&pwd=***"},
        {"pwd=hunter2&file=a.txt", "pwd=***&file=a.txt"},
        {"file=a.txt&&pwd==hunter2", "file=a.txt&&pwd=***"},
        {"file=a.txt", "file=a.txt"},
    };
    for (const auto& m : masks) {
        IO::URI uri(("zip:///" + dir.File("locked")).c_str());
        uri.SetQuery(m.query);
        const std::string text = IO::ZipFileStream::MaskedURIText(uri).AsCharPtr();
        EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
        // Only the part after the first '?' is compared, so the archive path does not matter.
        EXPECT_EQ(text.substr(text.find('?') + 1), m.masked);
    }
}

TEST_F(ZipFileStreamTest, ThreadsReadOneArchiveAtOnce) {
    const std::vector<std::string> paths = {"export_win32/texts/en.xml", "export_win32/texts/de.xml",
                                            "export_win32/hundred.bin", "export_win32/with space/a file.txt"};
    std::vector<IO::URI> uris;
    for (const std::string& p : paths) uris.push_back(ZipUri(p));
    std::vector<std::string> expected;
    for (const std::string& p : paths) expected.push_back(Source(dir, p));
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    // Four threads each do 50 open-read-close rounds. Failures go into an atomic counter, which is
    // checked only after every join.
    for (int t = 0; t < 4; t++) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; i++) {
                // k rotates through the four entries, offset per thread, so threads read different
                // entries at the same time. For example, t=1, i=3 gives k=0.
                const size_t k = size_t(t + i) % paths.size();
                RefPtr<IO::ZipFileStream> s = IO::ZipFileStream::Create();
                // No access mode is set, so this path relies on the stream's default mode allowing
                // reads.
                s->SetURI(uris[k]);
                if (!s->Open()) {
                    failures++;
                    continue;
                }
                std::string data(size_t(s->GetSize()), '\0');
                s->Read(data.data(), s->GetSize());
                if (data != expected[k]) failures++;
                s->Close();
            }
        });
    }
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
}

}  // namespace
