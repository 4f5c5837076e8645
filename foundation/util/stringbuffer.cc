#include "foundation/util/stringbuffer.h"

#include <cstring>

#include "foundation/memory/memory.h"

StringBuffer::~StringBuffer() { Discard(); }

char* StringBuffer::AllocChunk(int32_t size) {
    return static_cast<char*>(Memory::Alloc(Memory::StringDataHeap, static_cast<size_t>(size)));
}

void StringBuffer::Setup(int32_t chunkSize) {
    chunkSize_ = chunkSize;
    currentChunk_ = AllocChunk(chunkSize_);
    chunks_.Append(currentChunk_);
    current_ = currentChunk_;
}

void StringBuffer::Discard() {
    for (int32_t i = 0; i < chunks_.Size(); i++) Memory::Free(Memory::StringDataHeap, chunks_[i]);
    chunks_.Clear();
    chunkSize_ = 0;
    current_ = nullptr;
    currentChunk_ = nullptr;
}

const char* StringBuffer::AddString(const char* text) {
    const size_t length = std::strlen(text) + 1;
    if (length > static_cast<size_t>(chunkSize_)) {
        // Larger than any chunk: a dedicated block that leaves the current chunk in place.
        char* block = static_cast<char*>(Memory::Alloc(Memory::StringDataHeap, length));
        std::memcpy(block, text, length);
        chunks_.Insert(chunks_.Size() - 1, block);
        return block;
    }
    // A text that would reach the chunk's last byte starts a new chunk; the rest of the
    // old one stays empty.
    const size_t room = static_cast<size_t>(currentChunk_ + chunkSize_ - current_);
    if (length >= room) {
        currentChunk_ = AllocChunk(chunkSize_);
        chunks_.Append(currentChunk_);
        current_ = currentChunk_;
    }
    char* copy = current_;
    std::memcpy(copy, text, length);
    current_ += length;
    return copy;
}
