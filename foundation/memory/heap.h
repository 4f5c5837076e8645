// Memory::Heap: a named private heap. Blocks allocated from its handle use the shared
// block layout of memory.h; destroying the heap releases every block in it at once.
// The blob heap is the one user.
#pragma once

#include "foundation/memory/memory.h"

#include <cstddef>

namespace Memory {

class Heap {
public:
    /// Run once by SystemSetup; there is nothing to prepare.
    static void Setup();

    /// Creates a growable heap (`maximumSize` 0: no limit) on the low-fragmentation
    /// front end. `name` is not copied and must outlive the heap.
    Heap(const char* name, size_t initialSize, size_t maximumSize);
    /// Destroys the system heap and every block still in it.
    ~Heap();
    Heap(const Heap&) = delete;
    Heap& operator=(const Heap&) = delete;

    /// Heap objects live on the Object Heap.
    static void* operator new(size_t size);
    static void operator delete(void* block);

    const char* GetName() const { return name_; }
    Platform::SystemHeapHandle GetHeapHandle() const { return handle_; }
    /// Allocates a block of `size` bytes with the shared layout; fatal when the heap
    /// cannot supply it.
    void* Alloc(size_t size);
    /// Returns a block allocated from this heap; null is ignored.
    void Free(void* block);

private:
    Platform::SystemHeapHandle handle_;
    const char* name_;
};

} // namespace Memory
