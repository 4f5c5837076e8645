/*
 * Turns variable type codes into their names.
 */
#include "render/shaders/shadervariablebase.h"

#include "foundation/core/debug.h"

VANTRIS_IMPLEMENT_CLASS(Base::ShaderVariableBase, "SVRB", Core::RefCounted)

namespace Base {

String ShaderVariableBase::TypeToString(Type type) {
    static const char* const kNames[] = {"unknown", "int", "float", "vector", "matrix", "bool", "texture"};
    // The table is indexed by the code, so the check keeps it in range; MatrixType, code 4, gives
    // "matrix".
    if (type < UnknownType || type > TextureType) Error("ShaderVariableBase::TypeToString(): invalid type code!");
    return kNames[type];
}

}  // namespace Base
