// Attr::AttrId: how code names an attribute: the address of its definition. Ids cost one
// word, compare and order as pointers, and reach name, type and default through the
// definition. Static ids: Attr::Name etc. (db/attr/attributes.h) convert implicitly.
#pragma once

#include <cstdint>

#include "db/attr/attributedefinition.h"

namespace Attr {

class AttrId {
public:
    /// The null id.
    AttrId() : spec_(nullptr) {}
    /// The id of a definition (this is how a static definition is named in code).
    AttrId(const AttributeSpec& spec) : spec_(&spec) {}
    explicit AttrId(const AttributeSpec* spec) : spec_(spec) {}
    /// Looks the name up in the registry; a name that is not registered is fatal.
    AttrId(const ::String& name);

    bool operator==(const AttrId& rhs) const { return spec_ == rhs.spec_; }
    bool operator!=(const AttrId& rhs) const { return spec_ != rhs.spec_; }
    bool operator<(const AttrId& rhs) const { return Address() < rhs.Address(); }
    bool operator>(const AttrId& rhs) const { return Address() > rhs.Address(); }

    bool IsValid() const { return spec_ != nullptr; }
    const AttributeSpec* GetSpec() const { return spec_; }
    /// Whether the registry holds a definition of that name.
    static bool IsValidName(const ::String& name);

    // Through the definition; the id must not be null.
    const ::String& GetName() const { return spec_->GetName(); }
    FourCC GetFourCC() const { return spec_->GetFourCC(); }
    AccessMode GetAccessMode() const { return spec_->GetAccessMode(); }
    ValueType GetValueType() const { return spec_->GetValueType(); }
    const Variant& GetDefaultValue() const { return spec_->GetDefaultValue(); }
    // Payload of the default value; the type is not checked.
    int32_t GetIntDefValue() const { return spec_->GetDefaultValue().GetInt(); }
    float GetFloatDefValue() const { return spec_->GetDefaultValue().GetFloat(); }
    bool GetBoolDefValue() const { return spec_->GetDefaultValue().GetBool(); }
    float4 GetFloat4DefValue() const { return spec_->GetDefaultValue().GetFloat4(); }
    const ::String& GetStringDefValue() const { return spec_->GetDefaultValue().GetString(); }
    const matrix44& GetMatrix44DefValue() const { return spec_->GetDefaultValue().GetMatrix44(); }
    const ::Blob& GetBlobDefValue() const { return spec_->GetDefaultValue().GetBlob(); }
    const ::Guid& GetGuidDefValue() const { return spec_->GetDefaultValue().GetGuid(); }

private:
    uintptr_t Address() const { return reinterpret_cast<uintptr_t>(spec_); }

    const AttributeSpec* spec_;
};

}  // namespace Attr
