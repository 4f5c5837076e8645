// Blob: a raw byte buffer value (binary attribute values, blob cells of tables and
// database rows, binary reads). The bytes live on the private blob heap
// "Util.Blob.DataHeap" so large binary values never fragment the general heaps.
#pragma once

#include <cstdint>

namespace Memory {
class Heap;
}

class Blob {
public:
    /// No data, size 0.
    Blob();
    Blob(const Blob& rhs);
    ~Blob();
    /// Copies the source's bytes; assigning a blob without data empties this one.
    Blob& operator=(const Blob& rhs);

    /// Copies `size` bytes from `ptr`. The block is kept when it is large enough (the
    /// size shrinks, the allocated size stays) and replaced only when it is too small.
    /// A size of 0 still gives this blob a block.
    void Set(const void* ptr, int32_t size);
    /// Gives an empty blob a block of `size` bytes with undefined contents (readers
    /// fill a fresh blob this way).
    void Alloc(int32_t size);
    /// Returns the block to the blob heap; no data, size 0 afterwards.
    void Delete();

    /// -1, 0 or 1: the larger size is greater; at equal sizes the first differing byte,
    /// as an unsigned value, decides.
    int Compare(const Blob& rhs) const;
    bool operator==(const Blob& rhs) const { return Compare(rhs) == 0; }
    bool operator!=(const Blob& rhs) const { return Compare(rhs) != 0; }

    /// Whether the blob holds a block.
    bool IsValid() const { return data_ != nullptr; }
    /// The bytes (16-byte aligned), or null.
    void* GetPtr() const { return data_; }
    /// Number of bytes in use.
    int32_t Size() const { return size_; }
    /// Number of bytes the block was allocated for.
    int32_t AllocSize() const { return allocSize_; }

    /// Creates the blob heap; called once by SystemSetup.
    static void SetupBlobHeap();
    /// Destroys the blob heap with every block still in it; called by SystemExit after
    /// the static destructors.
    static void ShutdownBlobHeap();
    static bool HasBlobHeap() { return dataHeap != nullptr; }

private:
    static Memory::Heap* dataHeap;

    void* data_;
    int32_t size_;
    int32_t allocSize_;
};
