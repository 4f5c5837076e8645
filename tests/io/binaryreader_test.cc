/*
 * Tests BinaryReader on memory and file streams, with memory mapping on and off, in host and
 * swapped byte order. Bytes builds fixtures value by value, WriteFixture stores them through a
 * FileStream, and ReaderOnFile or ReaderOnBytes open a reader on them. MixedFixture and ReadMixed
 * form a matched pair: every Put in one has a read of the same kind at the same place in the
 * other, so adding a field means changing both. Truncated inputs check that each kind of read
 * stops at the end of the data, returns a short or zero result and warns with the stream's name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "io/binaryreader.h"
#include "io/filestream.h"
#include "io/memorystream.h"
#include "tests/support/tempdir.h"

namespace {

using IO::BinaryReader;
using IO::Stream;

// Builds a binary fixture in a chosen byte order.
class Bytes {
public:
    // big_ selects whether Put reverses each value's bytes.
    explicit Bytes(bool bigEndian = false) : big_(bigEndian) {}
    Bytes& Raw(const std::string& s) {
        data_ += s;
        return *this;
    }
    template <class T>
    Bytes& Put(T value) {
        char b[sizeof(T)];
        std::memcpy(b, &value, sizeof(T));
        if (big_) std::reverse(b, b + sizeof(T));
        data_.append(b, sizeof(T));
        return *this;
    }
    const std::string& Str() const { return data_; }

private:
    bool big_;
    std::string data_;
};

// Writes the fixture through a FileStream into the temp folder.
std::string WriteFixture(const TestSupport::TempDir& dir, const std::string& name,
                         const std::string& bytes) {
    const std::string path = dir.File(name);
    RefPtr<IO::FileStream> s = IO::FileStream::Create();
    s->SetURI(IO::URI(path.c_str()));
    // Write access must be set before Open, or the fixture cannot be written.
    s->SetAccessMode(Stream::WriteAccess);
    EXPECT_TRUE(s->Open());
    EXPECT_TRUE(s->Write(bytes.data(), int32_t(bytes.size())));
    s->Close();
    return path;
}

// The stream is left closed, so the reader's Open opens it. The reader should then be mapped
// exactly when mapping was requested.
RefPtr<BinaryReader> ReaderOnFile(const std::string& path, bool mapped) {
    RefPtr<IO::FileStream> s = IO::FileStream::Create();
    s->SetURI(IO::URI(path.c_str()));
    RefPtr<BinaryReader> reader = BinaryReader::Create();
    reader->SetStream(s.Get());
    reader->SetMemoryMappingEnabled(mapped);
    EXPECT_TRUE(reader->Open());
    EXPECT_EQ(reader->IsMapped(), mapped);
    return reader;
}

RefPtr<BinaryReader> ReaderOnBytes(const std::string& bytes, bool swap = false) {
    RefPtr<IO::MemoryStream> s = IO::MemoryStream::Create();
    s->Open();
    s->Write(bytes.data(), int32_t(bytes.size()));
    // Closing after the write lets the reader's Open reopen the stream from its start;
    // MappingOnMemoryStream covers a stream left open.
    s->Close();
    RefPtr<BinaryReader> reader = BinaryReader::Create();
    reader->SetStream(s.Get());
    // The stream order is set to the opposite of the host, so every multi-byte read is reversed.
    if (swap) {
        reader->SetStreamByteOrder(BinaryReader::HostByteOrder() == BinaryReader::LittleEndian
                                       ? BinaryReader::BigEndian
                                       : BinaryReader::LittleEndian);
    }
    EXPECT_TRUE(reader->Open());
    return reader;
}

TEST(BinaryReaderTest, SmallReadsTable) {
    struct Case {
        std::string bytes;
        bool swap;
        std::string read;
        double expected;
    };
    // Worked values: swapped, bytes 01 00 00 00 read as 0x01000000 = 16777216. "norm" divides an
    // unsigned short by 65535, so 0xffff gives 1 and 0x8000 gives 32768/65535. Bytes fe ff give
    // 0xfffe = -2 as a short, and ff fe read swapped give the same. A byte of 2 reads as true.
    const Case cases[] = {
        {std::string("\x01\x00\x00\x00", 4), false, "uint", 1.0},
        {std::string("\x01\x00\x00\x00", 4), true, "uint", 16777216.0},
        {std::string("\xff\xff", 2), false, "norm", 1.0},
        {std::string("\x00\x00", 2), false, "norm", 0.0},
        {std::string("\x00\x80", 2), false, "norm", 32768.0 / 65535.0},
        {std::string("\xfe\xff", 2), false, "short", -2.0},
        {std::string("\xff\xfe", 2), true, "short", -2.0},
        {std::string("\xfe\xff", 2), false, "ushort", 65534.0},
        {std::string("\xff", 1), false, "char", -1.0},
        {std::string("\xff", 1), false, "uchar", 255.0},
        {std::string("\x02", 1), false, "bool", 1.0},
        {std::string("\x00", 1), false, "bool", 0.0},
        {std::string("\xff\xff\xff\xff", 4), false, "int", -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read + (c.swap ? " swapped" : ""));
        RefPtr<BinaryReader> r = ReaderOnBytes(c.bytes, c.swap);
        double value = 0;
        if (c.read == "uint") value = r->ReadUInt();
        if (c.read == "int") value = r->ReadInt();
        if (c.read == "short") value = r->ReadShort();
        if (c.read == "ushort") value = r->ReadUShort();
        if (c.read == "char") value = r->ReadChar();
        if (c.read == "uchar") value = r->ReadUChar();
        if (c.read == "bool") value = r->ReadBool();
        if (c.read == "norm") value = r->ReadFloatFromUnsignedNormalizedUShort2();
        // Every read is widened to double and compared as float. Eof then proves the read consumed
        // exactly its own bytes.
        EXPECT_FLOAT_EQ(float(value), float(c.expected));
        EXPECT_TRUE(r->Eof());
    }
}

TEST(BinaryReaderTest, StringsPointsAndVectors) {
    // Strings carry a 16-bit length: 3 then "abc", 0 for empty, then 4 then "ab\0d".
    RefPtr<BinaryReader> r = ReaderOnBytes(Bytes()
                                               .Raw(std::string("\x03\x00" "abc", 5))
                                               .Raw(std::string("\x00\x00", 2))
                                               .Raw(std::string("\x04\x00" "ab\0d", 6))
                                               .Str());
    String abc = r->ReadString();
    EXPECT_EQ(abc.Length(), 3);
    EXPECT_EQ(abc, "abc");
    EXPECT_TRUE(r->ReadString().IsEmpty());
    EXPECT_EQ(r->ReadString(), "ab");  // text ends at its first zero byte
    // The third string consumed all four of its bytes even though the text stopped at the zero.
    EXPECT_TRUE(r->Eof());

    const std::string xyz = Bytes().Put(1.5f).Put(-2.0f).Put(3.25f).Str();
    r = ReaderOnBytes(xyz + xyz);
    // ReadPoint and ReadVector both take three floats; only the added w differs, 1 for a point and
    // 0 for a vector.
    float4 p = r->ReadPoint();
    float4 v = r->ReadVector();
    EXPECT_EQ(p.x(), 1.5f);
    EXPECT_EQ(p.y(), -2.0f);
    EXPECT_EQ(p.z(), 3.25f);
    EXPECT_EQ(p.w(), 1.0f);
    EXPECT_EQ(v.x(), 1.5f);
    EXPECT_EQ(v.y(), -2.0f);
    EXPECT_EQ(v.z(), 3.25f);
    EXPECT_EQ(v.w(), 0.0f);
}

// One fixture holding every kind of read.
std::string MixedFixture(bool bigEndian, const Guid& guid) {
    Bytes b(bigEndian);
    // Signed values near the type limits show that sign and width survive in both byte orders.
    b.Put<int8_t>(-5).Put<uint8_t>(200).Put<int16_t>(-300).Put<uint16_t>(60000);
    b.Put<int32_t>(-70000).Put<uint32_t>(4000000000u).Put(0.25f).Put<uint16_t>(65535);
    b.Put(3.141592653589793).Put<uint8_t>(1);
    // The string length is 16-bit, while the blob and guid below carry 32-bit lengths. The guid's
    // length is 16, the size of its bytes.
    b.Put<uint16_t>(5).Raw("hello");
    b.Put<uint32_t>(3).Raw("xyz");
    const unsigned char* g = nullptr;
    // AsBinary points g at the guid's 16 bytes. They go in through Raw, so they are never
    // reversed.
    guid.AsBinary(g);
    b.Put<uint32_t>(16).Raw(std::string(reinterpret_cast<const char*>(g), 16));
    // In order: float2, float4, point, vector, then 16 matrix floats i*0.5 stored row by row.
    b.Put(1.0f).Put(2.0f);
    b.Put(1.0f).Put(2.0f).Put(3.0f).Put(4.0f);
    b.Put(5.0f).Put(6.0f).Put(7.0f);
    b.Put(8.0f).Put(9.0f).Put(10.0f);
    for (int i = 0; i < 16; i++) b.Put(float(i) * 0.5f);
    b.Raw("RAW!");
    return b.Str();
}

void ReadMixed(BinaryReader* r, const Guid& guid) {
    EXPECT_EQ(r->ReadChar(), -5);
    EXPECT_EQ(r->ReadUChar(), 200);
    EXPECT_EQ(r->ReadShort(), -300);
    EXPECT_EQ(r->ReadUShort(), 60000);
    EXPECT_EQ(r->ReadInt(), -70000);
    EXPECT_EQ(r->ReadUInt(), 4000000000u);
    EXPECT_EQ(r->ReadFloat(), 0.25f);
    EXPECT_EQ(r->ReadFloatFromUnsignedNormalizedUShort2(), 1.0f);
    EXPECT_EQ(r->ReadDouble(), 3.141592653589793);
    EXPECT_TRUE(r->ReadBool());
    EXPECT_EQ(r->ReadString(), "hello");
    Blob blob = r->ReadBlob();
    ASSERT_EQ(blob.Size(), 3);
    EXPECT_EQ(std::memcmp(blob.GetPtr(), "xyz", 3), 0);
    EXPECT_EQ(r->ReadGuid(), guid);
    float2 f2 = r->ReadFloat2();
    EXPECT_EQ(f2.x(), 1.0f);
    EXPECT_EQ(f2.y(), 2.0f);
    float4 f4 = r->ReadFloat4();
    EXPECT_EQ(f4.w(), 4.0f);
    float4 p = r->ReadPoint();
    EXPECT_EQ(p.z(), 7.0f);
    EXPECT_EQ(p.w(), 1.0f);
    float4 v = r->ReadVector();
    EXPECT_EQ(v.x(), 8.0f);
    EXPECT_EQ(v.w(), 0.0f);
    matrix44 m = r->ReadMatrix44();
    for (int row = 0; row < 4; row++) {
        // Row r holds elements 4r to 4r+3 times 0.5; for example, row 2 is 4.0, 4.5, 5.0, 5.5.
        float4 expected(float(row * 4) * 0.5f, float(row * 4 + 1) * 0.5f,
                        float(row * 4 + 2) * 0.5f, float(row * 4 + 3) * 0.5f);
        EXPECT_EQ(m.getrow(row).x(), expected.x());
        EXPECT_EQ(m.getrow(row).w(), expected.w());
    }
    char raw[4];
    EXPECT_EQ(r->ReadRawData(raw, 4), 4);
    EXPECT_EQ(std::string(raw, 4), "RAW!");
}

TEST(BinaryReaderTest, MappedAndUnmappedReadTheSame) {
    TestSupport::TempDir dir;
    Guid guid;
    // A generated guid makes the comparison depend on real bytes rather than a fixed value.
    guid.Generate();
    const std::string path = WriteFixture(dir, "mixed.bin", MixedFixture(false, guid));
    for (bool mapped : {false, true}) {
        SCOPED_TRACE(mapped ? "mapped" : "unmapped");
        RefPtr<BinaryReader> r = ReaderOnFile(path, mapped);
        // Mapped reads are expected to leave the stream position where it was.
        const Stream::Position before = r->GetStream()->GetPosition();
        testing::internal::CaptureStderr();
        ReadMixed(r.Get(), guid);
        // A complete fixture must read without a single warning.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        if (mapped) {
            EXPECT_EQ(r->GetStream()->GetPosition(), before);
        }
        // The reference is kept so the stream can still be checked after Close: the reader closes
        // a stream it opened itself and drops its mapping.
        RefPtr<Stream> stream = r->GetStream();
        r->Close();
        EXPECT_FALSE(stream->IsOpen());
        EXPECT_FALSE(r->IsMapped());
    }
}

TEST(BinaryReaderTest, SwappedByteOrder) {
    Guid guid;
    guid.Generate();
    // The fixture is big-endian and the reader is set opposite the host; on a little-endian host,
    // both orders line up.
    RefPtr<BinaryReader> r = ReaderOnBytes(MixedFixture(true, guid), true);
    ReadMixed(r.Get(), guid);
}

// Truncated data: every read stops at the end, gives a short or zero result and warns
// with the stream's name; nothing is read beyond the end.
TEST(BinaryReaderTest, TruncatedFileReadsShort) {
    TestSupport::TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        std::string read;
        std::string expected;  // value printed as text
    };
    // Worked values: 01 02 03 with the fourth byte missing read as 0x00030201 = 197121. Five of a
    // double's eight bytes still give nonzero. A string of length 10 with 3 bytes yields "abc",
    // and a lone length byte yields "". A blob of length 0x7fffffff yields the 2 bytes present,
    // while a length of all ones yields none. A short guid reads as nil, even with a prefix of 4
    // and 4 bytes present. A matrix missing 4 of 64 bytes has a zero last element.
    const Case cases[] = {
        {"int3.bin", std::string("\x01\x02\x03", 3), "uint", "197121"},
        {"empty.bin", "", "uint", "0"},
        {"double.bin", std::string(5, '\x7f'), "double", "nonzero"},
        {"str.bin", std::string("\x0a\x00" "abc", 5), "string", "abc"},
        {"strlen.bin", std::string("\x0a", 1), "string", ""},
        {"blob.bin", std::string("\xff\xff\xff\x7f" "ab", 6), "blob", "ab"},
        {"blobhuge.bin", std::string("\xff\xff\xff\xff", 4), "blob", ""},
        {"guid.bin", std::string("\x10\x00\x00\x00" "0123456789", 14), "guid", "nil"},
        {"guidshort.bin", std::string("\x04\x00\x00\x00" "0123", 8), "guid", "nil"},
        {"matrix.bin", std::string(60, '\0'), "matrix", "0"},
        {"raw.bin", "xy", "raw", "xy"},
    };
    for (bool mapped : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (mapped ? " mapped" : " unmapped"));
            const std::string path = WriteFixture(dir, c.name, c.bytes);
            RefPtr<BinaryReader> r = ReaderOnFile(path, mapped);
            std::string got;
            testing::internal::CaptureStderr();
            if (c.read == "uint") got = std::to_string(r->ReadUInt());
            if (c.read == "double") got = r->ReadDouble() != 0.0 ? "nonzero" : "zero";
            if (c.read == "string") got = r->ReadString().AsCharPtr();
            if (c.read == "blob") {
                Blob b = r->ReadBlob();
                got.assign(static_cast<const char*>(b.GetPtr()), size_t(b.Size()));
            }
            if (c.read == "guid") got = r->ReadGuid().IsValid() ? "valid" : "nil";
            if (c.read == "matrix") got = std::to_string(r->ReadMatrix44().getrow(3).w());
            if (c.read == "raw") {
                char buf[8];
                // Filling with 'Z' means "xy" comes out only if a zero byte follows the two bytes
                // read, so the unread part of the buffer must be cleared.
                std::memset(buf, 'Z', sizeof buf);
                EXPECT_EQ(r->ReadRawData(buf, 8), 2);
                got.assign(buf, strnlen(buf, sizeof buf));
            }
            const std::string err = testing::internal::GetCapturedStderr();
            // std::to_string of 0.0f is "0.000000", so it is mapped to "0" for comparison.
            if (c.read == "matrix") got = got == std::to_string(0.0f) ? "0" : got;
            EXPECT_EQ(got, c.expected);
            // The warning has to name the file's path as well as the reader.
            EXPECT_NE(err.find(path), std::string::npos) << err;
            EXPECT_NE(err.find("BinaryReader"), std::string::npos) << err;
            // Unmapped, the position must end exactly at the file size, so nothing was read past
            // the end. Mapped reads do not move it, so it is not checked there.
            if (!mapped) {
                EXPECT_EQ(r->GetStream()->GetPosition(), int32_t(c.bytes.size()));
            }
            EXPECT_TRUE(r->Eof());
        }
    }
}

TEST(BinaryReaderTest, MappingOnMemoryStream) {
    RefPtr<BinaryReader> r = BinaryReader::Create();
    RefPtr<IO::MemoryStream> s = IO::MemoryStream::Create();
    s->Open();
    s->Write("\x07\x00\x00\x00", 4);
    r->SetStream(s.Get());
    r->SetMemoryMappingEnabled(true);
    // The stream was opened by the caller, so the reader neither reopens nor closes it.
    ASSERT_TRUE(r->Open());  // the stream was open already: stays open
    EXPECT_TRUE(r->IsMapped());
    EXPECT_EQ(r->ReadInt(), 7);
    r->Close();
    EXPECT_TRUE(s->IsOpen());

    // A memory stream that never stored anything maps to null and reads nothing.
    RefPtr<BinaryReader> empty = BinaryReader::Create();
    empty->SetStream(IO::MemoryStream::Create());
    empty->SetMemoryMappingEnabled(true);
    ASSERT_TRUE(empty->Open());
    testing::internal::CaptureStderr();
    EXPECT_EQ(empty->ReadInt(), 0);
    // Reading 0 must come with a warning, not pass silently.
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
