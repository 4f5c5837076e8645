#include "foundation/memory/heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {
bool IsAligned16(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15) == 0; }

// The VmFlags line of the mapping of /proc/self/smaps that holds `address` (empty when none).
std::string VmFlagsOf(const void* address) {
    std::ifstream smaps("/proc/self/smaps");
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        uintptr_t first = 0, last = 0;
        char dash = 0;
        std::istringstream range(line);
        if (line.find("VmFlags:") == 0) {
            if (inside) return line;
        } else if (range >> std::hex >> first >> dash >> last && dash == '-') {
            inside = first <= at && at < last;
        }
    }
    return std::string();
}
} // namespace

TEST(HeapTest, ConstructsNamedLowFragmentationHeapOnTheObjectHeap) {
    static const char kName[] = "Test.Private.Heap";
    Memory::Heap::Setup();
    auto* heap = new Memory::Heap(kName, 0, 0);
    EXPECT_EQ(heap->GetName(), kName);  // the name is kept, not copied
    ASSERT_NE(heap->GetHeapHandle(), nullptr);
    EXPECT_EQ(Platform::SystemHeapGetCompatibility(heap->GetHeapHandle()), 2u);
    // The heap object itself carries the heap block layout of the Object Heap.
    const uintptr_t gap = reinterpret_cast<uintptr_t>(heap) - reinterpret_cast<uintptr_t>(Memory::RawBlockOf(heap));
    EXPECT_GE(gap, 1u);
    EXPECT_LE(gap, 16u);
    delete heap;
}

TEST(HeapTest, BlocksUseTheSharedLayoutAndComeBackOnFree) {
    Memory::Heap heap("Test.Heap", 0, 0);
    void* blocks[4];
    const size_t sizes[4] = {0, 1, 100, 70000};
    for (int i = 0; i < 4; ++i) {
        blocks[i] = heap.Alloc(sizes[i]);
        ASSERT_NE(blocks[i], nullptr);
        EXPECT_TRUE(IsAligned16(blocks[i]));
        std::memset(blocks[i], 0x11, sizes[i]);
    }
    EXPECT_GE(Platform::SystemHeapBytesInUse(heap.GetHeapHandle()), 70101u);
    for (void* block : blocks) heap.Free(block);
    heap.Free(nullptr);
    EXPECT_EQ(Platform::SystemHeapBytesInUse(heap.GetHeapHandle()), 0u);
}

TEST(HeapTest, DestroyReleasesEveryBlockStillInIt) {
    // Blocks left in the heap go with it; the leak checker of a sanitizer build would
    // report them otherwise.
    auto* heap = new Memory::Heap("Test.Heap", 0, 0);
    for (int i = 0; i < 50; ++i) {
        void* block = heap->Alloc(static_cast<size_t>(i) * 100);
        if (i % 2 == 0) heap->Free(block);
    }
    EXPECT_GT(Platform::SystemHeapBytesInUse(heap->GetHeapHandle()), 0u);
    delete heap;
}

TEST(HeapTest, AllocBeyondTheMaximumSizeIsFatal) {
    Memory::Heap heap("Test.Limited", 0, 64 * 1024);
    void* block = heap.Alloc(32 * 1024);
    EXPECT_NE(block, nullptr);
    EXPECT_DEATH(heap.Alloc(64 * 1024), "out of memory");
    heap.Free(block);
}

TEST(HeapTest, PermanentSystemHeapCannotBeDestroyed) {
    // Static: a permanent heap lives to the end of the process.
    static Platform::SystemHeapHandle heap = Platform::SystemHeapCreate(Platform::kSystemHeapPermanent, 0, 0);
    EXPECT_FALSE(Platform::SystemHeapDestroy(heap));
    void* block = Platform::SystemHeapAlloc(heap, Platform::kSystemHeapZeroMemory, 64);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(block)[63], 0);
    EXPECT_GE(Platform::SystemHeapSize(heap, 0, block), 64u);
    // Growing in place only succeeds within the block's usable size.
    EXPECT_EQ(Platform::SystemHeapReAlloc(heap, Platform::kSystemHeapReallocInPlaceOnly, block, 1 << 20), nullptr);
    EXPECT_EQ(Platform::SystemHeapReAlloc(heap, Platform::kSystemHeapReallocInPlaceOnly, block, 32), block);
    Platform::SystemHeapFree(heap, 0, block);
}

TEST(HeapTest, LargeBlocksAskForHugePagesAndKeepTheirContents) {
    // Touching a fresh block of a level's size page by page would cost a fault per 4 KB.
    if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled")) GTEST_SKIP() << "no transparent huge pages";
    Memory::Heap heap("Test.Large", 0, 0);
    const size_t size = size_t(16) << 20;
    auto* block = static_cast<unsigned char*>(heap.Alloc(size));
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5a, size);
    unsigned char* middle = block + size / 2;
    EXPECT_NE(VmFlagsOf(middle).find(" hg"), std::string::npos) << VmFlagsOf(middle);
    EXPECT_EQ(middle[0], 0x5a);
    EXPECT_EQ(block[size - 1], 0x5a);
    heap.Free(block);
}
