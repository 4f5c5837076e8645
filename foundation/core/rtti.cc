#include "foundation/core/rtti.h"

#include "foundation/core/debug.h"
#include "foundation/core/factory.h"
#include "foundation/memory/memory.h"

Rtti::Rtti(const char* name, FourCC code, Creator creator, Rtti* parent, uint32_t instanceSize)
    : parent_(parent), code_(code), creator_(creator), instanceSize_(instanceSize) {
    // The heaps must exist before the name and the registry allocate.
    SystemSetup();
    name_ = name;
    // A RegisterClass call from an including file may have registered this record by name
    // already (before this constructor ran); the code tells.
    Factory* factory = Factory::Instance();
    if (!factory->ClassExists(code_)) {
        factory->Register(this, name_, code_);
    }
}

Rtti::~Rtti() {}

Core::RefCounted* Rtti::Create() const {
    if (creator_ == nullptr) {
        Error("Rtti::Create(): Trying to create instance of abstract class '%s'!", name_.AsCharPtr());
        return nullptr;
    }
    return creator_();
}

bool Rtti::IsDerivedFrom(const Rtti& other) const {
    for (const Rtti* record = this; record != nullptr; record = record->parent_) {
        if (record == &other) return true;
    }
    return false;
}

bool Rtti::IsDerivedFrom(const String& name) const {
    for (const Rtti* record = this; record != nullptr; record = record->parent_) {
        if (record->name_ == name) return true;
    }
    return false;
}

bool Rtti::IsDerivedFrom(FourCC code) const {
    for (const Rtti* record = this; record != nullptr; record = record->parent_) {
        if (record->code_ == code) return true;
    }
    return false;
}

void* Rtti::AllocObject() const { return Memory::Alloc(Memory::ObjectHeap, instanceSize_); }

void* Rtti::AllocObject(size_t requested) const {
    return Memory::Alloc(Memory::ObjectHeap, requested > instanceSize_ ? requested : size_t(instanceSize_));
}

void Rtti::FreeObject(void* block) const { Memory::Free(Memory::ObjectHeap, block); }
