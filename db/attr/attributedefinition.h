// Attr::AttributeSpec: the definition of one named, typed attribute (name, FourCC, value
// type, access mode, default value), and the process-wide registry that finds
// definitions by name. Static definitions (db/attr/attributes.h) register themselves
// during static initialisation; the database layer adds dynamic ones at run time.
#pragma once

#include <cstdint>

#include "db/attr/accessmode.h"
#include "db/attr/valuetype.h"
#include "foundation/core/fourcc.h"
#include "foundation/util/variant.h"

namespace Attr {

class AttributeSpec {
public:
    /// Two-step form: not dynamic, empty name, FourCC 0, ReadOnly, Void default; not
    /// registered until Setup.
    AttributeSpec();
    /// Void attribute (no default value).
    AttributeSpec(const ::String& name, FourCC fourcc, AccessMode accessMode, bool dynamic);
    AttributeSpec(const ::String& name, FourCC fourcc, AccessMode accessMode, int32_t defValue, bool dynamic);
    AttributeSpec(const ::String& name, FourCC fourcc, AccessMode accessMode, float defValue, bool dynamic);
    AttributeSpec(const ::String& name, FourCC fourcc, AccessMode accessMode, bool defValue, bool dynamic);
    AttributeSpec(const ::String& name, FourCC fourcc, AccessMode accessMode, const float4& defValue, bool dynamic);
    AttributeSpec(const ::String& name, FourCC fourcc, AccessMode accessMode, const ::String& defValue, bool dynamic);
    AttributeSpec(const ::String& name, FourCC fourcc, AccessMode accessMode, const matrix44& defValue, bool dynamic);
    AttributeSpec(const ::String& name, FourCC fourcc, AccessMode accessMode, const ::Blob& defValue, bool dynamic);
    AttributeSpec(const ::String& name, FourCC fourcc, AccessMode accessMode, const ::Guid& defValue, bool dynamic);
    /// Releases the name and the default value; the registry entry stays (see ClearRegistry).
    ~AttributeSpec();

    // Ids are the definitions' addresses: a definition never moves or is copied.
    AttributeSpec(const AttributeSpec&) = delete;
    AttributeSpec& operator=(const AttributeSpec&) = delete;

    /// Second step of the two-step form: sets the fields (the default is copied, the
    /// dynamic flag cleared) and registers the definition.
    void Setup(const ::String& name, FourCC fourcc, AccessMode accessMode, const Variant& defValue = Variant());
    /// Enters the definition in the registry; a name already registered is fatal.
    void Register();

    bool IsDynamic() const { return dynamic_; }
    const ::String& GetName() const { return name_; }
    FourCC GetFourCC() const { return fourcc_; }
    AccessMode GetAccessMode() const { return accessMode_; }
    ValueType GetValueType() const { return static_cast<ValueType>(defaultValue_.GetType()); }
    const Variant& GetDefaultValue() const { return defaultValue_; }

    /// The registered definition of that name, or null.
    static const AttributeSpec* FindByName(const ::String& name);
    /// A registered attribute whose name equals `name` when case is ignored (SQLite's rule
    /// for column names); null when there is none. Walks the whole registry.
    static const AttributeSpec* FindByNameIgnoringCase(const ::String& name);
    /// Removes and frees every dynamic definition. Runs from an exit handler at SystemExit.
    static void ClearDynamicAttributes();
    /// ClearDynamicAttributes, then frees the name table. Runs after the static
    /// destructors; no attribute id may be used afterwards.
    static void ClearRegistry();

private:
    friend void RegisterDynamicAttribute(const ::String& name, FourCC fourcc, ValueType type, AccessMode accessMode);

    bool dynamic_;
    ::String name_;
    FourCC fourcc_;
    AccessMode accessMode_;
    Variant defaultValue_;
};

/// Creates and registers a dynamic definition with the zero value of its type as default.
/// A name already registered, or a type outside 0 to 8, is fatal.
void RegisterDynamicAttribute(const ::String& name, FourCC fourcc, ValueType type, AccessMode accessMode);

/// Called by the process exit after the static destructors (AttributeSpec::ClearRegistry).
void ClearAttributeRegistry();

// Typed definitions: each constructs a static (not dynamic) definition of its type.
class IntAttributeSpec : public AttributeSpec {
public:
    IntAttributeSpec(const ::String& name, FourCC fourcc, AccessMode accessMode, int32_t defValue)
        : AttributeSpec(name, fourcc, accessMode, defValue, false) {}
};
class FloatAttributeSpec : public AttributeSpec {
public:
    FloatAttributeSpec(const ::String& name, FourCC fourcc, AccessMode accessMode, float defValue)
        : AttributeSpec(name, fourcc, accessMode, defValue, false) {}
};
class BoolAttributeSpec : public AttributeSpec {
public:
    BoolAttributeSpec(const ::String& name, FourCC fourcc, AccessMode accessMode, bool defValue)
        : AttributeSpec(name, fourcc, accessMode, defValue, false) {}
};
class Float4AttributeSpec : public AttributeSpec {
public:
    Float4AttributeSpec(const ::String& name, FourCC fourcc, AccessMode accessMode, const float4& defValue)
        : AttributeSpec(name, fourcc, accessMode, defValue, false) {}
};
class StringAttributeSpec : public AttributeSpec {
public:
    StringAttributeSpec(const ::String& name, FourCC fourcc, AccessMode accessMode, const ::String& defValue)
        : AttributeSpec(name, fourcc, accessMode, defValue, false) {}
};
class Matrix44AttributeSpec : public AttributeSpec {
public:
    Matrix44AttributeSpec(const ::String& name, FourCC fourcc, AccessMode accessMode, const matrix44& defValue)
        : AttributeSpec(name, fourcc, accessMode, defValue, false) {}
};
class BlobAttributeSpec : public AttributeSpec {
public:
    BlobAttributeSpec(const ::String& name, FourCC fourcc, AccessMode accessMode, const ::Blob& defValue)
        : AttributeSpec(name, fourcc, accessMode, defValue, false) {}
};
class GuidAttributeSpec : public AttributeSpec {
public:
    GuidAttributeSpec(const ::String& name, FourCC fourcc, AccessMode accessMode, const ::Guid& defValue)
        : AttributeSpec(name, fourcc, accessMode, defValue, false) {}
};

}  // namespace Attr
