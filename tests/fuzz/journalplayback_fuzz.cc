// Fuzz target: a kept copy of a world ("world.db4.as-found-<stamp>") with the rollback
// journal beside it, read back against the world as a start does to recognise a journal
// played back. The input holds the three files: two little-endian 32-bit sizes (the copy's,
// the world's), the copy, the world, and the journal as the rest. Whatever the journal
// claims (page counts, sizes, record counts), the reader must answer without failing, and
// allocate no more than a small constant: in the sanitizer build a larger allocation is a
// fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "db/journalplayback.h"
#include "tests/fuzz/fuzzsupport.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define JOURNAL_FUZZ_HOOKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define JOURNAL_FUZZ_HOOKS 1
#endif

#if defined(JOURNAL_FUZZ_HOOKS)
// Declared here: GCC's sanitizer runtime has the hook, but only clang ships its header.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));

namespace {

bool reading = false;

void OnMalloc(const volatile void*, size_t size) {
    // A page of the files (64 KB at most) is never taken from the heap, let alone a file.
    if (reading && size > 65536) __builtin_trap();
}
void OnFree(const volatile void*) {}

}  // namespace
#endif

namespace {

uint32_t LittleEndian32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Setup(FuzzSupport::FatalErrors::AreFaults);
#if defined(JOURNAL_FUZZ_HOOKS)
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    (void)hooked;
#endif
    if (size < 8) return 0;
    size_t rest = size - 8;
    const size_t copySize = LittleEndian32(data) < rest ? LittleEndian32(data) : rest;
    rest -= copySize;
    const size_t worldSize = LittleEndian32(data + 4) < rest ? LittleEndian32(data + 4) : rest;
    rest -= worldSize;
    const uint8_t* copyBytes = data + 8;
    const uint8_t* worldBytes = copyBytes + copySize;
    const uint8_t* journalBytes = worldBytes + worldSize;
    const String copy = FuzzSupport::WriteInput(copyBytes, copySize, "world.db4.as-found-20240101-120000");
    FuzzSupport::WriteInput(journalBytes, rest, "world.db4.as-found-20240101-120000-journal");
    const String world = FuzzSupport::WriteInput(worldBytes, worldSize, "world.db4");
#if defined(JOURNAL_FUZZ_HOOKS)
    reading = true;
#endif
    const Db::JournalPlayback playback = Db::ReadJournalPlayback(world, copy);
#if defined(JOURNAL_FUZZ_HOOKS)
    reading = false;
#endif
    // A journal the reader cannot use is never taken as played back.
    if (playback.holds && !playback.unusable.IsEmpty()) std::abort();
    return 0;
}
