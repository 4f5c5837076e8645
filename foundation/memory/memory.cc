#include "foundation/memory/memory.h"

#include "foundation/core/debug.h"

#include <cstring>

namespace Memory {

namespace {

struct HeapSettings {
    const char* name;
    size_t initialSize;
    bool lowFragmentation;
};

constexpr size_t MB = 1024 * 1024;

// Indexed by HeapType; sizes of 0 mark the heaps that are never created.
constexpr HeapSettings kHeapSettings[NumHeapTypes] = {
    {"Default Heap", 4 * MB, true},
    {"Object Heap", 4 * MB, true},
    {"Object Array Heap", 4 * MB, true},
    {"Resource Heap", 8 * MB, false},
    {"Scratch Heap", 8 * MB, false},
    {"String Data Heap", 2 * MB, true},
    {"Stream Data Heap", 16 * MB, false},
    {"Physics Heap", 8 * MB, false},
    {"App Heap", 8 * MB, false},
    {"Network Heap", 8 * MB, false},
    {"Xbox360 Graphics Heap", 0, false},
    {"Xbox360 Audio Heap", 0, false},
};

constexpr HeapType kLastCreatedHeap = NetworkHeap;
// The low-fragmentation front end's heap compatibility value.
constexpr uint32_t kMemoryLowFragmentationHeap = 2;

Platform::SystemHeapHandle heaps[NumHeapTypes] = {};
bool heapsCreated = false;

Platform::SystemHeapHandle HandleFor(HeapType heapType) {
    if (static_cast<unsigned>(heapType) >= NumHeapTypes) return nullptr;
    return heaps[heapType];
}

// The sizes are reported with "%d" like every other count of the engine.
[[noreturn]] void OutOfMemory(const char* format, HeapType heapType, size_t size) {
    Error(format, GetHeapTypeName(heapType), static_cast<int>(size));
}

} // namespace

// Defined in globaloperators.cc. Referring to it here makes every program that links
// the heaps link the replaced global operators too, even when another library (the
// sanitizer runtime) already supplies operator new.
extern const char globalOperatorsLinked;
[[gnu::used]] static const char* const globalOperatorsAnchor = &globalOperatorsLinked;

void SetupHeaps() {
    if (heapsCreated) return;
    heapsCreated = true;
    for (int id = 0; id <= kLastCreatedHeap; ++id) {
        const HeapSettings& settings = kHeapSettings[id];
        Platform::SystemHeapHandle heap =
            Platform::SystemHeapCreate(Platform::kSystemHeapPermanent, settings.initialSize, 0);
        if (heap && settings.lowFragmentation) {
            Platform::SystemHeapSetCompatibility(heap, kMemoryLowFragmentationHeap);
        }
        heaps[id] = heap;
    }
    heaps[Xbox360GraphicsHeap] = nullptr;
    heaps[Xbox360AudioHeap] = nullptr;
}

const char* GetHeapTypeName(HeapType heapType) {
    if (static_cast<unsigned>(heapType) >= NumHeapTypes) {
        SystemError("Invalid HeapType arg in Memory::GetHeapTypeName()! (win360memoryconfig)");
    }
    return kHeapSettings[heapType].name;
}

Platform::SystemHeapHandle GetHeapHandle(HeapType heapType) { return HandleFor(heapType); }

void* AlignRawBlock(void* raw) {
    const uintptr_t r = reinterpret_cast<uintptr_t>(raw);
    auto* block = reinterpret_cast<unsigned char*>((r + BlockOverhead) & ~uintptr_t(15));
    block[-1] = static_cast<unsigned char>(r & 15);
    return block;
}

void* RawBlockOf(const void* block) {
    const auto* p = static_cast<const unsigned char*>(block);
    return reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(p) - BlockOverhead) | p[-1]);
}

void* Alloc(HeapType heapType, size_t size) {
    SystemSetup();
    Platform::SystemHeapHandle heap = HandleFor(heapType);
    if (!heap && !heapsCreated) {
        // An allocation made by the set-up itself, before it reached the heaps.
        SetupHeaps();
        heap = HandleFor(heapType);
    }
    void* raw = size <= SIZE_MAX - BlockOverhead ? Platform::SystemHeapAlloc(heap, 0, size + BlockOverhead) : nullptr;
    if (!raw) {
        OutOfMemory("Alloc: Out of memory, allocating '%s' trying to allocate '%d' bytes\n", heapType, size);
    }
    return AlignRawBlock(raw);
}

void* HeapAlloc(Platform::SystemHeapHandle heap, uint32_t flags, size_t size) {
    // An impossible size still goes to the heap so that its flags decide how it fails.
    const size_t rawSize = size <= SIZE_MAX - BlockOverhead ? size + BlockOverhead : SIZE_MAX;
    void* raw = Platform::SystemHeapAlloc(heap, flags, rawSize);
    return raw ? AlignRawBlock(raw) : nullptr;
}

namespace {

// Shared by Realloc and HeapRealloc; null when no new block could be had, and then
// the old block is untouched.
void* ReallocCore(Platform::SystemHeapHandle heap, uint32_t flags, void* block, size_t size) {
    void* raw = RawBlockOf(block);
    if (size > SIZE_MAX - BlockOverhead) return nullptr;
    const size_t rawSize = size + BlockOverhead;
    if (Platform::SystemHeapReAlloc(heap, flags | Platform::kSystemHeapReallocInPlaceOnly, raw, rawSize)) {
        // The raw address is unchanged, so the block and its offset byte stay valid.
        return AlignRawBlock(raw);
    }
    const size_t oldRawSize = Platform::SystemHeapSize(heap, flags, raw);
    void* newRaw = Platform::SystemHeapAlloc(heap, flags, rawSize);
    if (!newRaw) return nullptr;
    void* newBlock = AlignRawBlock(newRaw);
    // The old block's usable bytes run from P to R + S, i.e. at least S - 16 of them.
    const size_t count = rawSize < oldRawSize ? size : oldRawSize - BlockOverhead;
    std::memcpy(newBlock, block, count);
    Platform::SystemHeapFree(heap, flags, raw);
    return newBlock;
}

} // namespace

void* HeapRealloc(Platform::SystemHeapHandle heap, uint32_t flags, void* block, size_t size) {
    void* result = ReallocCore(heap, flags, block, size);
    if (!result) Print("HeapAlloc failed with 0x%x\n", Platform::SystemHeapLastError());
    return result;
}

void* Realloc(HeapType heapType, void* block, size_t size) {
    void* result = ReallocCore(HandleFor(heapType), 0, block, size);
    if (!result) {
        Print("HeapAlloc failed with 0x%x\n", Platform::SystemHeapLastError());
        OutOfMemory("Realloc: Out of memory, allocating '%s' trying to allocate '%d' bytes\n", heapType, size);
    }
    return result;
}

void HeapFree(Platform::SystemHeapHandle heap, uint32_t flags, void* block) {
    if (!block) return;
    Platform::SystemHeapFree(heap, flags, RawBlockOf(block));
}

void Free(HeapType heapType, void* block) {
    if (!block) return;
    Platform::SystemHeapFree(HandleFor(heapType), 0, RawBlockOf(block));
}

char* DuplicateCString(const char* text) {
    const size_t size = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(Alloc(StringDataHeap, size));
    std::memcpy(copy, text, size);
    return copy;
}

MemoryStatus GetMemoryStatus() {
    const Platform::SystemMemoryInfo info = Platform::QuerySystemMemory();
    // Counts that do not fit in 32 bits read as the largest 32-bit value.
    auto clamp = [](uint64_t bytes) { return bytes > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bytes); };
    return {clamp(info.totalPhysical), clamp(info.availablePhysical), clamp(info.totalVirtual),
            clamp(info.availableVirtual)};
}

bool RangesOverlap(const void* startA, size_t sizeA, const void* startB, size_t sizeB) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(startA);
    const uintptr_t b = reinterpret_cast<uintptr_t>(startB);
    if (a == b) return true;
    if (a > b) return a < b + sizeB;
    return b < a + sizeA;
}

} // namespace Memory
