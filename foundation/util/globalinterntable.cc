/*
 * Keeps one copy of each interned text in a chunked string buffer, plus a sorted array of pointers
 * to those copies. Add keeps the array sorted so Find can binary search it, and callers wrap Find
 * and Add in Lock and Unlock.
 */
#include "foundation/util/globalinterntable.h"

#include <cstring>

GlobalInternTable* GlobalInternTable::instance_ = nullptr;

GlobalInternTable::GlobalInternTable() {
    buffer_.Setup(ChunkSize);
    instance_ = this;
}

GlobalInternTable::~GlobalInternTable() {
    lock_.Enter();
    buffer_.Discard();
    instance_ = nullptr;
    lock_.Leave();
}

const char* GlobalInternTable::Find(const char* text) const {
    int32_t index = strings_.BinarySearchIndex(InternTextRef{text});
    return index < 0 ? nullptr : strings_[index].text;
}

const char* GlobalInternTable::Add(const char* text) {
    const char* copy = buffer_.AddString(text);
    strings_.InsertSorted(InternTextRef{copy});
    return copy;
}

GlobalInternTable::DebugInfo GlobalInternTable::GetDebugInfo() {
    DebugInfo info;
    lock_.Enter();
    for (int32_t i = 0; i < strings_.Size(); i++) {
        info.strings.Append(strings_[i].text);
        info.usedSize += static_cast<int32_t>(std::strlen(strings_[i].text)) + 1;
    }
    info.chunkSize = buffer_.GetChunkSize();
    info.numChunks = buffer_.GetNumChunks();
    // Counts whole chunks, while usedSize counts only text bytes and their terminators.
    info.allocSize = info.chunkSize * info.numChunks;
    info.valid = buffer_.IsValid();
    lock_.Leave();
    return info;
}
