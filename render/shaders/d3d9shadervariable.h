// The device level of a shader variable: the effect clone and the parameter it writes.
#pragma once

#include "platform/display/effect.h"
#include "render/shaders/shadervariablebase.h"

namespace Direct3D9 {

class D3D9ShaderVariable : public Base::ShaderVariableBase {
    VANTRIS_DECLARE_CLASS(D3D9ShaderVariable)

    D3D9ShaderVariable() : effect_(nullptr), parameter_(-1) {}

    /// Reads the parameter's name, semantic and type.
    void Setup(Platform::Effect* effect, int32_t parameter);
    void SetInt(int32_t value);
    void SetFloat(float value);
    void SetVector(const float4& value);
    void SetMatrix(const matrix44& value);
    void SetBool(bool value);
    /// An empty reference unbinds the texture.
    void SetTexture(const RefPtr<CoreGraphics::Texture>& texture);
    int32_t GetParameterHandle() const { return parameter_; }

private:
    Platform::Effect* effect_;  // the instance's clone, held without a reference
    int32_t parameter_;
};

}  // namespace Direct3D9
