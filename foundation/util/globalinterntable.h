// The process-wide intern table: owns one copy of every interned text in a chunked
// string buffer and a sorted list of them, behind a lock. Created by the process set-up,
// destroyed by the process exit; reached through Instance().
#pragma once

#include <cstdint>

#include "foundation/threading/criticalsection.h"
#include "foundation/util/array.h"
#include "foundation/util/interntable.h"
#include "foundation/util/stringbuffer.h"

class GlobalInternTable {
public:
    /// Bytes per chunk of the text buffer.
    static constexpr int32_t ChunkSize = 32768;

    /// Sets up the buffer and becomes the process-wide table.
    GlobalInternTable();
    /// Discards the buffer and clears the process-wide pointer, under the lock.
    ~GlobalInternTable();
    GlobalInternTable(const GlobalInternTable&) = delete;
    GlobalInternTable& operator=(const GlobalInternTable&) = delete;

    static GlobalInternTable* Instance() { return instance_; }
    static bool HasInstance() { return instance_ != nullptr; }

    void Lock() { lock_.Enter(); }
    void Unlock() { lock_.Leave(); }
    /// The interned copy of `text`, or null. The caller holds the lock.
    const char* Find(const char* text) const;
    /// Copies `text` into the buffer, inserts the copy at its sorted place and returns it.
    /// The caller holds the lock.
    const char* Add(const char* text);

    /// Diagnostic snapshot of the table, taken under the lock.
    struct DebugInfo {
        Array<const char*> strings;
        int32_t chunkSize = 0;
        int32_t numChunks = 0;
        /// Chunk size times chunk count.
        int32_t allocSize = 0;
        /// Sum of every text's length plus one.
        int32_t usedSize = 0;
        bool valid = false;
    };
    DebugInfo GetDebugInfo();

private:
    static GlobalInternTable* instance_;

    Array<InternTextRef> strings_;
    Threading::CriticalSection lock_;
    StringBuffer buffer_;
};
