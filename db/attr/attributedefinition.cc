/*
 * Keeps a process-wide registry of attribute definitions: a name-keyed hash table of definition
 * pointers, plus a list of the definitions created at run time. Setup and each constructor except
 * the default one call Register. Register builds the table on first use, so static definitions may
 * enter it during static initialisation in any file order. Dynamic definitions live on the object
 * heap and are owned through the list. ClearDynamicAttributes frees them, and ClearRegistry then
 * frees the table itself; lookups return null until something has registered.
 */
#include "db/attr/attributedefinition.h"

#include <new>

#include "foundation/core/debug.h"
#include "foundation/memory/memory.h"
#include "foundation/util/array.h"
#include "foundation/util/hashtable.h"

namespace Attr {

namespace {

using NameTable = HashTable<::String, AttributeSpec*>;

// Bucket count passed to the name table when Register first creates it.
constexpr int32_t kNameTableBuckets = 4096;

// Plain pointers: constant-initialised, so static definitions of any file may register
// before this file's dynamic initialisation has run.
NameTable* nameTable = nullptr;
// Created on the first dynamic registration; reset to null once its definitions are freed.
Array<AttributeSpec*>* dynamicList = nullptr;

// Placement-new on object-heap memory; such objects must be released with DeleteOnObjectHeap,
// which runs the destructor and returns the memory to the same heap.
template <class T, class... Args>
T* NewOnObjectHeap(Args&&... args) {
    return new (Memory::Alloc(Memory::ObjectHeap, sizeof(T))) T(static_cast<Args&&>(args)...);
}

template <class T>
void DeleteOnObjectHeap(T* object) {
    object->~T();
    Memory::Free(Memory::ObjectHeap, object);
}

// Dynamic definitions are freed before the static objects are destroyed.
class DynamicAttributesExitHandler : public ExitHandler {
public:
    // Frees the dynamic definitions while the name table still exists, so each name can be erased
    // first; ClearRegistry later finds dynamicList null and only frees the table.
    void OnExit() override { AttributeSpec::ClearDynamicAttributes(); }
};
DynamicAttributesExitHandler exitHandler;

}  // namespace

// No Register call here: the object stays out of the registry until Setup gives it a name.
AttributeSpec::AttributeSpec() : dynamic_(false), fourcc_(), accessMode_(ReadOnly) {}

AttributeSpec::AttributeSpec(const ::String& name, FourCC fourcc, AccessMode accessMode, bool dynamic)
    : dynamic_(dynamic), name_(name), fourcc_(fourcc), accessMode_(accessMode) {
    Register();
}

// One constructor per default type; defaultValue_ is built from the argument, so GetValueType
// reports that argument's type.
#define VANTRIS_ATTRIBUTESPEC_TYPED_CONSTRUCTOR(ArgType)                                                 \
    AttributeSpec::AttributeSpec(const ::String& name, FourCC fourcc, AccessMode accessMode, ArgType defValue, \
                                 bool dynamic)                                                          \
        : dynamic_(dynamic), name_(name), fourcc_(fourcc), accessMode_(accessMode), defaultValue_(defValue) { \
        Register();                                                                                     \
    }
VANTRIS_ATTRIBUTESPEC_TYPED_CONSTRUCTOR(int32_t)
VANTRIS_ATTRIBUTESPEC_TYPED_CONSTRUCTOR(float)
VANTRIS_ATTRIBUTESPEC_TYPED_CONSTRUCTOR(bool)
VANTRIS_ATTRIBUTESPEC_TYPED_CONSTRUCTOR(const float4&)
VANTRIS_ATTRIBUTESPEC_TYPED_CONSTRUCTOR(const ::String&)
VANTRIS_ATTRIBUTESPEC_TYPED_CONSTRUCTOR(const matrix44&)
VANTRIS_ATTRIBUTESPEC_TYPED_CONSTRUCTOR(const ::Blob&)
VANTRIS_ATTRIBUTESPEC_TYPED_CONSTRUCTOR(const ::Guid&)
#undef VANTRIS_ATTRIBUTESPEC_TYPED_CONSTRUCTOR

AttributeSpec::~AttributeSpec() { defaultValue_.Delete(); }

void AttributeSpec::Setup(const ::String& name, FourCC fourcc, AccessMode accessMode, const Variant& defValue) {
    name_ = name;
    fourcc_ = fourcc;
    accessMode_ = accessMode;
    // When defValue is defaultValue_ itself, Delete would empty the source before Copy reads it,
    // so the copy is skipped.
    if (&defValue != &defaultValue_) {
        defaultValue_.Delete();
        defaultValue_.Copy(defValue);
    }
    // A Setup definition is never appended to dynamicList and is therefore never freed by
    // ClearDynamicAttributes.
    dynamic_ = false;
    Register();
}

void AttributeSpec::Register() {
    // Static definitions in other files may construct before any code in this file has run, so the
    // table is created here on demand.
    if (nameTable == nullptr) {
        nameTable = NewOnObjectHeap<NameTable>(kNameTableBuckets);
    }
    if (nameTable->Contains(name_)) {
        Error("Attribute '%s' already registered!", name_.AsCharPtr());
    }
    nameTable->Add(name_, this);
    if (dynamic_) {
        if (dynamicList == nullptr) {
            dynamicList = NewOnObjectHeap<Array<AttributeSpec*>>();
        }
        dynamicList->Append(this);
    }
}

const AttributeSpec* AttributeSpec::FindByName(const ::String& name) {
    if (nameTable == nullptr || !nameTable->Contains(name)) {
        return nullptr;
    }
    // Contains has already confirmed the key, so the indexed lookup finds an entry.
    return (*nameTable)[name];
}

const AttributeSpec* AttributeSpec::FindByNameIgnoringCase(const ::String& name) {
    if (nameTable == nullptr) {
        return nullptr;
    }
    ::String lower = name;
    lower.ToLower();
    // Scans every bucket and returns the first match in bucket order; for "guid", both "GUID" and
    // "Guid" match, and the one found first is returned.
    for (int32_t b = 0; b < nameTable->BucketCount(); b++) {
        const auto& bucket = nameTable->Bucket(b);
        for (int32_t i = 0; i < bucket.Size(); i++) {
            ::String candidate = bucket[i].Key();
            candidate.ToLower();
            if (candidate == lower) {
                return bucket[i].Value();
            }
        }
    }
    return nullptr;
}

void AttributeSpec::ClearDynamicAttributes() {
    if (dynamicList == nullptr) {
        return;
    }
    for (AttributeSpec* spec : *dynamicList) {
        // The name is erased before the object is deleted, so the table never points at freed
        // memory.
        if (nameTable != nullptr && nameTable->Contains(spec->name_)) {
            nameTable->Erase(spec->name_);
        }
        DeleteOnObjectHeap(spec);
    }
    DeleteOnObjectHeap(dynamicList);
    // Cleared so that a second call, e.g. from ClearRegistry after the exit handler, returns at
    // once.
    dynamicList = nullptr;
}

void AttributeSpec::ClearRegistry() {
    // Must run first because it erases names from the table that is freed below.
    ClearDynamicAttributes();
    if (nameTable != nullptr) {
        DeleteOnObjectHeap(nameTable);
        nameTable = nullptr;
    }
}

void ClearAttributeRegistry() { AttributeSpec::ClearRegistry(); }

void RegisterDynamicAttribute(const ::String& name, FourCC fourcc, ValueType type, AccessMode accessMode) {
    // Checked before allocating, so a duplicate name is reported before a definition is created.
    if (AttributeSpec::FindByName(name) != nullptr) {
        Error("RegisterDynamicAttribute: attribute '%s' already exists!\n", name.AsCharPtr());
    }
    // The constructors register the new definition (name table and dynamic list).
    switch (type) {
        // Four arguments pick the constructor without a default, where true is the dynamic flag
        // and the default stays Void; in the other cases the typed zero value picks the matching
        // typed constructor.
        case VoidType: NewOnObjectHeap<AttributeSpec>(name, fourcc, accessMode, true); break;
        case IntType: NewOnObjectHeap<AttributeSpec>(name, fourcc, accessMode, int32_t(0), true); break;
        case FloatType: NewOnObjectHeap<AttributeSpec>(name, fourcc, accessMode, 0.0f, true); break;
        case BoolType: NewOnObjectHeap<AttributeSpec>(name, fourcc, accessMode, false, true); break;
        case Float4Type:
            NewOnObjectHeap<AttributeSpec>(name, fourcc, accessMode, float4(0.0f, 0.0f, 0.0f, 0.0f), true);
            break;
        case StringType: NewOnObjectHeap<AttributeSpec>(name, fourcc, accessMode, ::String(), true); break;
        case Matrix44Type: NewOnObjectHeap<AttributeSpec>(name, fourcc, accessMode, matrix44(), true); break;
        case BlobType: NewOnObjectHeap<AttributeSpec>(name, fourcc, accessMode, ::Blob(), true); break;
        case GuidType: NewOnObjectHeap<AttributeSpec>(name, fourcc, accessMode, ::Guid(), true); break;
        // Reached for any type outside the nine listed cases; nothing is allocated.
        default: Error("RegisterDynamicAttribute(): invalid value type!");
    }
}

}  // namespace Attr
