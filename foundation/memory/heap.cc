/*
 * A private system heap per Heap object, with the Heap object itself kept on the Object Heap.
 */
#include "foundation/memory/heap.h"

namespace Memory {

namespace {
constexpr uint32_t kLowFragmentationHeap = 2;
} // namespace

void Heap::Setup() {}

Heap::Heap(const char* name, size_t initialSize, size_t maximumSize)
    : handle_(Platform::SystemHeapCreate(0, initialSize, maximumSize)), name_(name) {
    Platform::SystemHeapSetCompatibility(handle_, kLowFragmentationHeap);
}

Heap::~Heap() {
    Platform::SystemHeapDestroy(handle_);
    handle_ = nullptr;
}

void* Heap::operator new(size_t size) { return Memory::Alloc(ObjectHeap, size); }

void Heap::operator delete(void* block) { Memory::Free(ObjectHeap, block); }

// The exception flag makes a failed allocation raise rather than return null.
void* Heap::Alloc(size_t size) { return HeapAlloc(handle_, Platform::kSystemHeapGenerateExceptions, size); }

void Heap::Free(void* block) { HeapFree(handle_, 0, block); }

} // namespace Memory
