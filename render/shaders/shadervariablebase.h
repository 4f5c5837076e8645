// The platform-neutral level of a shader variable: one parameter of a shader instance's
// effect, with its name, semantic and value type.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "foundation/math/float4.h"
#include "foundation/math/matrix44.h"
#include "foundation/util/internedstring.h"

namespace CoreGraphics {
class Texture;
class ShaderVariableInstance;
}  // namespace CoreGraphics

namespace Base {

class ShaderVariableBase : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(ShaderVariableBase)

    enum Type { UnknownType = 0, IntType = 1, FloatType = 2, VectorType = 3, MatrixType = 4, BoolType = 5, TextureType = 6 };

    ShaderVariableBase() : type_(UnknownType) {}

    /// The type's name; another code is a fatal error.
    static String TypeToString(Type type);
    Type GetType() const { return type_; }
    const InternedString& GetName() const { return name_; }
    const InternedString& GetSemantic() const { return semantic_; }

    // Setters of this level do nothing; the device level writes into the effect.
    void SetInt(int32_t) {}
    void SetFloat(float) {}
    void SetVector(const float4&) {}
    void SetMatrix(const matrix44&) {}
    void SetBool(bool) {}
    void SetIntArray(const int32_t*, int32_t) {}
    void SetFloatArray(const float*, int32_t) {}
    void SetVectorArray(const float4*, int32_t) {}
    void SetMatrixArray(const matrix44*, int32_t) {}
    void SetBoolArray(const bool*, int32_t) {}

protected:
    Type type_;
    InternedString name_;
    InternedString semantic_;
};

}  // namespace Base
