// Variant: the engine's tagged value, holding one value of any engine value type under
// a type number. Attribute defaults and values, database rows, configuration and
// scripts pass values as Variant. Int, float, bool and float4 live inside the record;
// larger values are owned Object Heap copies; an object is one counted reference.
#pragma once

#include <cstdint>

#include "foundation/math/float4.h"
#include "foundation/math/matrix44.h"
#include "foundation/util/array.h"
#include "foundation/util/blob.h"
#include "foundation/util/guid.h"
#include "foundation/util/string.h"

namespace Core {
class RefCounted;
}

class Variant {
public:
    /// Type numbers; 0 to 8 are also the attribute value types.
    enum Type : int32_t {
        Void = 0,
        Int = 1,
        Float = 2,
        Bool = 3,
        Float4 = 4,
        String = 5,
        Matrix44 = 6,
        Blob = 7,
        Guid = 8,
        Object = 9,
        IntArray = 10,
        FloatArray = 11,
        BoolArray = 12,
        Float4Array = 13,
        StringArray = 14,
        Matrix44Array = 15,
        BlobArray = 16,
        GuidArray = 17,

        NumTypes = 18,
    };

    /// Type Void.
    Variant();
    Variant(const Variant& rhs);
    Variant(int32_t value);
    Variant(float value);
    Variant(bool value);
    Variant(const float4& value);
    Variant(const ::String& value);
    /// A String; without this a text literal would silently become a bool.
    Variant(const char* text);
    Variant(const matrix44& value);
    Variant(const ::Blob& value);
    Variant(const ::Guid& value);
    /// Holds one reference on the object; null is allowed.
    Variant(Core::RefCounted* object);
    Variant(const Array<int32_t>& value);
    Variant(const Array<float>& value);
    Variant(const Array<bool>& value);
    Variant(const Array<float4>& value);
    Variant(const Array<::String>& value);
    Variant(const Array<matrix44>& value);
    Variant(const Array<::Blob>& value);
    Variant(const Array<::Guid>& value);
    ~Variant();

    /// Releases the old value, then copies the source's; self-assignment changes nothing.
    Variant& operator=(const Variant& rhs);
    /// Takes the source's type and an own copy of its payload. Does not release the
    /// old payload: only for a Void Variant or right after Delete.
    void Copy(const Variant& rhs);
    /// Releases the payload; always leaves type Void.
    void Delete();

    Type GetType() const { return type_; }

    // Typed read access. The caller asks for the getter of the Variant's own type:
    // getters neither check the type nor convert.
    int32_t GetInt() const { return payload_.i; }
    float GetFloat() const { return payload_.f; }
    bool GetBool() const { return payload_.b; }
    float4 GetFloat4() const { return float4(payload_.f4[0], payload_.f4[1], payload_.f4[2], payload_.f4[3]); }
    const ::String& GetString() const { return *static_cast<const ::String*>(payload_.ptr); }
    ::String& GetString() { return *static_cast<::String*>(payload_.ptr); }
    const matrix44& GetMatrix44() const { return *static_cast<const matrix44*>(payload_.ptr); }
    matrix44& GetMatrix44() { return *static_cast<matrix44*>(payload_.ptr); }
    const ::Blob& GetBlob() const { return *static_cast<const ::Blob*>(payload_.ptr); }
    ::Blob& GetBlob() { return *static_cast<::Blob*>(payload_.ptr); }
    const ::Guid& GetGuid() const { return *static_cast<const ::Guid*>(payload_.ptr); }
    ::Guid& GetGuid() { return *static_cast<::Guid*>(payload_.ptr); }
    /// The object without adding a reference.
    Core::RefCounted* GetObject() const { return payload_.object; }
    const Array<int32_t>& GetIntArray() const { return ArrayPayload<int32_t>(); }
    Array<int32_t>& GetIntArray() { return ArrayPayload<int32_t>(); }
    const Array<float>& GetFloatArray() const { return ArrayPayload<float>(); }
    Array<float>& GetFloatArray() { return ArrayPayload<float>(); }
    const Array<bool>& GetBoolArray() const { return ArrayPayload<bool>(); }
    Array<bool>& GetBoolArray() { return ArrayPayload<bool>(); }
    const Array<float4>& GetFloat4Array() const { return ArrayPayload<float4>(); }
    Array<float4>& GetFloat4Array() { return ArrayPayload<float4>(); }
    const Array<::String>& GetStringArray() const { return ArrayPayload<::String>(); }
    Array<::String>& GetStringArray() { return ArrayPayload<::String>(); }
    const Array<matrix44>& GetMatrix44Array() const { return ArrayPayload<matrix44>(); }
    Array<matrix44>& GetMatrix44Array() { return ArrayPayload<matrix44>(); }
    const Array<::Blob>& GetBlobArray() const { return ArrayPayload<::Blob>(); }
    Array<::Blob>& GetBlobArray() { return ArrayPayload<::Blob>(); }
    const Array<::Guid>& GetGuidArray() const { return ArrayPayload<::Guid>(); }
    Array<::Guid>& GetGuidArray() { return ArrayPayload<::Guid>(); }

    /// The type name of a number ("void" ... "guidarray"); any other number is fatal.
    static ::String TypeToString(Type type);
    /// The number of an exact (case-sensitive) type name, "color" meaning float4; any
    /// other text is fatal.
    static Type StringToType(const ::String& name);

private:
    template <class T>
    const Array<T>& ArrayPayload() const {
        return *static_cast<const Array<T>*>(payload_.ptr);
    }
    template <class T>
    Array<T>& ArrayPayload() {
        return *static_cast<Array<T>*>(payload_.ptr);
    }

    Type type_;
    union {
        int32_t i;
        float f;
        bool b;
        float f4[4];
        void* ptr;  // owned Object Heap block of the heap types
        Core::RefCounted* object;
    } payload_;
};
