// Attr::Attribute: an attribute id with a value. The unit in which the game passes the
// value of a named attribute around: search criteria of attribute tables, database
// filter comparisons, global attributes and entity values.
#pragma once

#include "db/attr/attrid.h"

namespace Attr {

class Attribute {
public:
    /// Null id, Void value.
    Attribute();
    /// The value is copied. Callers pass a value of the attribute's own type; the
    /// constructors do not check it.
    Attribute(const AttrId& id, const Variant& value);
    Attribute(const AttrId& id, int32_t value);
    Attribute(const AttrId& id, float value);
    Attribute(const AttrId& id, bool value);
    Attribute(const AttrId& id, const float4& value);
    Attribute(const AttrId& id, const ::String& value);
    /// A string value (without it a text literal would become a bool).
    Attribute(const AttrId& id, const char* value);
    Attribute(const AttrId& id, const matrix44& value);
    Attribute(const AttrId& id, const ::Blob& value);
    Attribute(const AttrId& id, const ::Guid& value);
    Attribute(const Attribute& rhs);
    ~Attribute();

    /// Copies id and value; self-assignment changes nothing.
    Attribute& operator=(const Attribute& rhs);

    void SetValue(const Variant& value);
    const AttrId& GetAttrId() const { return id_; }
    const Variant& GetValue() const { return value_; }
    /// The type of the stored value.
    ValueType GetValueType() const { return static_cast<ValueType>(value_.GetType()); }

    // Payload of the value, without type test.
    int32_t GetInt() const { return value_.GetInt(); }
    float GetFloat() const { return value_.GetFloat(); }
    bool GetBool() const { return value_.GetBool(); }
    float4 GetFloat4() const { return value_.GetFloat4(); }
    const ::String& GetString() const { return value_.GetString(); }
    const matrix44& GetMatrix44() const { return value_.GetMatrix44(); }
    const ::Blob& GetBlob() const { return value_.GetBlob(); }
    const ::Guid& GetGuid() const { return value_.GetGuid(); }

    /// The value as text, by the value type of the id's definition. Void and blob
    /// attributes have no text form (fatal).
    ::String ValueAsString() const;

private:
    AttrId id_;
    Variant value_;
};

}  // namespace Attr
