// The calling thread's table of interned texts: pointers into the global intern table's
// buffer, sorted by text, read without any lock. Interning looks here first and takes the
// global table's lock only for a text this thread has not met before.
#pragma once

#include <cstdint>
#include <cstring>

#include "foundation/core/singleton.h"
#include "foundation/util/array.h"

/// An interned text pointer ordered by its text in strcmp's byte order (unsigned bytes,
/// a prefix before every longer text that starts with it). Both intern tables sort these.
struct InternTextRef {
    const char* text;
    bool operator<(const InternTextRef& rhs) const { return std::strcmp(text, rhs.text) < 0; }
    bool operator>(const InternTextRef& rhs) const { return std::strcmp(text, rhs.text) > 0; }
    bool operator==(const InternTextRef& rhs) const { return std::strcmp(text, rhs.text) == 0; }
};

class InternTable {
    VANTRIS_DECLARE_SINGLETON(InternTable)
public:
    /// Becomes the calling thread's table.
    InternTable();
    /// Clears the calling thread's entry.
    ~InternTable();
    InternTable(const InternTable&) = delete;
    InternTable& operator=(const InternTable&) = delete;

    /// The stored pointer whose text equals `text`, or null.
    const char* Find(const char* text) const;
    /// Inserts an interned pointer at its sorted place; the text is not copied.
    void Add(const char* interned);

    int32_t Size() const { return strings_.Size(); }
    const char* At(int32_t index) const { return strings_[index].text; }

private:
    Array<InternTextRef> strings_;
};
