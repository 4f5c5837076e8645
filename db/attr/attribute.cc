/*
 * Pairs an AttrId with one owned Variant value. The typed constructors build the Variant directly.
 * Copy assignment and SetValue delete the old content before copying the new, and the destructor
 * deletes what remains. ValueAsString formats by the type the AttrId declares, not by what the
 * Variant holds.
 */
#include "db/attr/attribute.h"

#include "foundation/core/debug.h"

namespace Attr {

Attribute::Attribute() = default;

// The Variant overload copies its argument through Copy.
Attribute::Attribute(const AttrId& id, const Variant& value) : id_(id) { value_.Copy(value); }
Attribute::Attribute(const AttrId& id, int32_t value) : id_(id), value_(value) {}
Attribute::Attribute(const AttrId& id, float value) : id_(id), value_(value) {}
Attribute::Attribute(const AttrId& id, bool value) : id_(id), value_(value) {}
Attribute::Attribute(const AttrId& id, const float4& value) : id_(id), value_(value) {}
Attribute::Attribute(const AttrId& id, const ::String& value) : id_(id), value_(value) {}
Attribute::Attribute(const AttrId& id, const char* value) : id_(id), value_(value) {}
Attribute::Attribute(const AttrId& id, const matrix44& value) : id_(id), value_(value) {}
Attribute::Attribute(const AttrId& id, const ::Blob& value) : id_(id), value_(value) {}
Attribute::Attribute(const AttrId& id, const ::Guid& value) : id_(id), value_(value) {}
Attribute::Attribute(const Attribute& rhs) : id_(rhs.id_), value_(rhs.value_) {}

Attribute::~Attribute() { value_.Delete(); }

Attribute& Attribute::operator=(const Attribute& rhs) {
    // Guards self-assignment, because Delete would otherwise destroy the source before it is
    // copied.
    if (this != &rhs) {
        id_ = rhs.id_;
        value_.Delete();
        value_.Copy(rhs.value_);
    }
    return *this;
}

void Attribute::SetValue(const Variant& value) {
    // Passing the attribute's own value is a no-op for the same reason: Delete would wipe it
    // first.
    if (&value == &value_) {
        return;
    }
    value_.Delete();
    value_.Copy(value);
}

::String Attribute::ValueAsString() const {
    ::String text;
    switch (id_.GetValueType()) {
        case VoidType:
            Error("Attribute: Cannot convert void attribute to string (attrid='%s')!", id_.GetName().AsCharPtr());
        case IntType: text.Format("%d", GetInt()); break;
        // Six decimals, so 0.5f gives "0.500000".
        case FloatType: text.Format("%.6f", static_cast<double>(GetFloat())); break;
        case BoolType: text = GetBool() ? "true" : "false"; break;
        case Float4Type: {
            const float4 v = GetFloat4();
            // Comma-separated with no spaces, for example "1.000000,0.000000,0.000000,1.000000".
            text.Format("%.6f,%.6f,%.6f,%.6f", static_cast<double>(v.x()), static_cast<double>(v.y()),
                        static_cast<double>(v.z()), static_cast<double>(v.w()));
            break;
        }
        case StringType: text = GetString(); break;
        case Matrix44Type: {
            const float* m = GetMatrix44().data();
            // All 16 entries in the order data() stores them, joined by ", ", with no separator
            // before the first.
            for (int i = 0; i < 16; i++) {
                ::String item;
                item.Format(i == 0 ? "%.6f" : ", %.6f", static_cast<double>(m[i]));
                text.Append(item);
            }
            break;
        }
        case BlobType:
            // Blobs and void values have no text form, and Error names the attribute.
            Error("Attribute: Cannot convert blob to string (attrid='%s')!", id_.GetName().AsCharPtr());
        case GuidType: text = GetGuid().AsString(); break;
    }
    return text;
}

}  // namespace Attr
