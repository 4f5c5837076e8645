/*
 * Keeps a stream's bytes in one Stream Data Heap block that grows on demand: capacity_ is the
 * block's length, size_ the valid bytes and position_ the cursor, with position never above size
 * and size never above capacity. Writes grow the block through MakeRoom and Realloc, which copy
 * the kept bytes into a fresh block and free the old one. Open only rewinds and Close only unmaps,
 * so contents survive reopening.
 */
#include "io/memorystream.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "foundation/memory/memory.h"

VANTRIS_IMPLEMENT_CLASS(IO::MemoryStream, "MSTR", IO::Stream);

namespace IO {

namespace {
// Smallest buffer a write allocates, so that byte-wise writes reallocate rarely.
constexpr int32_t MinCapacity = 16;
}  // namespace

MemoryStream::MemoryStream() : capacity_(0), size_(0), position_(0), buffer_(nullptr) {}

MemoryStream::~MemoryStream() {
    if (IsOpen()) Close();
    Memory::Free(Memory::StreamDataHeap, buffer_);
    buffer_ = nullptr;
}

bool MemoryStream::CanRead() const { return true; }
bool MemoryStream::CanWrite() const { return true; }
bool MemoryStream::CanSeek() const { return true; }
bool MemoryStream::CanBeMapped() const { return true; }

// Only grows the block; a smaller size just lowers size_ and keeps capacity and bytes.
void MemoryStream::SetSize(Size size) {
    if (size < 0) size = 0;
    if (capacity_ < size) Realloc(size);
    size_ = size;
    if (position_ > size_) position_ = size_;
}

Stream::Size MemoryStream::GetSize() const { return size_; }

Stream::Position MemoryStream::GetPosition() const { return position_; }

bool MemoryStream::Open() {
    Stream::Open();
    position_ = 0;
    return true;
}

void MemoryStream::Close() {
    if (IsMapped()) Unmap();
    Stream::Close();
}

bool MemoryStream::Write(const void* ptr, Size numBytes) {
    if (numBytes <= 0) return true;
    if (numBytes > INT32_MAX - size_) return false;  // beyond the 32-bit size of a stream
    // MakeRoom sizes from size_, which is at least position_, so the block then fits position_
    // plus numBytes.
    if (!HasRoom(numBytes)) MakeRoom(numBytes);
    std::memcpy(buffer_ + position_, ptr, size_t(numBytes));
    position_ += numBytes;
    size_ = std::max(size_, position_);
    return true;
}

Stream::Size MemoryStream::Read(void* ptr, Size numBytes) {
    // A request of 0 or less, or a position at the end, gives a count of 0 and reads nothing.
    const Size count = std::min(numBytes, size_ - position_);
    if (count <= 0) return 0;
    std::memcpy(ptr, buffer_ + position_, size_t(count));
    position_ += count;
    return count;
}

void MemoryStream::Seek(Offset offset, SeekOrigin origin) {
    // 64-bit arithmetic: an offset near the 32-bit limit must clamp, not wrap.
    int64_t target = position_;
    switch (origin) {
        case Begin: target = offset; break;
        case Current: target = int64_t(position_) + offset; break;
        case End: target = int64_t(size_) + offset; break;
        default: break;
    }
    // Example: size 100 and Seek(-10, End) gives 90; Seek(50, Current) at 80 gives 130, clamped to
    // 100.
    position_ = Position(std::clamp<int64_t>(target, 0, size_));
}

bool MemoryStream::Eof() const { return position_ == size_; }

// The pointer stays valid only until a write or SetSize reallocates the block.
void* MemoryStream::Map() {
    Stream::Map();
    return buffer_;
}

void MemoryStream::Unmap() { Stream::Unmap(); }

bool MemoryStream::HasRoom(Size numBytes) const {
    return int64_t(capacity_) >= int64_t(position_) + numBytes;
}

void MemoryStream::MakeRoom(Size numBytes) {
    const int64_t wanted = int64_t(size_) + numBytes;
    const int64_t grown = int64_t(capacity_) + capacity_ / 2;
    // Example: capacity 16 and size 16, a 1-byte write wants 17, growth gives 24, so 24; an empty
    // stream gets 16.
    int64_t capacity = std::max<int64_t>(std::max(wanted, grown), MinCapacity);
    Realloc(Size(std::min<int64_t>(capacity, INT32_MAX)));
}

void MemoryStream::Realloc(Size capacity) {
    if (capacity < 0) capacity = 0;
    auto* block = static_cast<unsigned char*>(Memory::Alloc(Memory::StreamDataHeap, size_t(capacity)));
    const Size kept = std::min(size_, capacity);
    if (buffer_) {
        if (kept > 0) std::memcpy(block, buffer_, size_t(kept));
        Memory::Free(Memory::StreamDataHeap, buffer_);
    }
    buffer_ = block;
    // A smaller capacity truncates: capacity 8 with size 20 keeps 8 bytes and size 8.
    size_ = kept;
    capacity_ = capacity;
    if (position_ > kept) position_ = kept;
}

}  // namespace IO
