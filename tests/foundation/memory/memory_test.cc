#include "foundation/memory/memory.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Under AddressSanitizer an impossible request must come back as null, as it does from
// the plain allocator, so that the heaps' own out-of-memory path is what gets tested.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

constexpr size_t kImpossibleSize = size_t(1) << 50;

bool IsAligned16(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15) == 0; }

// Distance from the raw heap block to the caller's block: 1 to 16 for the block layout.
uintptr_t LayoutGap(const void* block) {
    return reinterpret_cast<uintptr_t>(block) - reinterpret_cast<uintptr_t>(Memory::RawBlockOf(block));
}

#if !defined(__SANITIZE_ADDRESS__)
// The flags ("VmFlags") of the mapping that holds `address`, or "" when none does.
std::string MappingFlags(const void* address) {
    std::ifstream smaps("/proc/self/smaps");
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    bool inside = false;
    std::string line;
    while (std::getline(smaps, line)) {
        uintptr_t low = 0, high = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> low >> dash >> high && dash == '-') {
            inside = low <= at && at < high;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line + " ";
        }
    }
    return "";
}

bool HugePagesOffered() {
    std::ifstream enabled("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    return std::getline(enabled, modes) && modes.find("[never]") == std::string::npos;
}
#endif

} // namespace

TEST(MemoryTest, HeapNamesAndInvalidId) {
    const char* const names[] = {"Default Heap",     "Object Heap",   "Object Array Heap",     "Resource Heap",
                                 "Scratch Heap",     "String Data Heap", "Stream Data Heap",   "Physics Heap",
                                 "App Heap",         "Network Heap",  "Xbox360 Graphics Heap", "Xbox360 Audio Heap"};
    for (int id = 0; id < Memory::NumHeapTypes; ++id) {
        EXPECT_STREQ(Memory::GetHeapTypeName(static_cast<Memory::HeapType>(id)), names[id]) << id;
    }
    EXPECT_EQ(Memory::StringDataHeap, 5);
    EXPECT_DEATH(Memory::GetHeapTypeName(static_cast<Memory::HeapType>(12)),
                 "Invalid HeapType arg in Memory::GetHeapTypeName\\(\\)! \\(win360memoryconfig\\)");
    EXPECT_DEATH(Memory::GetHeapTypeName(static_cast<Memory::HeapType>(-1)), "Invalid HeapType arg");
}

TEST(MemoryTest, SetupCreatesHeapsZeroToNineOnce) {
    Memory::SetupHeaps();
    Platform::SystemHeapHandle before[Memory::NumHeapTypes];
    for (int id = 0; id < Memory::NumHeapTypes; ++id) before[id] = Memory::GetHeapHandle(static_cast<Memory::HeapType>(id));
    Memory::SetupHeaps();
    for (int id = 0; id < Memory::NumHeapTypes; ++id) {
        const auto heap = Memory::GetHeapHandle(static_cast<Memory::HeapType>(id));
        EXPECT_EQ(heap, before[id]) << id;
        EXPECT_EQ(heap != nullptr, id <= Memory::NetworkHeap) << id;
    }
    // The heaps that serve many small blocks run on the low-fragmentation front end.
    for (Memory::HeapType id : {Memory::DefaultHeap, Memory::ObjectHeap, Memory::ObjectArrayHeap, Memory::StringDataHeap}) {
        EXPECT_EQ(Platform::SystemHeapGetCompatibility(Memory::GetHeapHandle(id)), 2u) << id;
    }
    for (Memory::HeapType id : {Memory::ResourceHeap, Memory::ScratchHeap, Memory::StreamDataHeap, Memory::NetworkHeap}) {
        EXPECT_EQ(Platform::SystemHeapGetCompatibility(Memory::GetHeapHandle(id)), 0u) << id;
    }
}

TEST(MemoryTest, BlockLayoutForEveryRawOffset) {
    alignas(16) unsigned char buffer[64];
    for (int offset = 0; offset < 16; ++offset) {
        unsigned char* raw = buffer + offset;
        auto* block = static_cast<unsigned char*>(Memory::AlignRawBlock(raw));
        EXPECT_TRUE(IsAligned16(block)) << offset;
        EXPECT_EQ(block, buffer + 16) << offset;
        EXPECT_EQ(block[-1], offset) << offset;
        EXPECT_EQ(Memory::RawBlockOf(block), raw) << offset;
        // At least the requested bytes follow: the block ends within raw + 16 + size.
        EXPECT_LE(block - raw, 16) << offset;
        EXPECT_GE(block - raw, 1) << offset;
    }
    // The two cases named for the layout: R aligned gives P = R + 16, R ending in 8 gives P = R + 8.
    EXPECT_EQ(Memory::AlignRawBlock(buffer), buffer + 16);
    EXPECT_EQ(Memory::AlignRawBlock(buffer + 8), buffer + 16);
    EXPECT_EQ(buffer[15], 8);
}

TEST(MemoryTest, AllocOnEveryHeapIsAlignedWritableAndFreeable) {
    for (int id = 0; id <= Memory::NetworkHeap; ++id) {
        const auto heap = static_cast<Memory::HeapType>(id);
        void* empty1 = Memory::Alloc(heap, 0);
        void* empty2 = Memory::Alloc(heap, 0);
        EXPECT_NE(empty1, nullptr);
        EXPECT_NE(empty1, empty2);
        EXPECT_TRUE(IsAligned16(empty1));
        auto* block = static_cast<unsigned char*>(Memory::Alloc(heap, 1000));
        EXPECT_TRUE(IsAligned16(block));
        EXPECT_GE(LayoutGap(block), 1u);
        EXPECT_LE(LayoutGap(block), 16u);
        std::memset(block, 0xAB, 1000);
        Memory::Free(heap, block);
        Memory::Free(heap, empty1);
        Memory::Free(heap, empty2);
    }
    Memory::Free(Memory::DefaultHeap, nullptr);
}

TEST(MemoryTest, AllocOutOfMemoryIsFatal) {
    EXPECT_DEATH(Memory::Alloc(Memory::ScratchHeap, kImpossibleSize),
                 "Alloc: Out of memory, allocating '(Scratch Heap|%s)' trying to allocate");
    // A size whose block overhead would wrap around is refused the same way.
    EXPECT_DEATH(Memory::Alloc(Memory::ScratchHeap, SIZE_MAX - 4), "Alloc: Out of memory");
}

TEST(MemoryTest, ReallocKeepsContents) {
    auto* block = static_cast<unsigned char*>(Memory::Alloc(Memory::DefaultHeap, 100));
    for (int i = 0; i < 100; ++i) block[i] = static_cast<unsigned char>(i);
    // Growing far past the block forces a move; the old 100 bytes come along.
    block = static_cast<unsigned char*>(Memory::Realloc(Memory::DefaultHeap, block, 100000));
    EXPECT_TRUE(IsAligned16(block));
    for (int i = 0; i < 100; ++i) ASSERT_EQ(block[i], i);
    std::memset(block + 100, 0xCD, 100000 - 100);
    // Shrinking keeps the leading bytes.
    block = static_cast<unsigned char*>(Memory::Realloc(Memory::DefaultHeap, block, 50));
    for (int i = 0; i < 50; ++i) ASSERT_EQ(block[i], i);
    // Moved or not, the block still records its raw address (R = (P - 16) | byte[P - 1]),
    // so Free finds the block the heap handed out.
    const auto* raw = static_cast<unsigned char*>(Memory::RawBlockOf(block));
    EXPECT_GE(block - raw, 1);
    EXPECT_LE(block - raw, 16);
    EXPECT_EQ(block[-1], reinterpret_cast<uintptr_t>(raw) & 15);
    Memory::Free(Memory::DefaultHeap, block);
}

TEST(MemoryTest, ReallocOutOfMemoryIsFatal) {
    void* block = Memory::Alloc(Memory::DefaultHeap, 16);
    EXPECT_DEATH(Memory::Realloc(Memory::DefaultHeap, block, kImpossibleSize),
                 "Realloc: Out of memory, allocating '(Default Heap|%s)' trying to allocate");
    Memory::Free(Memory::DefaultHeap, block);
}

TEST(MemoryTest, HeapReallocCoreLeavesOldBlockWhenNoNewOneCanBeHad) {
    // A heap limited to 1 MB cannot hold a 600 KB block and its 900 KB successor at once.
    Platform::SystemHeapHandle heap = Platform::SystemHeapCreate(0, 0, 1 << 20);
    auto* block = static_cast<unsigned char*>(Memory::HeapAlloc(heap, 0, 600 * 1024));
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5A, 600 * 1024);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_EQ(Memory::HeapRealloc(heap, 0, block, 900 * 1024), nullptr);
    const std::string output = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("HeapAlloc failed with 0x"), std::string::npos) << output;
    EXPECT_EQ(block[0], 0x5A);
    EXPECT_EQ(block[600 * 1024 - 1], 0x5A);
    Memory::HeapFree(heap, 0, block);
    // Within the limit the core resizes the block, keeps its bytes and frees the old one.
    auto* small = static_cast<unsigned char*>(Memory::HeapAlloc(heap, 0, 100 * 1024));
    std::memset(small, 0x3C, 100 * 1024);
    auto* grown = static_cast<unsigned char*>(Memory::HeapRealloc(heap, 0, small, 500 * 1024));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown[0], 0x3C);
    EXPECT_EQ(grown[100 * 1024 - 1], 0x3C);
    EXPECT_LT(Platform::SystemHeapBytesInUse(heap), 600u * 1024);
    Memory::HeapFree(heap, 0, grown);
    EXPECT_EQ(Platform::SystemHeapBytesInUse(heap), 0u);
    Platform::SystemHeapDestroy(heap);
}

TEST(MemoryTest, FreeReturnsTheRawBlock) {
    // Only a heap that counts its bytes shows that every byte came back.
    Platform::SystemHeapHandle heap = Platform::SystemHeapCreate(0, 0, 0);
    std::vector<void*> blocks;
    for (size_t size : {0, 1, 15, 16, 17, 4096}) blocks.push_back(Memory::HeapAlloc(heap, 0, size));
    EXPECT_GT(Platform::SystemHeapBytesInUse(heap), 0u);
    for (void* block : blocks) {
        EXPECT_TRUE(IsAligned16(block));
        Memory::HeapFree(heap, 0, block);
    }
    Memory::HeapFree(heap, 0, nullptr);
    EXPECT_EQ(Platform::SystemHeapBytesInUse(heap), 0u);
    Platform::SystemHeapDestroy(heap);
}

TEST(MemoryTest, DuplicateCString) {
    char* copy = Memory::DuplicateCString("heap text");
    EXPECT_STREQ(copy, "heap text");
    EXPECT_TRUE(IsAligned16(copy));
    Memory::Free(Memory::StringDataHeap, copy);
    copy = Memory::DuplicateCString("");
    EXPECT_STREQ(copy, "");
    Memory::Free(Memory::StringDataHeap, copy);
}

TEST(MemoryTest, RangesOverlap) {
    struct Case {
        uintptr_t a, sizeA, b, sizeB;
        bool overlap;
    };
    const Case cases[] = {
        {100, 10, 105, 10, true}, {105, 10, 100, 10, true}, {100, 5, 105, 10, false}, {105, 10, 100, 5, false},
        {100, 0, 100, 0, true},   {100, 1, 100, 50, true},  {100, 6, 105, 1, true},   {105, 1, 100, 6, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Memory::RangesOverlap(reinterpret_cast<const void*>(c.a), c.sizeA, reinterpret_cast<const void*>(c.b),
                                        c.sizeB),
                  c.overlap)
            << c.a << "," << c.sizeA << "," << c.b << "," << c.sizeB;
    }
}

TEST(MemoryTest, MemoryStatus) {
    const Memory::MemoryStatus status = Memory::GetMemoryStatus();
    EXPECT_GT(status.totalPhysical, 0u);
    EXPECT_LE(status.availPhysical, status.totalPhysical);
    EXPECT_GT(status.totalVirtual, 0u);
    EXPECT_LE(status.availVirtual, status.totalVirtual);
}

namespace {
struct alignas(64) Wide {
    unsigned char bytes[64];
};
struct Plain {
    int value;
};
} // namespace

TEST(MemoryTest, GlobalOperatorsUseTheHeaps) {
    // Blocks from the replaced operators carry the heap block layout.
    auto* single = new Plain{7};
    EXPECT_TRUE(IsAligned16(single));
    EXPECT_GE(LayoutGap(single), 1u);
    EXPECT_LE(LayoutGap(single), 16u);
    delete single;
    auto* array = new Plain[10];
    EXPECT_GE(LayoutGap(array), 1u);
    EXPECT_LE(LayoutGap(array), 16u);
    delete[] array;
    auto* nothrowSingle = new (std::nothrow) Plain{1};
    EXPECT_LE(LayoutGap(nothrowSingle), 16u);
    delete nothrowSingle;
    // Standard-library storage goes through them too.
    std::vector<int> numbers(100, 3);
    EXPECT_LE(LayoutGap(numbers.data()), 16u);
    // Over-aligned types keep their alignment in every form.
    auto* wide = new Wide;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % 64, 0u);
    std::memset(wide, 1, sizeof(Wide));
    delete wide;
    auto* wideArray = new Wide[3];
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wideArray) % 64, 0u);
    std::memset(wideArray, 1, 3 * sizeof(Wide));
    delete[] wideArray;
    auto* wideNothrow = new (std::nothrow) Wide;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wideNothrow) % 64, 0u);
    delete wideNothrow;
    void* page = ::operator new(100, std::align_val_t(4096));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(page) % 4096, 0u);
    ::operator delete(page, 100, std::align_val_t(4096));
}

TEST(MemoryTest, HeapsServeManyThreadsAtOnce) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            std::vector<unsigned char*> blocks;
            for (int i = 0; i < 2000; ++i) {
                const size_t size = static_cast<size_t>((i * 37 + t) % 300);
                auto* block = static_cast<unsigned char*>(Memory::Alloc(Memory::StringDataHeap, size + 1));
                block[0] = static_cast<unsigned char>(t);
                blocks.push_back(block);
                if (i % 3 == 0) {
                    ASSERT_EQ(blocks.front()[0], t);
                    Memory::Free(Memory::StringDataHeap, blocks.front());
                    blocks.erase(blocks.begin());
                }
            }
            for (unsigned char* block : blocks) Memory::Free(Memory::StringDataHeap, block);
        });
    }
    for (std::thread& thread : threads) thread.join();
}

// The game's heap set-up: fresh blocks taken afterwards lie on a mapping advised for huge pages,
// and freed memory stays with the process, so taking it again grows nothing.
TEST(MemoryTest, ConfiguredProcessHeapUsesHugePagesAndKeepsFreedMemory) {
    Platform::SystemHeapConfigureProcess();
    auto takeBlocks = [] {
        std::vector<void*> blocks;
        for (int i = 0; i < 512; i++) {
            blocks.push_back(Memory::Alloc(Memory::DefaultHeap, 8192));
            std::memset(blocks.back(), i, 8192);
        }
        return blocks;
    };
    std::vector<void*> blocks = takeBlocks();
#if !defined(__SANITIZE_ADDRESS__)
    // A sanitizer's allocator has no heap of the C library's to advise.
    // (The first blocks may reuse memory that earlier tests freed.)
    if (HugePagesOffered()) {
        EXPECT_NE(MappingFlags(blocks.back()).find(" hg "), std::string::npos) << MappingFlags(blocks.back());
    }
    const size_t heap = mallinfo2().arena;
    for (void* block : blocks) Memory::Free(Memory::DefaultHeap, block);
    // 4 MB freed at the heap's top: by default the C library hands it back at once.
    EXPECT_EQ(mallinfo2().arena, heap);
    blocks = takeBlocks();
    EXPECT_EQ(mallinfo2().arena, heap);
    // A second set-up changes nothing.
    Platform::SystemHeapConfigureProcess();
    EXPECT_EQ(mallinfo2().arena, heap);
#endif
    for (void* block : blocks) Memory::Free(Memory::DefaultHeap, block);
}

// Growth of the heap past the set-up's reserve is advised as well: a level larger than the
// reserve takes its fresh memory in 2 MB faults too, not one fault per 4 KB beyond it.
TEST(MemoryTest, HeapGrowthPastTheReserveUsesHugePages) {
    Platform::SystemHeapConfigureProcess();
#if !defined(__SANITIZE_ADDRESS__)
    if (!HugePagesOffered()) GTEST_SKIP() << "the system offers no transparent huge pages";
    // Blocks of 1 MB (below the mmap threshold, so from the heap), left unwritten, until the
    // heap has grown by more than two of its 64 MB steps.
    const uintptr_t start = reinterpret_cast<uintptr_t>(sbrk(0));
    std::vector<void*> blocks;
    while (reinterpret_cast<uintptr_t>(sbrk(0)) < start + (uintptr_t(160) << 20) && blocks.size() < 1000)
        blocks.push_back(Memory::Alloc(Memory::DefaultHeap, 1 << 20));
    ASSERT_GE(reinterpret_cast<uintptr_t>(sbrk(0)), start + (uintptr_t(160) << 20));
    EXPECT_NE(MappingFlags(blocks.back()).find(" hg "), std::string::npos) << MappingFlags(blocks.back());
    for (void* block : blocks) Memory::Free(Memory::DefaultHeap, block);
#endif
}
