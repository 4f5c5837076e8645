/*
 * Builds, copies and releases Variant values by their type number. Int, float, bool and float4 are
 * stored directly in the payload union. String, matrix, blob, guid and array values are copied
 * into their own Object Heap blocks with NewPayload, and Delete must free each one with
 * DeletePayload of the same type. Object values share the pointer and hold one reference each.
 * Copy assumes nothing is held yet, so assignment runs Delete first and then Copy, while the
 * constructors start from Void.
 */
#include "foundation/util/variant.h"

#include <cstring>
#include <new>
#include <utility>

#include "foundation/core/debug.h"
#include "foundation/core/refcounted.h"
#include "foundation/memory/memory.h"

namespace {

// Indexed by type number, so the order must match the enum exactly; a new type needs its name at
// the same position. "color" is not listed here because StringToType handles it separately.
const char* const typeNames[Variant::NumTypes] = {
    "void",     "int",        "float",       "bool",       "float4",       "string",
    "matrix44", "blob",       "guid",        "object",     "intarray",     "floatarray",
    "boolarray", "float4array", "stringarray", "matrix44array", "blobarray", "guidarray",
};

/// A copy of `value` in its own Object Heap block, owned by the Variant.
template <class T>
void* NewPayload(const T& value) {
    // The raw block is freed without a typed delete, so DeletePayload must be called with the same
    // T that built it.
    void* block = Memory::Alloc(Memory::ObjectHeap, sizeof(T));
    return new (block) T(value);
}

template <class T>
void DeletePayload(void* block) {
    // A null block is skipped, so Delete on a heap type with no payload frees nothing.
    if (!block) return;
    static_cast<T*>(block)->~T();
    Memory::Free(Memory::ObjectHeap, block);
}

}  // namespace

Variant::Variant() : type_(Void) { payload_.ptr = nullptr; }

// Copy does not release an old payload, so the type and pointer are set to Void and null before
// calling it.
Variant::Variant(const Variant& rhs) : type_(Void) {
    payload_.ptr = nullptr;
    Copy(rhs);
}

Variant::Variant(int32_t value) : type_(Int) { payload_.i = value; }
Variant::Variant(float value) : type_(Float) { payload_.f = value; }
Variant::Variant(bool value) : type_(Bool) { payload_.b = value; }

// The four components are stored inline, so a float4 needs no heap block.
Variant::Variant(const float4& value) : type_(Float4) {
    payload_.f4[0] = value.x();
    payload_.f4[1] = value.y();
    payload_.f4[2] = value.z();
    payload_.f4[3] = value.w();
}

Variant::Variant(const ::String& value) : type_(String) { payload_.ptr = NewPayload(value); }
// The text first becomes a temporary String, which NewPayload then copies into the block.
Variant::Variant(const char* text) : type_(String) { payload_.ptr = NewPayload(::String(text)); }
Variant::Variant(const matrix44& value) : type_(Matrix44) { payload_.ptr = NewPayload(value); }
// The Blob copy leaves an empty source's copy empty (no data, size 0).
Variant::Variant(const ::Blob& value) : type_(Blob) { payload_.ptr = NewPayload(value); }
Variant::Variant(const ::Guid& value) : type_(Guid) { payload_.ptr = NewPayload(value); }

// The reference taken here is given back by Delete; each Copy takes a reference of its own.
Variant::Variant(Core::RefCounted* object) : type_(Object) {
    payload_.object = object;
    if (object) object->AddRef();
}

Variant::Variant(const Array<int32_t>& value) : type_(IntArray) { payload_.ptr = NewPayload(value); }
Variant::Variant(const Array<float>& value) : type_(FloatArray) { payload_.ptr = NewPayload(value); }
Variant::Variant(const Array<bool>& value) : type_(BoolArray) { payload_.ptr = NewPayload(value); }
Variant::Variant(const Array<float4>& value) : type_(Float4Array) { payload_.ptr = NewPayload(value); }
Variant::Variant(const Array<::String>& value) : type_(StringArray) { payload_.ptr = NewPayload(value); }
Variant::Variant(const Array<matrix44>& value) : type_(Matrix44Array) { payload_.ptr = NewPayload(value); }
Variant::Variant(const Array<::Blob>& value) : type_(BlobArray) { payload_.ptr = NewPayload(value); }
Variant::Variant(const Array<::Guid>& value) : type_(GuidArray) { payload_.ptr = NewPayload(value); }

Variant::~Variant() { Delete(); }

Variant& Variant::operator=(const Variant& rhs) {
    // Without this check, Delete would free the source's payload before Copy reads it.
    if (this != &rhs) {
        Delete();
        Copy(rhs);
    }
    return *this;
}

void Variant::Copy(const Variant& rhs) {
    type_ = rhs.type_;
    // For heap types the source's getters are read, so its block must really hold that type.
    switch (rhs.type_) {
        case Void:
            break;
        case Int:
            payload_.i = rhs.payload_.i;
            break;
        case Float:
            payload_.f = rhs.payload_.f;
            break;
        case Bool:
            payload_.b = rhs.payload_.b;
            break;
        case Float4:
            std::memcpy(payload_.f4, rhs.payload_.f4, sizeof(payload_.f4));
            break;
        case String:
            payload_.ptr = NewPayload(rhs.GetString());
            break;
        case Matrix44:
            payload_.ptr = NewPayload(rhs.GetMatrix44());
            break;
        case Blob:
            payload_.ptr = NewPayload(rhs.GetBlob());
            break;
        case Guid:
            payload_.ptr = NewPayload(rhs.GetGuid());
            break;
        case Object:
            // Both Variants then point at the same object, and each holds its own reference.
            payload_.object = rhs.payload_.object;
            if (payload_.object) payload_.object->AddRef();
            break;
        case IntArray:
            payload_.ptr = NewPayload(rhs.GetIntArray());
            break;
        case FloatArray:
            payload_.ptr = NewPayload(rhs.GetFloatArray());
            break;
        case BoolArray:
            payload_.ptr = NewPayload(rhs.GetBoolArray());
            break;
        case Float4Array:
            payload_.ptr = NewPayload(rhs.GetFloat4Array());
            break;
        case StringArray:
            payload_.ptr = NewPayload(rhs.GetStringArray());
            break;
        case Matrix44Array:
            payload_.ptr = NewPayload(rhs.GetMatrix44Array());
            break;
        case BlobArray:
            payload_.ptr = NewPayload(rhs.GetBlobArray());
            break;
        case GuidArray:
            payload_.ptr = NewPayload(rhs.GetGuidArray());
            break;
        default:
            Error("Variant::Copy(): invalid type!");
    }
}

void Variant::Delete() {
    switch (type_) {
        case String:
            DeletePayload<::String>(payload_.ptr);
            break;
        case Matrix44:
            DeletePayload<matrix44>(payload_.ptr);
            break;
        case Blob:
            DeletePayload<::Blob>(payload_.ptr);
            break;
        case Guid:
            DeletePayload<::Guid>(payload_.ptr);
            break;
        case Object:
            if (payload_.object) payload_.object->Release();
            break;
        case IntArray:
            DeletePayload<Array<int32_t>>(payload_.ptr);
            break;
        case FloatArray:
            DeletePayload<Array<float>>(payload_.ptr);
            break;
        case BoolArray:
            DeletePayload<Array<bool>>(payload_.ptr);
            break;
        case Float4Array:
            DeletePayload<Array<float4>>(payload_.ptr);
            break;
        case StringArray:
            DeletePayload<Array<::String>>(payload_.ptr);
            break;
        case Matrix44Array:
            DeletePayload<Array<matrix44>>(payload_.ptr);
            break;
        case BlobArray:
            DeletePayload<Array<::Blob>>(payload_.ptr);
            break;
        case GuidArray:
            DeletePayload<Array<::Guid>>(payload_.ptr);
            break;
        default:
            // Void and the inline types own nothing; an unknown number frees nothing.
            type_ = Void;
            return;
    }
    // Clears the union's pointer so no stale block address is left behind once the type is Void.
    payload_.ptr = nullptr;
    type_ = Void;
}

::String Variant::TypeToString(Type type) {
    // The number is range-checked before indexing typeNames; a negative value or NumTypes itself
    // is fatal.
    if (type < 0 || type >= NumTypes) Error("Variant::TypeToString(): invalid type enum '%d'!", static_cast<int>(type));
    return ::String(typeNames[type]);
}

Variant::Type Variant::StringToType(const ::String& name) {
    // A linear scan over the table. For example, "color" does not match "float4" at index 4, but
    // the extra check there returns Float4. "Float4" with a capital letter matches nothing and
    // reaches the error.
    for (int32_t i = 0; i < NumTypes; i++) {
        if (name == typeNames[i]) return static_cast<Type>(i);
        if (i == Float4 && name == "color") return Float4;
    }
    Error("Variant::StringToType(): invalid type string '%s'!", name.AsCharPtr());
}
