/*
 * Exercises the bare stream base class and the file-backed stream through their public calls, and
 * checks each result against the real file in a scratch folder. Each test builds its stream with
 * MakeStream, which sets the URI and access mode before Open. The calls then follow one order:
 * Open, then Read, Write, Seek or Map, then Close. The tests cover the open rules for each access
 * mode, retrying a failed open, writes that must report failure, mapping the whole file whatever
 * the position, and closing the descriptor when the last reference goes, counted through
 * /proc/self/fd.
 */
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "io/filestream.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

namespace {

using TestSupport::ReadBytes;

using IO::FileStream;
using IO::Stream;

// The ofstream is a temporary, so the file is flushed and closed at the end of this statement,
// before the caller touches it again. An empty string still leaves an existing, empty file.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Returns a stream that is still closed, with only the URI and mode set, so each caller decides
// when to call Open.
RefPtr<FileStream> MakeStream(const std::string& path, Stream::AccessMode mode) {
    RefPtr<FileStream> s = FileStream::Create();
    s->SetURI(IO::URI(path.c_str()));
    s->SetAccessMode(mode);
    return s;
}

// Counts this process's open descriptors. Whatever descriptor the directory iteration itself holds
// shows up in every count, so comparing two counts is unaffected by it.
int OpenDescriptorCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) count++;
    return count;
}

// The base class has no backing store: every capability is false, Eof is true at size zero and
// Write is refused. Open still succeeds, and Map returns null while marking the stream as mapped.
TEST(StreamTest, BaseDefaults) {
    RefPtr<Stream> s = Stream::Create();
    EXPECT_EQ(s->GetAccessMode(), Stream::ReadAccess);
    EXPECT_EQ(s->GetAccessPattern(), Stream::Sequential);
    EXPECT_FALSE(s->IsOpen());
    EXPECT_FALSE(s->IsMapped());
    EXPECT_FALSE(s->CanRead() || s->CanWrite() || s->CanSeek() || s->CanBeMapped());
    EXPECT_TRUE(s->Eof());
    EXPECT_EQ(s->GetSize(), 0);
    EXPECT_FALSE(s->Write("x", 1));
    EXPECT_TRUE(s->Open());
    EXPECT_EQ(s->Map(), nullptr);
    EXPECT_TRUE(s->IsMapped());
    s->Unmap();
    s->Close();
    EXPECT_FALSE(s->IsOpen());

    // The media type is set after Close and read back unchanged. AsString joins type and subtype
    // with a slash.
    s->SetMediaType(IO::MediaType("image", "png"));
    EXPECT_EQ(s->GetMediaType().GetType(), "image");
    EXPECT_EQ(s->GetMediaType().GetSubType(), "png");
    EXPECT_EQ(s->GetMediaType().AsString(), "image/png");
}

// A new file stream is found in the factory under its four-character code and advertises read,
// write, seek and map while still closed. Its default mode is read.
TEST(FileStreamTest, NewFileStream) {
    RefPtr<FileStream> s = FileStream::Create();
    EXPECT_EQ(Factory::Instance()->FindRtti(FourCC("FSTR")), &FileStream::RTTI);
    EXPECT_TRUE(s->CanRead() && s->CanWrite() && s->CanSeek() && s->CanBeMapped());
    EXPECT_EQ(s->GetAccessMode(), Stream::ReadAccess);
    EXPECT_FALSE(s->IsOpen());
}

// Open per access mode on a missing file and on an existing file holding "abc".
TEST(FileStreamTest, OpenByAccessMode) {
    // Expectations per mode: whether Open creates a missing file, whether it empties an existing
    // one, and where the position starts. Append starts at 3, the length of "abc".
    struct Case {
        Stream::AccessMode mode;
        bool missingOpens;
        bool existingTruncated;
        Stream::Position existingPosition;
    };
    const Case cases[] = {
        {Stream::ReadAccess, false, false, 0},
        {Stream::WriteAccess, true, true, 0},
        {Stream::AppendAccess, true, false, 3},
        {Stream::ReadWriteAccess, true, false, 0},
    };
    for (const Case& c : cases) {
        // Tags any failure with the numeric mode so the failing case can be told apart.
        SCOPED_TRACE(int(c.mode));
        // A fresh folder for each case, so "missing" really is missing and no file from an earlier
        // mode carries over.
        TestSupport::TempDir dir;
        const std::string missing = dir.File("missing.bin");
        RefPtr<FileStream> s = MakeStream(missing, c.mode);
        EXPECT_EQ(s->Open(), c.missingOpens);
        EXPECT_EQ(s->IsOpen(), c.missingOpens);
        s->Close();
        // Only the modes that open a missing file leave it behind, and it is then empty.
        EXPECT_EQ(std::filesystem::exists(missing), c.missingOpens);
        if (c.missingOpens) {
            EXPECT_EQ(std::filesystem::file_size(missing), 0u);
        }

        const std::string existing = dir.File("existing.bin");
        WriteFile(existing, "abc");
        s = MakeStream(existing, c.mode);
        // An existing file opens in every mode, read included.
        ASSERT_TRUE(s->Open());
        EXPECT_EQ(s->GetPosition(), c.existingPosition);
        EXPECT_EQ(s->GetSize(), c.existingTruncated ? 0 : 3);
        s->Close();
        // Reading the file back after Close shows that the truncation happened on disk at Open,
        // not just in the stream's reported size.
        EXPECT_EQ(ReadBytes(existing), c.existingTruncated ? "" : "abc");
    }
}

// A failed Open leaves the object reusable: once the file appears, the same stream opens and sees
// its 3 bytes.
TEST(FileStreamTest, FailedOpenCanBeRetried) {
    TestSupport::TempDir dir;
    RefPtr<FileStream> s = MakeStream(dir.File("later.bin"), Stream::ReadAccess);
    EXPECT_FALSE(s->Open());
    EXPECT_FALSE(s->IsOpen());
    WriteFile(dir.File("later.bin"), "now");
    EXPECT_TRUE(s->Open());
    EXPECT_EQ(s->GetSize(), 3);
}

TEST(FileStreamTest, WriteReadSeekEof) {
    TestSupport::TempDir dir;
    const std::string path = dir.File("data.bin");
    RefPtr<FileStream> s = MakeStream(path, Stream::WriteAccess);
    ASSERT_TRUE(s->Open());
    EXPECT_TRUE(s->Write("hello world", 11));
    EXPECT_TRUE(s->Write(nullptr, 0));
    // A zero-length write with a null pointer and a negative length are both accepted as success
    // that writes nothing, so the size stays at the 11 bytes of "hello world".
    EXPECT_TRUE(s->Write("x", -3));
    EXPECT_EQ(s->GetSize(), 11);
    s->Flush();
    s->Close();
    EXPECT_EQ(ReadBytes(path), "hello world");

    s = MakeStream(path, Stream::ReadAccess);
    ASSERT_TRUE(s->Open());
    char buf[16] = {};
    s->Seek(6, Stream::Begin);
    // From position 6 only 11 - 6 = 5 bytes remain, so the 16-byte request returns 5 and leaves
    // the stream at its end. The next read returns 0.
    EXPECT_EQ(s->Read(buf, 16), 5);
    EXPECT_EQ(std::string(buf, 5), "world");
    EXPECT_TRUE(s->Eof());
    EXPECT_EQ(s->Read(buf, 16), 0);
    // A seek from the end: 11 - 5 = 6. This also clears Eof.
    s->Seek(-5, Stream::End);
    EXPECT_EQ(s->GetPosition(), 6);
    EXPECT_FALSE(s->Eof());
    // From position 6, moving back 6 lands at 0, so the next five bytes are "hello".
    s->Seek(-6, Stream::Current);
    EXPECT_EQ(s->Read(buf, 5), 5);
    EXPECT_EQ(std::string(buf, 5), "hello");
}

// Writes report failure instead of success: a full device and a read-only stream.
TEST(FileStreamTest, FailedWriteIsReported) {
    // /dev/full opens for writing, but every write to it fails. The check is skipped where the
    // device does not exist.
    if (std::filesystem::exists("/dev/full")) {
        RefPtr<FileStream> full = MakeStream("/dev/full", Stream::WriteAccess);
        ASSERT_TRUE(full->Open());
        EXPECT_FALSE(full->Write("data", 4));
    }
    TestSupport::TempDir dir;
    WriteFile(dir.File("ro.bin"), "abc");
    RefPtr<FileStream> ro = MakeStream(dir.File("ro.bin"), Stream::ReadAccess);
    ASSERT_TRUE(ro->Open());
    // A write on a read-mode stream is refused and the size stays at 3.
    EXPECT_FALSE(ro->Write("data", 4));
    EXPECT_EQ(ro->GetSize(), 3);

    // A stream that was never opened refuses writes as well.
    RefPtr<FileStream> closed = MakeStream(dir.File("ro.bin"), Stream::ReadAccess);
    EXPECT_FALSE(closed->Write("data", 4));
}

// Byte i holds i * 7 truncated to a char, so a shifted or partial mapping shows up in the memcmp.
TEST(FileStreamTest, MapReadsWholeFile) {
    TestSupport::TempDir dir;
    std::string bytes(5000, '\0');
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = char(i * 7);
    WriteFile(dir.File("map.bin"), bytes);
    RefPtr<FileStream> s = MakeStream(dir.File("map.bin"), Stream::ReadAccess);
    ASSERT_TRUE(s->Open());
    // Seeking to 100 first shows that Map covers the file from offset 0, not from the current
    // position, and afterwards leaves the position at the end, 5000.
    s->Seek(100, Stream::Begin);
    const void* mapped = s->Map();
    ASSERT_NE(mapped, nullptr);
    EXPECT_TRUE(s->IsMapped());
    EXPECT_EQ(std::memcmp(mapped, bytes.data(), bytes.size()), 0);
    EXPECT_EQ(s->GetPosition(), 5000);
    s->Unmap();
    EXPECT_FALSE(s->IsMapped());
    EXPECT_TRUE(s->IsOpen());

    // Close unmaps (the buffer is freed; ASan reports a leak otherwise).
    s->Map();
    s->Close();
    EXPECT_FALSE(s->IsMapped());
    EXPECT_FALSE(s->IsOpen());

    // An empty file maps to a valid, empty buffer.
    WriteFile(dir.File("empty.bin"), "");
    s = MakeStream(dir.File("empty.bin"), Stream::ReadAccess);
    ASSERT_TRUE(s->Open());
    // Even with zero bytes, Map must return non-null, so callers can tell success from failure by
    // the pointer.
    EXPECT_NE(s->Map(), nullptr);
    s->Close();
}

// Mapping right after the open takes the size the open learned and no seek; a stream that
// was written or read first still maps the whole file as it is now.
TEST(FileStreamTest, MapRightAfterOpenAndAfterWrites) {
    TestSupport::TempDir dir;
    const std::string bytes(3000, 'q');
    WriteFile(dir.File("fresh.bin"), bytes);
    RefPtr<FileStream> s = MakeStream(dir.File("fresh.bin"), Stream::ReadAccess);
    ASSERT_TRUE(s->Open());
    const void* mapped = s->Map();
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(std::memcmp(mapped, bytes.data(), bytes.size()), 0);
    // Mapping moves the position to the end, as in the test above.
    EXPECT_EQ(s->GetPosition(), 3000);
    // The file grows while mapped: the stream's size stays the mapped buffer's.
    RefPtr<FileStream> appender = MakeStream(dir.File("fresh.bin"), Stream::AppendAccess);
    ASSERT_TRUE(appender->Open());
    ASSERT_TRUE(appender->Write("more", 4));
    appender->Close();
    // While mapped, the stream still reports the 3000 bytes it mapped, not the 3004 now on disk.
    EXPECT_EQ(s->GetSize(), 3000);
    s->Unmap();
    // After Unmap the size comes from the file again: 3000 + 4 appended bytes = 3004.
    EXPECT_EQ(s->GetSize(), 3004);
    s->Close();

    RefPtr<FileStream> rw = MakeStream(dir.File("fresh.bin"), Stream::ReadWriteAccess);
    ASSERT_TRUE(rw->Open());
    // The write through this very stream happens before Map, and the map must include it: 3000 +
    // "more" + "tail" = 3008 bytes.
    rw->Seek(0, Stream::End);
    ASSERT_TRUE(rw->Write("tail", 4));
    const char* whole = static_cast<const char*>(rw->Map());
    ASSERT_NE(whole, nullptr);
    ASSERT_EQ(rw->GetSize(), 3008);
    EXPECT_EQ(std::string(whole, 3008), bytes + "moretail");
    rw->Close();
}

// Releasing the only reference to an open, mapped stream must close its descriptor. The count is
// one higher while the stream lives and back to the baseline once the scope ends.
TEST(FileStreamTest, ReleasingOpenStreamClosesFile) {
    TestSupport::TempDir dir;
    WriteFile(dir.File("f.bin"), "abc");
    const int before = OpenDescriptorCount();
    {
        RefPtr<FileStream> s = MakeStream(dir.File("f.bin"), Stream::ReadAccess);
        ASSERT_TRUE(s->Open());
        s->Map();
        EXPECT_EQ(OpenDescriptorCount(), before + 1);
    }
    EXPECT_EQ(OpenDescriptorCount(), before);
}

}  // namespace
