// System heaps over malloc. A permanent heap hands out plain malloc blocks; any other
// heap puts a 16-byte link header in front of each block and keeps the blocks in a
// list under its own lock, which is what lets SystemHeapDestroy release them all.
#include "platform/systemheap.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace Platform {

// Outside the anonymous namespace: SystemHeap, declared in the header, holds one.
struct alignas(16) BlockLink {
    BlockLink* prev;
    BlockLink* next;
};
static_assert(sizeof(BlockLink) == 16, "the link header keeps malloc's 16-byte alignment");

namespace {

// Requests above this can never succeed; refusing them early also keeps size
// arithmetic (header, alignment) from wrapping.
constexpr size_t kMaxRequest = static_cast<size_t>(PTRDIFF_MAX) / 2;

thread_local uint32_t lastError = 0;

// A large block (a level's table of thousands of render records) is fresh memory from
// the system, and touching it page by page costs a fault per 4 KB: tens of thousands in
// the first frame of a large level. Asking for transparent huge pages on it makes that
// one fault per 2 MB where the system allows them (a hint; the contents are untouched).
constexpr size_t kHugePageHint = size_t(4) << 20;

// The block that grows the main heap at start-up (below the 64 MB mmap threshold).
constexpr size_t kHeapReserve = size_t(60) << 20;
constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
// Fills the start of the heap's first huge page; held for the life of the process.
void* volatile heapAlignmentBlock = nullptr;

void AdviseHugePages(void* block, size_t size) {
    if (size < kHugePageHint) return;
    static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t first = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
    const uintptr_t last = (reinterpret_cast<uintptr_t>(block) + size) & ~(page - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// The program break up to which the heap carries the huge-page advice; 0 until the process
// set-up advised its reserve (and for good where blocks do not come from the break).
std::atomic<uintptr_t> advisedBreak{0};

// The heap grows past the set-up's reserve in 64 MB steps, and each step would come on
// small pages: a large level's fresh memory then costs a fault per 4 KB, and a level
// twice as large pays them for all of the memory it takes beyond the reserve. Each step
// is advised as soon as a call sees the break moved. The C library has written the new
// top's header by then, so the step's first 2 MB stay on small pages; the rest of it is
// untouched. Reading the break is a load, not a system call.
void AdviseHeapGrowth() {
    uintptr_t advised = advisedBreak.load(std::memory_order_relaxed);
    if (advised == 0) return;
    const uintptr_t end = reinterpret_cast<uintptr_t>(sbrk(0));
    if (end == advised || !advisedBreak.compare_exchange_strong(advised, end, std::memory_order_relaxed)) return;
    // A heap trimmed below the advised end lost that part: its regrowth is advised anew.
    if (end < advised) return;
    static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t first = (advised + page - 1) & ~(page - 1);
    const uintptr_t last = end & ~(page - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

void* Fail(uint32_t flags, int error) {
    lastError = static_cast<uint32_t>(error);
    if (flags & kSystemHeapGenerateExceptions) {
        std::fputs("System heap: out of memory\n", stderr);
        std::abort();
    }
    return nullptr;
}

} // namespace

class SystemHeap {
public:
    SystemHeap(uint32_t flags, size_t initialSize, size_t maximumSize)
        : permanent_((flags & kSystemHeapPermanent) != 0), initialSize_(initialSize), maximumSize_(maximumSize) {
        head_.prev = &head_;
        head_.next = &head_;
    }

    void* Alloc(uint32_t flags, size_t size) {
        if (size > kMaxRequest) return Fail(flags, ENOMEM);
        if (permanent_) {
            void* block = std::malloc(size);
            if (!block) return Fail(flags, ENOMEM);
            AdviseHeapGrowth();
            AdviseHugePages(block, size);
            if (Counting() && !Charge(malloc_usable_size(block))) {
                std::free(block);
                return Fail(flags, ENOMEM);
            }
            if (flags & kSystemHeapZeroMemory) std::memset(block, 0, size);
            return block;
        }
        auto* link = static_cast<BlockLink*>(std::malloc(sizeof(BlockLink) + size));
        if (!link) return Fail(flags, ENOMEM);
        AdviseHeapGrowth();
        AdviseHugePages(link, sizeof(BlockLink) + size);
        if (Counting() && !Charge(UsableOf(link))) {
            std::free(link);
            return Fail(flags, ENOMEM);
        }
        if (flags & kSystemHeapZeroMemory) std::memset(link + 1, 0, size);
        std::lock_guard<std::mutex> lock(mutex_);
        Link(link);
        return link + 1;
    }

    void* ReAlloc(uint32_t flags, void* block, size_t size) {
        if (!block) return Fail(flags, EINVAL);
        if (size > kMaxRequest) return Fail(flags, ENOMEM);
        const size_t oldUsable = Size(block);
        if (size <= oldUsable) {
            // Every heap can resize in place within the block malloc gave it.
            return block;
        }
        if (flags & kSystemHeapReallocInPlaceOnly) return Fail(flags & ~kSystemHeapGenerateExceptions, ENOMEM);
        if (maximumSize_ != 0 && BytesInUse() + (size - oldUsable) > maximumSize_) return Fail(flags, ENOMEM);
        if (permanent_) {
            void* moved = std::realloc(block, size);
            if (!moved) return Fail(flags, ENOMEM);
            AdviseHeapGrowth();
            return Rebalance(flags, moved, oldUsable, malloc_usable_size(moved));
        }
        std::lock_guard<std::mutex> lock(mutex_);
        BlockLink* link = static_cast<BlockLink*>(block) - 1;
        BlockLink* prev = link->prev;
        BlockLink* next = link->next;
        auto* moved = static_cast<BlockLink*>(std::realloc(link, sizeof(BlockLink) + size));
        if (!moved) return Fail(flags, ENOMEM);
        AdviseHeapGrowth();
        prev->next = moved;
        next->prev = moved;
        return Rebalance(flags, moved + 1, oldUsable, UsableOf(moved));
    }

    size_t Size(const void* block) const {
        if (!block) return SIZE_MAX;
        if (permanent_) return malloc_usable_size(const_cast<void*>(block));
        return UsableOf(static_cast<BlockLink*>(const_cast<void*>(block)) - 1);
    }

    bool Free(void* block) {
        if (!block) return true;
        if (permanent_) {
            if (Counting()) Discharge(malloc_usable_size(block));
            std::free(block);
            return true;
        }
        BlockLink* link = static_cast<BlockLink*>(block) - 1;
        if (Counting()) Discharge(UsableOf(link));
        {
            std::lock_guard<std::mutex> lock(mutex_);
            Unlink(link);
        }
        std::free(link);
        return true;
    }

    bool Destroy() {
        if (permanent_) {
            lastError = EPERM;
            return false;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        BlockLink* link = head_.next;
        while (link != &head_) {
            BlockLink* next = link->next;
            std::free(link);
            link = next;
        }
        head_.prev = head_.next = &head_;
        inUse_ = 0;
        return true;
    }

    std::atomic<uint32_t> compatibility{0};
    size_t BytesInUse() const { return inUse_.load(std::memory_order_relaxed); }
    bool Permanent() const { return permanent_; }

private:
    static size_t UsableOf(void* link) { return malloc_usable_size(link) - sizeof(BlockLink); }

    // A permanent heap without a limit keeps no count: its blocks are plain malloc
    // blocks and counting would only add a shared atomic to every call.
    bool Counting() const { return !permanent_ || maximumSize_ != 0; }

    bool Charge(size_t bytes) {
        const size_t total = inUse_.fetch_add(bytes, std::memory_order_relaxed) + bytes;
        if (maximumSize_ != 0 && total > maximumSize_) {
            inUse_.fetch_sub(bytes, std::memory_order_relaxed);
            return false;
        }
        return true;
    }

    void Discharge(size_t bytes) { inUse_.fetch_sub(bytes, std::memory_order_relaxed); }

    void* Rebalance(uint32_t flags, void* block, size_t oldUsable, size_t newUsable) {
        if (Counting()) inUse_.fetch_add(newUsable - oldUsable, std::memory_order_relaxed);
        if (flags & kSystemHeapZeroMemory) std::memset(static_cast<char*>(block) + oldUsable, 0, newUsable - oldUsable);
        return block;
    }

    void Link(BlockLink* link) {
        link->next = head_.next;
        link->prev = &head_;
        head_.next->prev = link;
        head_.next = link;
    }

    static void Unlink(BlockLink* link) {
        link->prev->next = link->next;
        link->next->prev = link->prev;
    }

    const bool permanent_;
    const size_t initialSize_;
    const size_t maximumSize_;
    std::atomic<size_t> inUse_{0};
    std::mutex mutex_;
    BlockLink head_;
};

SystemHeapHandle SystemHeapCreate(uint32_t flags, size_t initialSize, size_t maximumSize) {
    // Heaps are made while the process heaps are being set up, so the heap object
    // itself must not come from operator new.
    void* memory = std::malloc(sizeof(SystemHeap));
    if (!memory) return static_cast<SystemHeapHandle>(Fail(0, ENOMEM));
    return new (memory) SystemHeap(flags, initialSize, maximumSize);
}

bool SystemHeapDestroy(SystemHeapHandle heap) {
    if (!heap) {
        lastError = EINVAL;
        return false;
    }
    if (!heap->Destroy()) return false;
    heap->~SystemHeap();
    std::free(heap);
    return true;
}

bool SystemHeapSetCompatibility(SystemHeapHandle heap, uint32_t value) {
    if (!heap) {
        lastError = EINVAL;
        return false;
    }
    heap->compatibility.store(value, std::memory_order_relaxed);
    return true;
}

uint32_t SystemHeapGetCompatibility(SystemHeapHandle heap) {
    return heap ? heap->compatibility.load(std::memory_order_relaxed) : 0;
}

void* SystemHeapAlloc(SystemHeapHandle heap, uint32_t flags, size_t size) {
    if (!heap) return Fail(flags, EINVAL);
    return heap->Alloc(flags, size);
}

void* SystemHeapReAlloc(SystemHeapHandle heap, uint32_t flags, void* block, size_t size) {
    if (!heap) return Fail(flags, EINVAL);
    return heap->ReAlloc(flags, block, size);
}

size_t SystemHeapSize(SystemHeapHandle heap, uint32_t, const void* block) {
    if (!heap) return SIZE_MAX;
    return heap->Size(block);
}

bool SystemHeapFree(SystemHeapHandle heap, uint32_t, void* block) {
    if (!heap) {
        lastError = EINVAL;
        return false;
    }
    return heap->Free(block);
}

size_t SystemHeapBytesInUse(SystemHeapHandle heap) { return heap ? heap->BytesInUse() : 0; }

uint32_t SystemHeapLastError() { return lastError; }

void SystemHeapConfigureProcess() {
    static std::atomic<bool> configured{false};
    if (configured.exchange(true)) return;
    // A level switch frees tens of megabytes and the next level takes as much again. By
    // default the C library maps each large block fresh and hands freed memory back to
    // the system, so every switch pays a page fault for every page it touches again.
    // Blocks below 64 MB come from the heap, and up to 256 MB of free heap is kept.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // A new game still touches megabytes of fresh heap: a page fault per 4 KB (about
    // 1,000 for a level of 2,000 entities, up to 50 us each on a loaded virtual machine).
    // On transparent huge pages that is one fault per 2 MB. The advice must be on the
    // heap before the C library first writes into a 2 MB range, or that range stays on
    // small pages; and heap growth never inherits it. So the heap grows here, by one
    // large block that is freed at once (its pages stay untouched: no memory is used
    // until a block is written), and the new part is advised. Later growth comes in
    // steps of 64 MB, each advised when an allocation first sees it (AdviseHeapGrowth).
    mallopt(M_TOP_PAD, 64 << 20);
    const uintptr_t start = reinterpret_cast<uintptr_t>(sbrk(0));
    // Only where blocks come from the break (not from a sanitizer's allocator, which
    // maps its own memory, nor from a heap already mapped elsewhere). Volatile: the
    // compiler may drop a block that is freed unused.
    void* volatile probe = std::malloc(16);
    const bool onBreak = probe && reinterpret_cast<uintptr_t>(probe) < start;
    std::free(probe);
    if (!onBreak) return;
    void* volatile reserve = std::malloc(kHeapReserve);
    const uintptr_t end = reinterpret_cast<uintptr_t>(sbrk(0));
    static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t first = (start + page - 1) & ~(page - 1);
    // Without room for the reserve the heap stays as it is.
    if (end <= first || !reserve) {
        std::free(reserve);
        return;
    }
    madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    // New blocks are carved from the heap's top upwards, from where the reserve began.
    // The 2 MB range holding that point was partly written before and stays on small
    // pages: a block that is never written fills the rest of it, so that the blocks after
    // it start on a huge page. It takes address space only, less than 2 MB.
    const uintptr_t top = reinterpret_cast<uintptr_t>(reserve);
    std::free(reserve);
    const uintptr_t aligned = (top + kHugePage - 1) & ~(kHugePage - 1);
    // With its 8-byte size field the block ends 16 bytes short of the boundary, where
    // the heap's top keeps its own header: the first block after it begins on the boundary.
    if (aligned - top >= page) heapAlignmentBlock = std::malloc(aligned - top - 8);
    advisedBreak.store(reinterpret_cast<uintptr_t>(sbrk(0)), std::memory_order_relaxed);
}

SystemMemoryInfo QuerySystemMemory() {
    SystemMemoryInfo info{};
    const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    struct sysinfo si {};
    if (sysinfo(&si) == 0) {
        info.totalPhysical = static_cast<uint64_t>(si.totalram) * si.mem_unit;
        info.availablePhysical = (static_cast<uint64_t>(si.freeram) + si.bufferram) * si.mem_unit;
    }
    // MemAvailable counts reclaimable cache too, which is what "available" means here.
    if (FILE* meminfo = std::fopen("/proc/meminfo", "r")) {
        char line[128];
        while (std::fgets(line, sizeof(line), meminfo)) {
            unsigned long long kib = 0;
            if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1) {
                info.availablePhysical = kib * 1024;
                break;
            }
        }
        std::fclose(meminfo);
    }
    // The user half of the 48-bit address space, unless a limit is set.
    info.totalVirtual = uint64_t(1) << 47;
    struct rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        info.totalVirtual = limit.rlim_cur;
    }
    uint64_t usedVirtual = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        unsigned long long pages = 0;
        if (std::fscanf(statm, "%llu", &pages) == 1) usedVirtual = pages * page;
        std::fclose(statm);
    }
    info.availableVirtual = usedVirtual < info.totalVirtual ? info.totalVirtual - usedVirtual : 0;
    return info;
}

} // namespace Platform
