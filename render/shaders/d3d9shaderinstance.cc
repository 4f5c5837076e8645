/*
 * Gives each shader instance its own clone of the shader's effect. Every effect parameter is
 * wrapped in a shader variable indexed by name and by semantic, and every technique in a variation
 * keyed by its feature mask. Selecting a variation sets its technique on the clone; drawing then
 * goes Begin, BeginPass, Commit, EndPass, End on that same clone.
 */
#include "render/shaders/d3d9shaderinstance.h"

#include "render/device/renderdevice.h"
#include "render/shaders/shader.h"

VANTRIS_IMPLEMENT_CLASS(Direct3D9::D3D9ShaderInstance, "D9SI", Base::ShaderInstanceBase)

namespace Direct3D9 {

bool D3D9ShaderInstance::Setup(const RefPtr<CoreGraphics::Shader>& shader) {
    Base::ShaderInstanceBase::Setup(shader);
    // Variables and variations created below point at this clone without owning it, so it must
    // outlive them.
    effect_ = shader->GetEffect()->Clone();
    for (int32_t i = 0; i < effect_->GetParameterCount(); i++) {
        RefPtr<CoreGraphics::ShaderVariable> variable = CoreGraphics::ShaderVariable::Create();
        variable->Setup(effect_.get(), i);
        variables_.Append(variable);
        variablesByName_.Add(variable->GetName(), variable);
        variablesBySemantic_.Add(variable->GetSemantic(), variable);
    }
    for (int32_t i = 0; i < effect_->GetTechniqueCount(); i++) {
        RefPtr<CoreGraphics::ShaderVariation> variation = CoreGraphics::ShaderVariation::Create();
        variation->Setup(effect_.get(), i);
        variations_.Add(variation->GetFeatureMask(), variation);
    }
    // With no techniques setup fails; otherwise the variation at index 0 of the mask-keyed table
    // is selected first.
    if (variations_.Size() == 0) return false;
    return SelectVariation(variations_.KeyAtIndex(0));
}

void D3D9ShaderInstance::Cleanup() {
    effect_.reset();
    Base::ShaderInstanceBase::Cleanup();
}

void D3D9ShaderInstance::OnVariationSelected() {
    // Setup creates the clone before selecting, so the technique reaches it on the first selection
    // too.
    if (effect_) effect_->SetTechnique(activeVariation_->GetTechniqueHandle());
}

uint32_t D3D9ShaderInstance::Begin() {
    inBegin_ = true;
    // Without an effect zero passes are reported, so a pass loop runs no times.
    return effect_ ? effect_->Begin() : 0;
}

void D3D9ShaderInstance::BeginPass(uint32_t pass) {
    inPass_ = true;
    // Starting a pass needs the render device's GPU device; without one only the flag changes.
    if (effect_ && CoreGraphics::RenderDevice::HasInstance())
        effect_->BeginPass(*CoreGraphics::RenderDevice::Instance()->GetGpuDevice(), pass);
}

void D3D9ShaderInstance::Commit() {
    if (effect_ && CoreGraphics::RenderDevice::HasInstance())
        effect_->CommitChanges(*CoreGraphics::RenderDevice::Instance()->GetGpuDevice());
}

void D3D9ShaderInstance::EndPass() {
    inPass_ = false;
    if (effect_) effect_->EndPass();
}

void D3D9ShaderInstance::End() {
    inBegin_ = false;
    if (effect_) effect_->End();
}

void D3D9ShaderInstance::OnLostDevice() {
    if (effect_) effect_->OnLostDevice();
}

void D3D9ShaderInstance::OnResetDevice() {
    if (effect_) effect_->OnResetDevice();
}

}  // namespace Direct3D9
