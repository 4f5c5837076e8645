// Counts the heap allocations the program's own code makes while counting is on, and keeps
// the call stack of each place that made one, for the tests and benchmarks that promise a
// frame of the real game allocates nothing. Include it in exactly one source file of a
// program: it replaces the C library's malloc, calloc and realloc. Not for the sanitizer
// build, which keeps its own allocator.
//
// An allocation is the program's own when the first caller beyond the allocator (the
// engine's heaps, its global operator new, the C++ and C runtime libraries) lies in the
// program's text. Blocks a library asks for are left out even when they come through the
// program's operator new (Mesa's shader compiler does): the GL driver, SDL, X11 and the
// codecs allocate as they please.
#pragma once

#include <cxxabi.h>
#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>

extern "C" char __executable_start;
extern "C" char etext;

namespace OwnAllocations {

namespace Detail {

struct Range {
    uintptr_t begin = 0, end = 0;
    bool Holds(uintptr_t a) const { return a >= begin && a < end; }
};

// A place that allocated: the stack from its first own frame on.
struct Site {
    static constexpr int Depth = 12;
    void* frames[Depth] = {};
    int depth = 0;
    int64_t count = 0;
    int64_t firstFrame = 0;
};

constexpr int MaxAllocatorRanges = 64;
constexpr int MaxRuntimeRanges = 8;
constexpr int MaxSites = 48;

struct State {
    std::atomic<bool> counting{false};
    std::atomic<int64_t> count{0};
    std::atomic<int64_t> frame{0};
    bool ready = false;
    Range program;
    Range allocator[MaxAllocatorRanges];
    int allocatorRanges = 0;
    Range runtime[MaxRuntimeRanges];
    int runtimeRanges = 0;
    std::atomic_flag lock = ATOMIC_FLAG_INIT;
    Site sites[MaxSites];
    int siteCount = 0;
    int64_t unrecorded = 0;
};

inline constinit State theState{};
inline State& TheState() { return theState; }

inline thread_local bool inside = false;

// The allocator's own functions in the program: the malloc entry points below and this
// counter, the global operator new, the engine's heaps.
inline bool IsAllocatorSymbol(const char* name) {
    return !std::strcmp(name, "malloc") || !std::strcmp(name, "calloc") || !std::strcmp(name, "realloc") ||
           !std::strncmp(name, "_Znw", 4) || !std::strncmp(name, "_Zna", 4) || !std::strncmp(name, "_ZN6Memory", 10) ||
           std::strstr(name, "SystemHeap") != nullptr || !std::strncmp(name, "_ZN14OwnAllocations", 19);
}

// Reads the program's symbol table for the address ranges of its allocator functions.
inline void FindAllocatorRanges(State& state) {
    const int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        close(fd);
        return;
    }
    void* map = mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (map == MAP_FAILED) return;
    const auto* base = static_cast<const unsigned char*>(map);
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(base);
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(base + header->e_shoff);
    // The load address of a position-independent program is where its first byte went.
    const uintptr_t load = header->e_type == ET_DYN ? uintptr_t(&__executable_start) : 0;
    for (int s = 0; s < header->e_shnum; s++) {
        if (sections[s].sh_type != SHT_SYMTAB) continue;
        const auto* symbols = reinterpret_cast<const Elf64_Sym*>(base + sections[s].sh_offset);
        const char* names = reinterpret_cast<const char*>(base + sections[sections[s].sh_link].sh_offset);
        const size_t n = sections[s].sh_size / sizeof(Elf64_Sym);
        for (size_t i = 0; i < n && state.allocatorRanges < MaxAllocatorRanges; i++) {
            if (ELF64_ST_TYPE(symbols[i].st_info) != STT_FUNC || symbols[i].st_value == 0) continue;
            if (!IsAllocatorSymbol(names + symbols[i].st_name)) continue;
            const uintptr_t begin = load + symbols[i].st_value;
            state.allocator[state.allocatorRanges++] = Range{begin, begin + symbols[i].st_size};
        }
    }
    munmap(map, size_t(info.st_size));
}

// The C++ and C runtime libraries: an allocation they make is made for their caller.
inline int AddRuntimeLibrary(dl_phdr_info* info, size_t, void* data) {
    auto& state = *static_cast<State*>(data);
    const char* name = info->dlpi_name;
    if (!name || !(std::strstr(name, "libstdc++") || std::strstr(name, "libc.so") || std::strstr(name, "libgcc_s") ||
                   std::strstr(name, "libm.so")))
        return 0;
    for (int p = 0; p < info->dlpi_phnum && state.runtimeRanges < MaxRuntimeRanges; p++) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[p];
        if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
        const uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
        state.runtime[state.runtimeRanges++] = Range{begin, begin + segment.p_memsz};
    }
    return 0;
}

inline bool InAny(const Range* ranges, int count, uintptr_t a) {
    for (int i = 0; i < count; i++)
        if (ranges[i].Holds(a)) return true;
    return false;
}

inline void Record(State& state, void* const* frames, int depth) {
    while (state.lock.test_and_set(std::memory_order_acquire)) {
    }
    const int64_t frame = state.frame.load(std::memory_order_relaxed);
    // One place is one call stack (its first frames, where the loops of a caller differ).
    constexpr int Compared = 6;
    const int compared = depth < Compared ? depth : Compared;
    Site* site = nullptr;
    for (int i = 0; i < state.siteCount && !site; i++) {
        Site& known = state.sites[i];
        if (known.depth >= compared && std::memcmp(known.frames, frames, sizeof(void*) * size_t(compared)) == 0)
            site = &known;
    }
    if (!site && state.siteCount < MaxSites) {
        site = &state.sites[state.siteCount++];
        site->depth = depth < Site::Depth ? depth : Site::Depth;
        std::memcpy(site->frames, frames, sizeof(void*) * size_t(site->depth));
        site->firstFrame = frame;
        site->count = 0;
    }
    if (site)
        site->count++;
    else
        state.unrecorded++;
    state.lock.clear(std::memory_order_release);
}

inline void Count(void* caller) {
    State& state = TheState();
    if (!state.counting.load(std::memory_order_relaxed) || inside) return;
    const auto a = uintptr_t(caller);
    if (!state.program.Holds(a)) return;
    inside = true;
    void* frames[48];
    const int n = backtrace(frames, 48);
    // Past the allocator (this counter, the malloc entry point, operator new, the heaps) and
    // the runtime libraries, the first frame decides.
    int first = 0;
    while (first < n && (InAny(state.allocator, state.allocatorRanges, uintptr_t(frames[first]) - 1) ||
                         InAny(state.runtime, state.runtimeRanges, uintptr_t(frames[first]) - 1)))
        first++;
    if (first < n && state.program.Holds(uintptr_t(frames[first]) - 1)) {
        state.count.fetch_add(1, std::memory_order_relaxed);
        Record(state, frames + first, n - first);
    }
    inside = false;
}

}  // namespace Detail

/// Finds the allocator and the runtime libraries; call once before the first Start.
inline void Setup() {
    Detail::State& state = Detail::TheState();
    if (state.ready) return;
    state.program = Detail::Range{uintptr_t(&__executable_start), uintptr_t(&etext)};
    Detail::FindAllocatorRanges(state);
    dl_iterate_phdr(Detail::AddRuntimeLibrary, &state);
    // The first backtrace loads the unwinder, which allocates.
    void* frames[4];
    backtrace(frames, 4);
    state.ready = true;
}

/// Starts counting (the count and the places go on from where they were).
inline void Start() {
    Setup();
    Detail::TheState().counting = true;
}
inline void Stop() { Detail::TheState().counting = false; }

/// Forgets the count and the places.
inline void Reset() {
    Detail::State& state = Detail::TheState();
    state.count = 0;
    state.siteCount = 0;
    state.unrecorded = 0;
    state.frame = 0;
}

/// Numbers the frames for the report: each place tells the frame of its first allocation.
inline void NextFrame() { Detail::TheState().frame.fetch_add(1, std::memory_order_relaxed); }

inline int64_t Count() { return Detail::TheState().count.load(); }
inline int SiteCount() { return Detail::TheState().siteCount; }

/// Writes each place with its number of allocations and its call stack (symbolise the
/// "(+0x...)" offsets with `addr2line -C -f -i -e PROGRAM`).
inline void Report(int fd) {
    Detail::State& state = Detail::TheState();
    for (int i = 0; i < state.siteCount; i++) {
        const Detail::Site& site = state.sites[i];
        dprintf(fd, "---- %ld allocation(s) of the program's own code, first in frame %ld, at:\n", long(site.count),
                long(site.firstFrame));
        backtrace_symbols_fd(site.frames, site.depth, fd);
    }
    if (state.unrecorded > 0) dprintf(fd, "---- %ld allocation(s) at further places\n", long(state.unrecorded));
}

}  // namespace OwnAllocations

extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void* malloc(size_t size) {
    OwnAllocations::Detail::Count(__builtin_return_address(0));
    return __libc_malloc(size);
}
extern "C" void* calloc(size_t n, size_t size) {
    OwnAllocations::Detail::Count(__builtin_return_address(0));
    return __libc_calloc(n, size);
}
extern "C" void* realloc(void* block, size_t size) {
    OwnAllocations::Detail::Count(__builtin_return_address(0));
    return __libc_realloc(block, size);
}
