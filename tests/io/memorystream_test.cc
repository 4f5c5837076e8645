/*
 * Tests the growable in-memory stream: its open, close and mapping states, creation through the
 * factory by class name and four-character code, the capacity growth rule, seek clamping, resizing
 * and shrinking, and a fill where one side writes through a mapping and a later open reads the
 * bytes back. CapacityOf and Contents look at capacity and bytes without moving the position under
 * test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "io/memorystream.h"

namespace {

using IO::MemoryStream;
using IO::Stream;

// Capacity seen through HasRoom from position 0 (the stream keeps its position).
int32_t CapacityOf(MemoryStream* s) {
    const Stream::Position pos = s->GetPosition();
    // HasRoom counts room from the current position, so the probe starts at 0 and grows cap one
    // byte at a time until HasRoom fails.
    s->Seek(0, Stream::Begin);
    int32_t cap = 0;
    while (s->HasRoom(cap + 1)) cap++;
    s->Seek(pos, Stream::Begin);
    return cap;
}

std::string Contents(MemoryStream* s) {
    // Only GetSize bytes are copied, not the whole capacity, so spare bytes past the size never
    // show up.
    return std::string(static_cast<const char*>(s->GetRawPointer()), size_t(s->GetSize()));
}

TEST(MemoryStreamTest, NewStream) {
    RefPtr<MemoryStream> s = MemoryStream::Create();
    EXPECT_TRUE(s->IsA(Stream::RTTI));
    EXPECT_TRUE(s->CanRead() && s->CanWrite() && s->CanSeek() && s->CanBeMapped());
    EXPECT_TRUE(s->Open());
    EXPECT_EQ(s->GetSize(), 0);
    EXPECT_TRUE(s->Eof());
    char buf[4];
    EXPECT_EQ(s->Read(buf, 4), 0);
    // An empty stream has no buffer, so Map returns null, yet the stream still counts as mapped
    // until Unmap.
    EXPECT_EQ(s->Map(), nullptr);
    EXPECT_TRUE(s->IsMapped());
    s->Unmap();
    s->Close();
    EXPECT_FALSE(s->IsOpen());
}

TEST(MemoryStreamTest, CreatedByClassName) {
    RefPtr<Core::RefCounted> obj = Factory::Instance()->Create("IO::MemoryStream");
    ASSERT_TRUE(obj.IsValid());
    EXPECT_TRUE(obj->IsA(MemoryStream::RTTI));
    EXPECT_EQ(Factory::Instance()->FindRtti(FourCC("MSTR")), &MemoryStream::RTTI);
}

// Growth: max(size + n, capacity * 1.5, 16).
TEST(MemoryStreamTest, GrowthRule) {
    struct Case {
        std::vector<int32_t> writes;
        int32_t capacity;
    };
    // Worked case {16,8,1}: the first write gets max(16,0,16)=16, size 24 then needs
    // max(24,24,16)=24, and size 25 needs max(25,36,16)=36. A single zero-byte write allocates
    // nothing, so capacity stays 0.
    const Case cases[] = {
        {{10}, 16},
        {{10, 10}, 24},
        {{100}, 100},
        {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 24},
        {{16, 8, 1}, 36},
        {{16, 8, 12, 1}, 54},
        {{16, 8, 12, 18, 1}, 81},
        {{0}, 0},
    };
    for (const Case& c : cases) {
        RefPtr<MemoryStream> s = MemoryStream::Create();
        s->Open();
        int32_t total = 0;
        for (int32_t n : c.writes) {
            // One spare byte keeps data() a real pointer even when n is 0.
            std::vector<char> bytes(size_t(n) + 1, 'x');
            EXPECT_TRUE(s->Write(bytes.data(), n));
            total += n;
        }
        EXPECT_EQ(s->GetSize(), total);
        EXPECT_EQ(CapacityOf(s.Get()), c.capacity) << "after " << c.writes.size() << " writes";
    }
}

TEST(MemoryStreamTest, ReadWriteAndSeekClamping) {
    RefPtr<MemoryStream> s = MemoryStream::Create();
    s->Open();
    ASSERT_TRUE(s->Write("0123456789", 10));
    EXPECT_TRUE(s->Eof());

    struct Case {
        Stream::Offset offset;
        Stream::SeekOrigin origin;
        Stream::Position expected;
    };
    // The cases run in order on one stream, so Current counts from the previous result: 3+2=5,
    // then 5-100 clamps to 0. End and Begin offsets clamp into [0,10], and the unknown origin
    // keeps the 10 left by the case before it.
    const Case cases[] = {
        {3, Stream::Begin, 3},
        {2, Stream::Current, 5},
        {-100, Stream::Current, 0},
        {5, Stream::End, 10},
        {-4, Stream::End, 6},
        {100, Stream::Begin, 10},
        {-1, Stream::Begin, 0},
        {INT32_MAX, Stream::End, 10},
        {7, Stream::SeekOrigin(9), 10},  // unknown origin leaves the position
    };
    for (const Case& c : cases) {
        s->Seek(c.offset, c.origin);
        EXPECT_EQ(s->GetPosition(), c.expected) << c.offset << " from " << int(c.origin);
    }

    s->Seek(6, Stream::Begin);
    char buf[8] = {};
    // From position 6 only the 4 bytes before size 10 remain, and Read returns that count rather
    // than the 8 asked for.
    EXPECT_EQ(s->Read(buf, 8), 4);
    EXPECT_EQ(std::string(buf, 4), "6789");
    EXPECT_EQ(s->Read(buf, 8), 0);
    EXPECT_TRUE(s->Eof());

    // Seeking from the end past it stays at the end, and a write appends there.
    s->Seek(5, Stream::End);
    ASSERT_TRUE(s->Write("ab", 2));
    EXPECT_EQ(Contents(s.Get()), "0123456789ab");

    // Overwriting in the middle keeps the size.
    s->Seek(2, Stream::Begin);
    ASSERT_TRUE(s->Write("XY", 2));
    EXPECT_EQ(Contents(s.Get()), "01XY456789ab");
    EXPECT_EQ(s->GetPosition(), 4);
    // A zero-byte write with a null pointer succeeds and changes neither size nor contents.
    EXPECT_TRUE(s->Write(nullptr, 0));
    EXPECT_EQ(s->GetSize(), 12);
}

TEST(MemoryStreamTest, SetSize) {
    RefPtr<MemoryStream> s = MemoryStream::Create();
    s->Open();
    std::vector<char> bytes(100);
    for (int i = 0; i < 100; i++) bytes[size_t(i)] = char(i);
    s->Write(bytes.data(), 100);
    ASSERT_EQ(CapacityOf(s.Get()), 100);
    s->Seek(80, Stream::Begin);

    // Shrinking below the position pulls the position from 80 down to the new size 50, but the
    // 100-byte capacity stays.
    s->SetSize(50);
    EXPECT_EQ(s->GetSize(), 50);
    EXPECT_EQ(s->GetPosition(), 50);
    EXPECT_EQ(CapacityOf(s.Get()), 100);

    // Growing through SetSize sets capacity to exactly 200, not by the 1.5 rule of writes; the
    // first 50 bytes survive and the position stays at 50.
    s->SetSize(200);
    EXPECT_EQ(s->GetSize(), 200);
    EXPECT_EQ(CapacityOf(s.Get()), 200);
    EXPECT_EQ(std::memcmp(s->GetRawPointer(), bytes.data(), 50), 0);
    EXPECT_EQ(s->GetPosition(), 50);
}

// The IO thread's fill: SetSize, open, map, write into the map, unmap, close; the receiver
// opens again for reading and gets the bytes.
TEST(MemoryStreamTest, FillThroughMapAndReopen) {
    RefPtr<MemoryStream> s = MemoryStream::Create();
    s->SetAccessMode(Stream::WriteAccess);
    // The size is set before Open, so the 5 bytes already exist when Map exposes them.
    s->SetSize(5);
    ASSERT_TRUE(s->Open());
    void* mapped = s->Map();
    ASSERT_NE(mapped, nullptr);
    // The mapping is the stream's own buffer, so the memcpy is the fill itself.
    EXPECT_EQ(mapped, s->GetRawPointer());
    std::memcpy(mapped, "hello", 5);
    s->Unmap();
    s->Close();

    s->SetAccessMode(Stream::ReadAccess);
    ASSERT_TRUE(s->Open());
    // Reopening rewinds to 0 while the size of 5 is kept.
    EXPECT_EQ(s->GetPosition(), 0);
    EXPECT_EQ(s->GetSize(), 5);
    char buf[5];
    EXPECT_EQ(s->Read(buf, 5), 5);
    EXPECT_EQ(std::string(buf, 5), "hello");

    // Closing a mapped stream unmaps it; contents stay and a write-mode open truncates nothing.
    s->Map();
    s->Close();
    EXPECT_FALSE(s->IsMapped());
    s->SetAccessMode(Stream::WriteAccess);
    s->Open();
    EXPECT_EQ(Contents(s.Get()), "hello");
}

TEST(MemoryStreamTest, ReallocShrinksSizeAndPosition) {
    RefPtr<MemoryStream> s = MemoryStream::Create();
    s->Open();
    s->Write("abcdefghij", 10);
    // Realloc(4) cuts the capacity to 4, and size and position, both 10, follow it down.
    s->Realloc(4);
    EXPECT_EQ(s->GetSize(), 4);
    EXPECT_EQ(s->GetPosition(), 4);
    EXPECT_EQ(Contents(s.Get()), "abcd");
    EXPECT_FALSE(s->HasRoom(1));
    s->MakeRoom(1);
    // A full 4-byte buffer asked for 1 more gets max(5, 4*1.5=6, 16) = 16.
    EXPECT_EQ(CapacityOf(s.Get()), 16);
    EXPECT_EQ(Contents(s.Get()), "abcd");
}

}  // namespace
