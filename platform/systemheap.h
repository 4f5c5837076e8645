// System heaps: growable, thread-safe allocators with a handle, in place of the
// operating system's heap service. The engine's heap ids and private heaps sit on them.
// Blocks come from malloc; a heap that may be destroyed keeps its blocks in a list
// so that destroying it releases every block at once.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Platform {

class SystemHeap;
using SystemHeapHandle = SystemHeap*;

/// Flags of the heap calls; they may be combined.
enum SystemHeapFlags : uint32_t {
    /// Accepted for compatibility; every heap serialises its own bookkeeping.
    kSystemHeapNoSerialize = 0x1,
    /// A failed allocation ends the process through SIGABRT instead of returning null.
    kSystemHeapGenerateExceptions = 0x4,
    /// The new bytes of a block are cleared.
    kSystemHeapZeroMemory = 0x8,
    /// Resize only when the block can stay where it is; fail otherwise.
    kSystemHeapReallocInPlaceOnly = 0x10,
    /// Creation flag: the heap lives until the process ends, keeps no block list and
    /// cannot be destroyed (cheapest path: a plain malloc per block).
    kSystemHeapPermanent = 0x1000,
};

/// Creates a heap; `maximumSize` 0 means growable without limit, otherwise the bytes
/// in use may never exceed it. `initialSize` is advisory. Null on failure.
SystemHeapHandle SystemHeapCreate(uint32_t flags, size_t initialSize, size_t maximumSize);
/// Releases every block of the heap and the heap itself. False for a permanent heap.
bool SystemHeapDestroy(SystemHeapHandle heap);
/// Sets the heap's compatibility information (2 = low-fragmentation front end).
bool SystemHeapSetCompatibility(SystemHeapHandle heap, uint32_t value);
uint32_t SystemHeapGetCompatibility(SystemHeapHandle heap);

/// Allocates `size` bytes; null (and the last error set) on failure.
void* SystemHeapAlloc(SystemHeapHandle heap, uint32_t flags, size_t size);
/// Resizes a block; with kSystemHeapReallocInPlaceOnly the block never moves.
void* SystemHeapReAlloc(SystemHeapHandle heap, uint32_t flags, void* block, size_t size);
/// Usable size of a block (at least the size asked for), or SIZE_MAX for a null block.
size_t SystemHeapSize(SystemHeapHandle heap, uint32_t flags, const void* block);
/// Returns a block to its heap; a null block is accepted and ignored.
bool SystemHeapFree(SystemHeapHandle heap, uint32_t flags, void* block);
/// Bytes currently handed out by the heap (usable sizes), for diagnostics and tests.
size_t SystemHeapBytesInUse(SystemHeapHandle heap);

/// Error code of the calling thread's last failed heap call (an errno value).
uint32_t SystemHeapLastError();

/// Sets the C library's heap up for a program that drops and takes levels of tens of
/// megabytes: freed memory stays with the process for the next level, and the main
/// heap's next 60 MB and all its later growth lie on transparent huge pages where the
/// system offers them (one page fault per 2 MB of fresh memory in place of one per 4 KB,
/// however large the level). Called
/// once at start-up, before the program allocates much; later calls change nothing.
void SystemHeapConfigureProcess();

/// Physical memory and address space in bytes, from the kernel.
struct SystemMemoryInfo {
    uint64_t totalPhysical;
    uint64_t availablePhysical;
    uint64_t totalVirtual;
    uint64_t availableVirtual;
};
SystemMemoryInfo QuerySystemMemory();

} // namespace Platform
