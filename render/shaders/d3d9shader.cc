/*
 * Owns a shader's parsed effect and passes device loss and reset on to it and then to each of the
 * shader's instances, which hold clones of it.
 */
#include "render/shaders/d3d9shader.h"

#include "render/shaders/shaderinstance.h"

VANTRIS_IMPLEMENT_CLASS(Direct3D9::D3D9Shader, "D9SD", Base::ShaderBase)

namespace Direct3D9 {

D3D9Shader::~D3D9Shader() {
    if (GetState() == Loaded) Unload();
}

void D3D9Shader::Unload() {
    effect_.reset();
    Base::ShaderBase::Unload();
}

void D3D9Shader::OnLostDevice() {
    // A shader without an effect has nothing to release or restore, so its instances are not
    // notified either.
    if (!effect_) return;
    effect_->OnLostDevice();
    for (int32_t i = 0; i < instances_.Size(); i++) instances_[i]->OnLostDevice();
}

void D3D9Shader::OnResetDevice() {
    if (!effect_) return;
    effect_->OnResetDevice();
    for (int32_t i = 0; i < instances_.Size(); i++) instances_[i]->OnResetDevice();
}

}  // namespace Direct3D9
