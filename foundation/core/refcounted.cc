#include "foundation/core/refcounted.h"

#include "foundation/core/factory.h"

namespace Core {

// The root record has no parent, so every IsDerivedFrom walk ends here.
Rtti RefCounted::RTTI("Core::RefCounted", FourCC("REFC"), &RefCounted::CreateInstance, nullptr,
                      uint32_t(sizeof(RefCounted)));

// Allocation and freeing go through the record, so freed blocks can be recycled per thread.
void* RefCounted::operator new(size_t size) { return RTTI.AllocObject(size); }
void RefCounted::operator delete(void* block) { RTTI.FreeObject(block); }

RefCounted* RefCounted::Create() {
    void* block = RTTI.AllocObject(sizeof(RefCounted));
    // Placement new on the record's block; the new object starts with a count of 0.
    return block ? ::new (block) RefCounted : nullptr;
}

RefCounted* RefCounted::CreateInstance() { return Create(); }

bool RefCounted::RegisterClass() { return RegisterWithFactory(&RTTI, "Core::RefCounted", FourCC("REFC")); }

Rtti* RefCounted::GetTypeRecord() const { return &RTTI; }

// The virtual destructor makes delete use the most-derived class's operator delete, and so its
// record.
void RefCounted::Destroy() { delete this; }

}  // namespace Core
