// Process heaps by id: every dynamic allocation of the engine and the game names the
// heap it comes from, so objects, array storage, texts and stream contents never share
// free lists. Blocks are 16-byte aligned; freeing needs only the pointer and the id.
#pragma once

#include "platform/systemheap.h"

#include <cstddef>
#include <cstdint>

namespace Memory {

enum HeapType {
    DefaultHeap = 0,
    ObjectHeap,
    ObjectArrayHeap,
    ResourceHeap,
    ScratchHeap,
    StringDataHeap,
    StreamDataHeap,
    PhysicsHeap,
    AppHeap,
    NetworkHeap,
    Xbox360GraphicsHeap,
    Xbox360AudioHeap,

    NumHeapTypes,
};

/// Byte counts from the system's memory status, each clamped to 32 bits.
struct MemoryStatus {
    uint32_t totalPhysical;
    uint32_t availPhysical;
    uint32_t totalVirtual;
    uint32_t availVirtual;
};

/// Creates the heaps of ids 0 to 9 (ids 10 and 11 stay null). Called once by
/// SystemSetup; later calls change nothing.
void SetupHeaps();
/// The heap's name; any id outside the table is a fatal system error.
const char* GetHeapTypeName(HeapType heapType);
/// System heap of an id, null before set-up and for ids 10 and 11.
Platform::SystemHeapHandle GetHeapHandle(HeapType heapType);

/// Runs the process set-up first, then allocates `size` bytes (not cleared; 0 is a
/// valid size). Never returns null: running out of memory is fatal.
void* Alloc(HeapType heapType, size_t size);
/// Resizes a live, non-null block of that heap, keeping its contents up to the
/// smaller of the two sizes. Out of memory is fatal.
void* Realloc(HeapType heapType, void* block, size_t size);
/// Returns a block to the heap it was allocated from; null is ignored.
void Free(HeapType heapType, void* block);
/// A String Data Heap copy of a zero-terminated text, terminator included.
char* DuplicateCString(const char* text);
MemoryStatus GetMemoryStatus();
/// Whether [startA, startA + sizeA) and [startB, startB + sizeB) overlap.
bool RangesOverlap(const void* startA, size_t sizeA, const void* startB, size_t sizeB);

// Block layout shared by every heap: a request of `size` bytes takes size + 16 bytes
// at raw address R; the caller's block is P = (R + 16) & ~15 and byte[P - 1] = R & 15,
// so R = (P - 16) | byte[P - 1].
constexpr size_t BlockOverhead = 16;
/// Aligns a raw block of (size + BlockOverhead) bytes and records its offset.
void* AlignRawBlock(void* raw);
/// The raw address of an aligned block.
void* RawBlockOf(const void* block);

/// Allocates an aligned block of `size` bytes on a system heap; null on failure
/// (unless the flags ask the heap to fail fatally itself).
void* HeapAlloc(Platform::SystemHeapHandle heap, uint32_t flags, size_t size);
/// Resize core on a system heap: tries in place, else allocates, copies and frees.
/// Prints "HeapAlloc failed with 0x%x\n" and returns null when no new block can be had
/// (the old block is then untouched).
void* HeapRealloc(Platform::SystemHeapHandle heap, uint32_t flags, void* block, size_t size);
/// Frees an aligned block on a system heap; null is ignored.
void HeapFree(Platform::SystemHeapHandle heap, uint32_t flags, void* block);

} // namespace Memory
