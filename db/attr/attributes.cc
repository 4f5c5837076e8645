#include "db/attr/attributes.h"

namespace Attr {

namespace {

int32_t ZeroInt() { return 0; }
float ZeroFloat() { return 0.0f; }
float OneFloat() { return 1.0f; }
bool ZeroBool() { return false; }
float4 ZeroFloat4() { return float4(0.0f, 0.0f, 0.0f, 0.0f); }
::String ZeroString() { return ::String(); }
matrix44 ZeroMatrix44() { return matrix44(); }  // the identity
::Blob ZeroBlob() { return ::Blob(); }
::Guid ZeroGuid() { return ::Guid(); }

}  // namespace

// One object per definition, in table order: within this file they are constructed
// (and registered) in that order.
#define VANTRIS_DEFINE_STATIC_ATTRIBUTE(id, name, fourcc, type, access, def) \
    const type##AttributeSpec id(name, FourCC(fourcc), access, def##type());
VANTRIS_STATIC_ATTRIBUTES(VANTRIS_DEFINE_STATIC_ATTRIBUTE)
#undef VANTRIS_DEFINE_STATIC_ATTRIBUTE

}  // namespace Attr
