// The device level of a render target. The default render target binds the back buffer,
// sets the viewport to it and clears it as its clear flags ask when a pass begins.
#pragma once

#include "render/device/rendertargetbase.h"

namespace Direct3D9 {

class D3D9RenderTarget : public Base::RenderTargetBase {
    VANTRIS_DECLARE_CLASS(D3D9RenderTarget)

    /// Only the default render target exists in this system; another is refused (fatal).
    void Setup();
    void Discard();
    void BeginPass();
    void EndPass();
};

}  // namespace Direct3D9
