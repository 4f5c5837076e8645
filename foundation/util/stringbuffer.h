// Append-only store of zero-terminated texts packed into large chunks of the String Data
// Heap. Texts never move once added, so pointers to them stay valid until Discard.
// The global intern table keeps every interned text here.
#pragma once

#include <cstdint>

#include "foundation/util/array.h"

class StringBuffer {
public:
    StringBuffer() = default;
    ~StringBuffer();
    StringBuffer(const StringBuffer&) = delete;
    StringBuffer& operator=(const StringBuffer&) = delete;

    /// Stores the chunk size (bytes) and allocates the first chunk.
    void Setup(int32_t chunkSize);
    /// Frees every chunk; the buffer is then empty and not valid.
    void Discard();
    /// Whether Setup has run and Discard has not.
    bool IsValid() const { return current_ != nullptr; }
    /// Copies the text with its terminator into the buffer and returns the copy.
    const char* AddString(const char* text);

    int32_t GetChunkSize() const { return chunkSize_; }
    int32_t GetNumChunks() const { return chunks_.Size(); }

private:
    char* AllocChunk(int32_t size);

    Array<char*> chunks_;
    int32_t chunkSize_ = 0;
    // Next free byte of the chunk that texts are added to.
    char* current_ = nullptr;
    // Start of that chunk. A text larger than a chunk gets a block of its own, inserted
    // before the current chunk, so the current chunk is always the list's last.
    char* currentChunk_ = nullptr;
};
