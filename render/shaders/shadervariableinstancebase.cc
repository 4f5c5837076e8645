/*
 * Sets a variable instance up for one variable and gives its value the matching Variant type with
 * a zero, false or empty start value.
 */
#include "render/shaders/shadervariableinstancebase.h"

#include "foundation/core/debug.h"
#include "render/shaders/shadervariable.h"

VANTRIS_IMPLEMENT_CLASS(Base::ShaderVariableInstanceBase, "SVIB", Core::RefCounted)

namespace Base {

void ShaderVariableInstanceBase::Setup(const RefPtr<CoreGraphics::ShaderVariable>& variable) {
    // Prepare runs before the variable is stored, so a variable of UnknownType stops with a fatal
    // error before the instance keeps it.
    Prepare(variable->GetType());
    variable_ = variable;
}

void ShaderVariableInstanceBase::Prepare(ShaderVariableBase::Type type) {
    switch (type) {
    // Each value starts at zero, false or a default matrix, so an Apply before any assignment
    // writes that value.
    case ShaderVariableBase::IntType: value_ = Variant(int32_t(0)); break;
    case ShaderVariableBase::FloatType: value_ = Variant(0.0f); break;
    case ShaderVariableBase::VectorType: value_ = Variant(float4(0, 0, 0, 0)); break;
    case ShaderVariableBase::MatrixType: value_ = Variant(matrix44()); break;
    case ShaderVariableBase::BoolType: value_ = Variant(false); break;
    // A texture starts as a null object, which Apply skips until a texture is assigned.
    case ShaderVariableBase::TextureType: value_ = Variant(static_cast<Core::RefCounted*>(nullptr)); break;
    default: Error("ShaderVariableInstanceBase::Prepare(): Invalid ShaderVariable::Type in switch!\n");
    }
}

}  // namespace Base
