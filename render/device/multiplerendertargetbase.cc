/*
 * Groups up to four render targets so that one call starts or ends all their passes. Just before
 * each target's BeginPass, it hands that target its clear colour, and the first target also gets
 * the depth and stencil clear values.
 */
#include "render/device/multiplerendertargetbase.h"

#include "foundation/core/debug.h"

VANTRIS_IMPLEMENT_CLASS(Base::MultipleRenderTargetBase, "MRTB", Core::RefCounted)

namespace Base {

MultipleRenderTargetBase::MultipleRenderTargetBase() {
    for (float4& colour : clearColors_) colour = float4(0.0f, 0.0f, 0.0f, 0.0f);
}

MultipleRenderTargetBase::~MultipleRenderTargetBase() = default;

bool MultipleRenderTargetBase::AddRenderTarget(const RefPtr<CoreGraphics::RenderTarget>& target) {
    if (numRenderTargets_ >= MaxRenderTargets) {
        Warning("MultipleRenderTargetBase::AddRenderTarget(): all %d slots are taken!\n", MaxRenderTargets);
        return false;
    }
    // The index is the slot before the count grows: the third target added gets index 2.
    target->SetMrtIndex(numRenderTargets_);
    renderTargets_[numRenderTargets_++] = target;
    return true;
}

void MultipleRenderTargetBase::BeginPass() {
    // With depth-stencil clearing off, the first target keeps whatever depth and stencil values it
    // had.
    if (numRenderTargets_ > 0 && clearDepthStencil_) {
        renderTargets_[0]->SetClearDepth(clearDepth_);
        renderTargets_[0]->SetClearStencil(clearStencil_);
    }
    for (int32_t i = 0; i < numRenderTargets_; i++) {
        renderTargets_[i]->SetClearColor(clearColors_[i]);
        renderTargets_[i]->BeginPass();
    }
}

void MultipleRenderTargetBase::EndPass() {
    for (int32_t i = 0; i < numRenderTargets_; i++) renderTargets_[i]->EndPass();
}

}  // namespace Base
