// Attr::ValueType: the value type of an attribute. The numbers are those of
// Variant::Type 0 to 8, so a definition's default Variant carries its type directly.
#pragma once

#include <cstdint>

namespace Attr {

enum ValueType : int32_t {
    VoidType = 0,
    IntType = 1,
    FloatType = 2,
    BoolType = 3,
    Float4Type = 4,
    StringType = 5,
    Matrix44Type = 6,
    BlobType = 7,
    GuidType = 8,
};

}  // namespace Attr
