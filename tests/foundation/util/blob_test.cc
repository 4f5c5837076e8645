/*
 * Checks Blob, an owned byte block. Set copies bytes in, reusing the block while the new size fits
 * the allocation and reallocating otherwise. Copies and assignments get independent blocks, and
 * comparison orders by size, then by unsigned bytes. Blobs still alive when the blob heap is shut
 * down are destroyed without touching that heap.
 */
#include "foundation/util/blob.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

Blob MakeBlob(std::vector<uint8_t> bytes) {
    Blob b;
    // Set copies from the vector, so the returned Blob does not depend on the vector outliving the
    // call.
    b.Set(bytes.data(), static_cast<int32_t>(bytes.size()));
    return b;
}

TEST(BlobTest, SetReusesTheBlockUntilALargerSizeIsNeeded) {
    std::vector<uint8_t> bytes(200);
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = static_cast<uint8_t>(i);

    Blob b;
    b.Set(bytes.data(), 100);
    ASSERT_TRUE(b.IsValid());
    EXPECT_EQ(b.Size(), 100);
    EXPECT_EQ(b.AllocSize(), 100);
    // Checks that the allocation is 16-byte aligned.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b.GetPtr()) % 16, 0u);
    void* const first = b.GetPtr();

    b.Set(bytes.data() + 50, 40);
    // 40 bytes fit the 100-byte allocation, so the block and AllocSize stay and only Size shrinks.
    EXPECT_EQ(b.GetPtr(), first);
    EXPECT_EQ(b.Size(), 40);
    EXPECT_EQ(b.AllocSize(), 100);
    EXPECT_EQ(std::memcmp(b.GetPtr(), bytes.data() + 50, 40), 0);

    // 200 exceeds the allocation, so a new block of exactly 200 bytes is taken.
    b.Set(bytes.data(), 200);
    EXPECT_EQ(b.Size(), 200);
    EXPECT_EQ(b.AllocSize(), 200);
    EXPECT_EQ(std::memcmp(b.GetPtr(), bytes.data(), 200), 0);

    b.Delete();
    EXPECT_FALSE(b.IsValid());
    EXPECT_EQ(b.Size(), 0);
    EXPECT_EQ(b.AllocSize(), 0);
}

TEST(BlobTest, SetOfZeroBytesTakesABlock) {
    Blob b;
    const uint8_t byte = 7;
    b.Set(&byte, 0);
    // Zero bytes still mark the blob valid. It compares equal to an empty Blob because comparison
    // looks at size first and both sizes are 0.
    EXPECT_TRUE(b.IsValid());
    EXPECT_EQ(b.Size(), 0);
    EXPECT_EQ(b.AllocSize(), 0);
    EXPECT_TRUE(b == Blob());
}

TEST(BlobTest, CopiesOwnTheirBytes) {
    const Blob source = MakeBlob({1, 2, 3, 4});
    Blob copy(source);
    ASSERT_NE(copy.GetPtr(), source.GetPtr());
    static_cast<uint8_t*>(copy.GetPtr())[0] = 9;
    EXPECT_EQ(static_cast<uint8_t*>(source.GetPtr())[0], 1);

    Blob assigned = MakeBlob({5});
    assigned = source;
    EXPECT_EQ(assigned, source);
    EXPECT_NE(assigned.GetPtr(), source.GetPtr());

    // Self-assignment keeps the bytes.
    assigned = assigned;
    EXPECT_EQ(assigned, source);

    const Blob empty;
    // Copying an empty blob yields a blob with no block.
    const Blob emptyCopy(empty);
    EXPECT_FALSE(emptyCopy.IsValid());
}

TEST(BlobTest, AssigningAnEmptyBlobEmptiesTheTarget) {
    Blob target = MakeBlob({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    const Blob empty;
    target = empty;
    EXPECT_FALSE(target.IsValid());
    EXPECT_EQ(target.Size(), 0);
    EXPECT_TRUE(target == empty);
}

TEST(BlobTest, CompareBySizeThenUnsignedBytes) {
    struct Case {
        std::vector<uint8_t> a, b;
        int expected;
    } cases[] = {
        {{0x01, 0x02}, {0x01, 0x02, 0x03}, -1},
        {{0xFF, 0xFF}, {0x00, 0x00, 0x00}, -1},  // size decides before contents
        {{0x01, 0xFF}, {0x02, 0x00}, -1},
        {{0x02, 0x00}, {0x01, 0xFF}, 1},
        {{0x80}, {0x7F}, 1},  // bytes compare unsigned
        {{0x01, 0x02}, {0x01, 0x02}, 0},
    };
    for (const Case& c : cases) {
        // Each case is checked in both directions, and == and != must agree with Compare.
        const Blob a = MakeBlob(c.a), b = MakeBlob(c.b);
        EXPECT_EQ(a.Compare(b), c.expected);
        EXPECT_EQ(b.Compare(a), -c.expected);
        EXPECT_EQ(a == b, c.expected == 0);
        EXPECT_EQ(a != b, c.expected != 0);
    }
    EXPECT_EQ(Blob().Compare(Blob()), 0);
    EXPECT_TRUE(Blob() == Blob());
}

TEST(BlobTest, AllocGivesAFreshBlockToFill) {
    Blob b;
    b.Alloc(32);
    ASSERT_TRUE(b.IsValid());
    EXPECT_EQ(b.Size(), 32);
    EXPECT_EQ(b.AllocSize(), 32);
    std::memset(b.GetPtr(), 0xAB, 32);
    const Blob copy(b);
    EXPECT_EQ(static_cast<uint8_t*>(copy.GetPtr())[31], 0xAB);
}

TEST(BlobTest, BlobsAliveAtHeapShutdownGoWithTheHeap) {
    Blob::SetupBlobHeap();
    {
        Blob survivor = MakeBlob({1, 2, 3});
        // The heap goes away while survivor still owns a block; its destructor runs afterwards, at
        // the closing brace.
        Blob::ShutdownBlobHeap();
        EXPECT_FALSE(Blob::HasBlobHeap());
    }  // the destructor must not free into the destroyed heap
    // The heap can be set up again, and new blobs allocate from it.
    Blob::SetupBlobHeap();
    EXPECT_TRUE(Blob::HasBlobHeap());
    const Blob after = MakeBlob({4, 5});
    EXPECT_EQ(after.Size(), 2);
}

}  // namespace
