// The device level of a shader instance: the instance's own clone of the shader's effect
// and the pass protocol Begin, BeginPass, Commit, EndPass, End.
#pragma once

#include <memory>

#include "platform/display/effect.h"
#include "render/shaders/shaderinstancebase.h"

namespace Direct3D9 {

class D3D9ShaderInstance : public Base::ShaderInstanceBase {
    VANTRIS_DECLARE_CLASS(D3D9ShaderInstance)

    bool Setup(const RefPtr<CoreGraphics::Shader>& shader) override;
    void Cleanup() override;

    /// Answers the number of passes of the active variation.
    uint32_t Begin();
    void BeginPass(uint32_t pass);
    void Commit();
    void EndPass();
    void End();
    void OnLostDevice();
    void OnResetDevice();
    Platform::Effect* GetEffect() const { return effect_.get(); }

protected:
    void OnVariationSelected() override;

private:
    std::unique_ptr<Platform::Effect> effect_;
};

}  // namespace Direct3D9
