#include "foundation/util/blob.h"

#include <cstring>

#include "foundation/core/debug.h"
#include "foundation/memory/heap.h"

Memory::Heap* Blob::dataHeap = nullptr;

void Blob::SetupBlobHeap() {
    if (dataHeap) return;
    dataHeap = new Memory::Heap("Util.Blob.DataHeap", 0, 0);
}

void Blob::ShutdownBlobHeap() {
    if (!dataHeap) return;
    delete dataHeap;
    dataHeap = nullptr;
}

Blob::Blob() : data_(nullptr), size_(0), allocSize_(0) {}

Blob::Blob(const Blob& rhs) : data_(nullptr), size_(0), allocSize_(0) {
    if (rhs.data_) Set(rhs.data_, rhs.size_);
}

Blob::~Blob() { Delete(); }

Blob& Blob::operator=(const Blob& rhs) {
    if (this == &rhs) return *this;
    // An empty source empties the target, so that a = b always leaves a == b.
    if (rhs.data_)
        Set(rhs.data_, rhs.size_);
    else
        Delete();
    return *this;
}

void Blob::Set(const void* ptr, int32_t size) {
    if (!data_ || allocSize_ < size) {
        Delete();
        Alloc(size);
    }
    size_ = size;
    // memmove: the source may lie inside this blob's own block.
    if (size > 0) std::memmove(data_, ptr, static_cast<size_t>(size));
}

void Blob::Alloc(int32_t size) {
    // Readers call this on a fresh blob only; releasing an old block first keeps a
    // misuse from leaking it.
    if (data_) Delete();
    // The heap exists from the process set-up on; the fallback covers blobs made
    // before the set-up has created it.
    if (!dataHeap) SystemSetup();
    if (!dataHeap) SetupBlobHeap();
    // Memory::Heap::Alloc never returns null: running out of memory is fatal there.
    data_ = dataHeap->Alloc(static_cast<size_t>(size));
    size_ = size;
    allocSize_ = size;
}

void Blob::Delete() {
    if (data_) {
        // After the heap is gone, its blocks went with it and must not be freed again.
        if (dataHeap) dataHeap->Free(data_);
        data_ = nullptr;
    }
    size_ = 0;
    allocSize_ = 0;
}

int Blob::Compare(const Blob& rhs) const {
    if (size_ != rhs.size_) return size_ > rhs.size_ ? 1 : -1;
    if (size_ <= 0) return 0;
    const int result = std::memcmp(data_, rhs.data_, static_cast<size_t>(size_));
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}
