/*
 * Binds a shader variable to one parameter of an effect. Setup reads the parameter's name,
 * semantic and type, and each setter writes its value straight to that parameter index of the
 * stored effect.
 */
#include "render/shaders/d3d9shadervariable.h"

#include "render/device/texture.h"

VANTRIS_IMPLEMENT_CLASS(Direct3D9::D3D9ShaderVariable, "D9VR", Base::ShaderVariableBase)

namespace Direct3D9 {

void D3D9ShaderVariable::Setup(Platform::Effect* effect, int32_t parameter) {
    effect_ = effect;
    parameter_ = parameter;
    const Platform::EffectParameter& desc = effect->GetParameter(parameter);
    // An empty name or semantic becomes a default interned string instead of interned empty text.
    name_ = desc.name.empty() ? InternedString() : InternedString(desc.name.c_str());
    semantic_ = desc.semantic.empty() ? InternedString() : InternedString(desc.semantic.c_str());
    // The variable's type comes from the effect's parameter type; any type not listed here is
    // UnknownType.
    switch (desc.type) {
    case Platform::EffectParamType::Bool: type_ = BoolType; break;
    case Platform::EffectParamType::Int: type_ = IntType; break;
    case Platform::EffectParamType::Float: type_ = FloatType; break;
    case Platform::EffectParamType::Vector: type_ = VectorType; break;
    case Platform::EffectParamType::Matrix: type_ = MatrixType; break;
    case Platform::EffectParamType::Texture: type_ = TextureType; break;
    default: type_ = UnknownType; break;  // cube textures, samplers, strings
    }
}

void D3D9ShaderVariable::SetInt(int32_t value) { effect_->SetInt(parameter_, value); }

void D3D9ShaderVariable::SetFloat(float value) { effect_->SetFloat(parameter_, value); }

void D3D9ShaderVariable::SetVector(const float4& value) {
    // The four components are copied into a plain array in x, y, z, w order for the effect.
    const float v[4] = {value.x(), value.y(), value.z(), value.w()};
    effect_->SetVector(parameter_, v);
}

// The matrix's data pointer is passed straight through, so its element order is the one the effect
// receives.
void D3D9ShaderVariable::SetMatrix(const matrix44& value) { effect_->SetMatrix(parameter_, value.data()); }

void D3D9ShaderVariable::SetBool(bool value) { effect_->SetBool(parameter_, value); }

void D3D9ShaderVariable::SetTexture(const RefPtr<CoreGraphics::Texture>& texture) {
    // A null texture reference passes handle 0.
    effect_->SetTexture(parameter_, texture ? texture->GetGpuTexture() : 0);
}

}  // namespace Direct3D9
