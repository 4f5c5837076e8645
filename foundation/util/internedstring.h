// InternedString: one pointer to the single process-wide copy of a text. Equal texts get
// equal pointers, so interned strings compare, sort and key maps by pointer. Used for
// names looked up often (archive entries, shader variables, resource names).
#pragma once

#include <cstdint>
#include <cstring>

class InternedString {
public:
    InternedString() = default;
    explicit InternedString(const char* text) { Set(text); }

    /// Points at the interned copy of `text`. Looks in the calling thread's table first
    /// and takes the global table's lock only for a text this thread has not met.
    void Set(const char* text);
    /// The interned text, or null when nothing was set.
    const char* Value() const { return ptr_; }
    bool IsValid() const { return ptr_ != nullptr; }

    bool operator==(const InternedString& rhs) const { return ptr_ == rhs.ptr_; }
    bool operator!=(const InternedString& rhs) const { return ptr_ != rhs.ptr_; }
    // Ordered by address: stable within one run, not alphabetical.
    bool operator<(const InternedString& rhs) const { return Address() < rhs.Address(); }
    bool operator>(const InternedString& rhs) const { return Address() > rhs.Address(); }

    /// Compares the texts; a null interned string equals no text, the empty one included.
    bool operator==(const char* text) const { return ptr_ != nullptr && text != nullptr && std::strcmp(ptr_, text) == 0; }
    friend bool operator==(const char* text, const InternedString& s) { return s == text; }

private:
    uintptr_t Address() const { return reinterpret_cast<uintptr_t>(ptr_); }

    const char* ptr_ = nullptr;
};
