// Replaces the global allocation operators: single objects go to the Object Heap,
// arrays to the Object Array Heap. Standard-library objects deleted through the
// global operators therefore return there too.
//
// Alignments above 16 (aligned new) take `alignment` extra bytes; the block is moved
// up to the alignment and the heap block's address is kept in the 8 bytes before it.
#include "foundation/memory/memory.h"

#include <cstdint>
#include <new>

namespace Memory {
extern const char globalOperatorsLinked;
const char globalOperatorsLinked = 0;
} // namespace Memory

namespace {

constexpr size_t kNaturalAlignment = 16;

void* AllocAligned(Memory::HeapType heap, size_t size, std::align_val_t alignment) {
    const size_t align = static_cast<size_t>(alignment);
    if (align <= kNaturalAlignment) return Memory::Alloc(heap, size);
    // An impossible size stays impossible, so the heap reports it as out of memory.
    const size_t total = size > SIZE_MAX - align ? SIZE_MAX : size + align;
    auto* base = static_cast<unsigned char*>(Memory::Alloc(heap, total));
    // base is 16-aligned, so the gap up to the aligned address is 16..align bytes.
    auto* block = reinterpret_cast<unsigned char*>((reinterpret_cast<uintptr_t>(base) + align) & ~(align - 1));
    reinterpret_cast<void**>(block)[-1] = base;
    return block;
}

void FreeAligned(Memory::HeapType heap, void* block, std::align_val_t alignment) {
    if (!block) return;
    if (static_cast<size_t>(alignment) <= kNaturalAlignment) {
        Memory::Free(heap, block);
        return;
    }
    Memory::Free(heap, static_cast<void**>(block)[-1]);
}

} // namespace

// Memory::Alloc never returns null (out of memory is fatal), so the throwing and
// nothrow forms behave the same.
void* operator new(size_t size) { return Memory::Alloc(Memory::ObjectHeap, size); }
void* operator new[](size_t size) { return Memory::Alloc(Memory::ObjectArrayHeap, size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Memory::Alloc(Memory::ObjectHeap, size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return Memory::Alloc(Memory::ObjectArrayHeap, size);
}
void* operator new(size_t size, std::align_val_t alignment) {
    return AllocAligned(Memory::ObjectHeap, size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment) {
    return AllocAligned(Memory::ObjectArrayHeap, size, alignment);
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocAligned(Memory::ObjectHeap, size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocAligned(Memory::ObjectArrayHeap, size, alignment);
}

void operator delete(void* block) noexcept { Memory::Free(Memory::ObjectHeap, block); }
void operator delete[](void* block) noexcept { Memory::Free(Memory::ObjectArrayHeap, block); }
void operator delete(void* block, size_t) noexcept { Memory::Free(Memory::ObjectHeap, block); }
void operator delete[](void* block, size_t) noexcept { Memory::Free(Memory::ObjectArrayHeap, block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Memory::Free(Memory::ObjectHeap, block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Memory::Free(Memory::ObjectArrayHeap, block); }
void operator delete(void* block, std::align_val_t alignment) noexcept {
    FreeAligned(Memory::ObjectHeap, block, alignment);
}
void operator delete[](void* block, std::align_val_t alignment) noexcept {
    FreeAligned(Memory::ObjectArrayHeap, block, alignment);
}
void operator delete(void* block, size_t, std::align_val_t alignment) noexcept {
    FreeAligned(Memory::ObjectHeap, block, alignment);
}
void operator delete[](void* block, size_t, std::align_val_t alignment) noexcept {
    FreeAligned(Memory::ObjectArrayHeap, block, alignment);
}
void operator delete(void* block, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    FreeAligned(Memory::ObjectHeap, block, alignment);
}
void operator delete[](void* block, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    FreeAligned(Memory::ObjectArrayHeap, block, alignment);
}
