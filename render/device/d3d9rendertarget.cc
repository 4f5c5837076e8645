#include "render/device/d3d9rendertarget.h"

#include "foundation/core/debug.h"
#include "render/device/renderdevice.h"

VANTRIS_IMPLEMENT_CLASS(Direct3D9::D3D9RenderTarget, "D9RT", Base::RenderTargetBase)

namespace Direct3D9 {

void D3D9RenderTarget::Setup() {
    if (!isDefaultRenderTarget_) Error("D3D9RenderTarget::Setup(): only the default render target is supported!");
    const CoreGraphics::RenderDevice* device = CoreGraphics::RenderDevice::Instance();
    width_ = device->GetBackBufferWidth();
    height_ = device->GetBackBufferHeight();
    colorBufferFormat_ = device->GetBackBufferFormat();
    hasDepthStencilBuffer_ = true;
    isValid_ = true;
}

void D3D9RenderTarget::Discard() { isValid_ = false; }

void D3D9RenderTarget::BeginPass() {
    inBeginPass_ = true;
    Platform::GpuDevice* gpu = CoreGraphics::RenderDevice::Instance()->GetGpuDevice();
    gpu->SetViewport(0, 0, width_, height_);
    const float rgba[4] = {clearColor_.x(), clearColor_.y(), clearColor_.z(), clearColor_.w()};
    if (clearFlags_ & (ClearColor | ClearDepth)) gpu->Clear(clearFlags_ & ClearColor, clearFlags_ & ClearDepth, rgba, clearDepth_);
}

void D3D9RenderTarget::EndPass() { inBeginPass_ = false; }

}  // namespace Direct3D9
