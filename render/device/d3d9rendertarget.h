// The device level of a render target. The default render target binds the back buffer;
// any other draws into a framebuffer of its own and resolves it at the end of each pass
// into its resolve texture (shared under its resource id when it has one), and into a
// CPU copy when asked. A pass sets the viewport and clears as the clear flags ask.
#pragma once

#include "render/device/rendertargetbase.h"

namespace Direct3D9 {

class D3D9RenderTarget : public Base::RenderTargetBase {
    VANTRIS_DECLARE_CLASS(D3D9RenderTarget)

    D3D9RenderTarget() : framebuffer_(0) {}
    ~D3D9RenderTarget() override;

    void Setup();
    void Discard();
    void BeginPass();
    void EndPass();

private:
    uint32_t framebuffer_;
};

}  // namespace Direct3D9
