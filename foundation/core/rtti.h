// Type record of a registered class: name, FourCC code, parent record, instance size and
// creation function. One static record per class; the records form the class tree that
// IsDerivedFrom walks and feed the class registry (Factory).
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/core/fourcc.h"
#include "foundation/util/string.h"

namespace Core {
class RefCounted;
}

class Rtti {
public:
    /// Creates a new instance with reference count 0; null for an abstract class.
    using Creator = Core::RefCounted* (*)();

    /// Runs during static initialisation; registers the record by code unless already known.
    Rtti(const char* name, FourCC code, Creator creator, Rtti* parent, uint32_t instanceSize);
    ~Rtti();
    Rtti(const Rtti&) = delete;
    Rtti& operator=(const Rtti&) = delete;

    /// A new object (count 0). Fatal for an abstract class.
    Core::RefCounted* Create() const;
    /// True when `other` is this record or one on its parent chain.
    bool IsDerivedFrom(const Rtti& other) const;
    bool IsDerivedFrom(const String& name) const;
    bool IsDerivedFrom(FourCC code) const;

    /// One instance's worth of memory from the Object Heap: the block of the class's
    /// latest instance freed on this thread when there is one kept.
    void* AllocObject() const;
    /// As AllocObject, but never smaller than `requested` bytes. Guards against a class
    /// that inherits the allocation operator without its own record, and against an
    /// allocation made before the record's static constructor has run.
    void* AllocObject(size_t requested) const;
    /// Keeps the block for the class's next instance on this thread (one per class), or
    /// returns it to the Object Heap.
    void FreeObject(void* block) const;

    const String& GetName() const { return name_; }
    FourCC GetFourCC() const { return code_; }
    Rtti* GetParent() const { return parent_; }
    uint32_t GetInstanceSize() const { return instanceSize_; }
    Creator GetCreator() const { return creator_; }

    bool operator==(const Rtti& rhs) const { return this == &rhs; }

private:
    String name_;
    Rtti* parent_;
    FourCC code_;
    Creator creator_;
    uint32_t instanceSize_;
};
