// The device level of a shader: the loaded effect that instances clone.
#pragma once

#include <memory>

#include "platform/display/effect.h"
#include "render/shaders/shaderbase.h"

namespace Direct3D9 {

class D3D9Shader : public Base::ShaderBase {
    VANTRIS_DECLARE_CLASS(D3D9Shader)

    ~D3D9Shader() override;
    void SetEffect(std::unique_ptr<Platform::Effect> effect) { effect_ = std::move(effect); }
    Platform::Effect* GetEffect() const { return effect_.get(); }
    void Unload() override;
    void OnLostDevice();
    void OnResetDevice();

private:
    std::unique_ptr<Platform::Effect> effect_;
};

}  // namespace Direct3D9
