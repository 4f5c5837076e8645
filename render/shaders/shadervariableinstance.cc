/*
 * Writes an instance's stored value into its shader variable through the setter for the value's
 * type.
 */
#include "render/shaders/shadervariableinstance.h"

#include "foundation/core/debug.h"
#include "render/device/texture.h"
#include "render/shaders/shadervariable.h"

VANTRIS_IMPLEMENT_CLASS(CoreGraphics::ShaderVariableInstance, "SDVI", Base::ShaderVariableInstanceBase)

namespace CoreGraphics {

void ShaderVariableInstance::Apply() {
    // The switch follows the Variant's current type, not the variable's declared type, so a value
    // later set to another type calls that type's setter.
    switch (value_.GetType()) {
    case Variant::Int: variable_->SetInt(value_.GetInt()); break;
    case Variant::Float: variable_->SetFloat(value_.GetFloat()); break;
    case Variant::Bool: variable_->SetBool(value_.GetBool()); break;
    case Variant::Float4: variable_->SetVector(value_.GetFloat4()); break;
    case Variant::Matrix44: variable_->SetMatrix(value_.GetMatrix44()); break;
    case Variant::Object:
        // Prepare gives a texture value a null object, so until a texture is assigned this case
        // binds nothing.
        if (value_.GetObject()) variable_->SetTexture(static_cast<Texture*>(value_.GetObject()));
        break;
    default: Error("ShaderVariable::Apply(): invalid data type for scalar!");
    }
}

}  // namespace CoreGraphics
