/*
 * Drives one GPU device for the main window through a frame cycle. Open creates the device and
 * then the default render target, and BeginFrame checks the device state. BeginPass binds a shader
 * instance and a render target, SetStreamSource, SetVertexLayout and Draw issue geometry, and
 * EndPass and EndFrame drop bindings. Present copies the back buffer to the window and waits for
 * the GPU. Stream buffers, offsets and the vertex layout are cached, so binding the same objects
 * again sends nothing to the GPU until EndFrame or UnbindAll clears the cache. A DeviceNotReset
 * state runs OnLostDevice and then ResetDevice, which rebuild everything tied to the back buffer
 * size and notify the render extension and the event handlers.
 */
#include "render/device/d3d9renderdevice.h"

#include "foundation/core/debug.h"
#include "platform/display/imagecodec.h"
#include "render/device/d3d9types.h"
#include "render/display/displaydevice.h"
#include "render/display/renderextension.h"
#include "render/shaders/shaderinstance.h"
#include "render/shaders/textrenderer.h"

VANTRIS_IMPLEMENT_CLASS(Direct3D9::D3D9RenderDevice, "D9RD", Base::RenderDeviceBase)
VANTRIS_IMPLEMENT_SINGLETON(Direct3D9::D3D9RenderDevice)

namespace Direct3D9 {

using CoreGraphics::PixelFormat;

// Width, height and format stay at 1024 by 768 X8R8G8B8 only until SetupBackBuffer reads them from
// the display. backBufferCount_ stays 0 in full screen, because SetupBackBuffer sets it only when
// windowed.
D3D9RenderDevice::D3D9RenderDevice()
    : adapter_(0), backBufferWidth_(1024), backBufferHeight_(768), backBufferFormat_(PixelFormat::X8R8G8B8),
      backBufferCount_(0), presentInterval_(0), behaviourFlags_(0), deviceState_(DeviceOk), gpuSyncQueryIndex_(0),
      streamBindCount_(0) {
    VANTRIS_CONSTRUCT_SINGLETON
}

D3D9RenderDevice::~D3D9RenderDevice() {
    // Close runs only on an open device, so a device that never opened leaves the window system's
    // GPU context alone.
    if (isOpen_) Close();
    VANTRIS_DESTRUCT_SINGLETON
}

bool D3D9RenderDevice::Open() {
    // isOpen_ and the DeviceOpen event come only after CreateDevice. The default render target
    // comes last because its Setup reads the back buffer size and format from this device.
    if (!CreateDevice()) return false;
    isOpen_ = true;
    NotifyEventHandlers(CoreGraphics::RenderEvent(CoreGraphics::RenderEvent::DeviceOpen));
    SetupDefaultRenderTarget();
    return true;
}

// The steps depend on each other in order. SetupBackBuffer fills the size and format, and
// SetupPresentParams picks the interval whose test `presentInterval_ == 0` decides vertical sync
// for the new context. The GPU device then sizes its back buffer from those members. Without a GPU
// a null device is used, so the rest runs the same way. Failures go to Error, and the method
// itself always returns true.
bool D3D9RenderDevice::CreateDevice() {
    CoreGraphics::DisplayDevice* display = CoreGraphics::DisplayDevice::Instance();
    adapter_ = display->GetAdapter();
    if (!display->AdapterExists(adapter_)) Error("Video adapter error!");
    SetupBackBuffer();
    behaviourFlags_ = 0x24;  // software vertex processing, multithreaded
    SetupPresentParams();
    Platform::WindowSystem* system = display->GetWindowSystem();
    if (system->HasGpu()) {
        if (!system->CreateGpuContext(presentInterval_ == 0))
            Error("Failed to create Direct3D device object: %s!\n", "D3DERR_NOTAVAILABLE");
        gpu_ = Platform::CreateGlGpuDevice();
    } else {
        gpu_ = Platform::CreateNullGpuDevice();
    }
    if (!gpu_->Open() || !gpu_->SetupBackBuffer(backBufferWidth_, backBufferHeight_))
        Error("Failed to create Direct3D device object: %s!\n", "D3DERR_NOTAVAILABLE");
    Print("Render device: %s\n", gpu_->GetRendererName().c_str());
    SetupRenderStates();
    deviceState_ = DeviceOk;
    return true;
}

void D3D9RenderDevice::SetupBackBuffer() {
    CoreGraphics::DisplayDevice* display = CoreGraphics::DisplayDevice::Instance();
    // Always windowed: full screen is a window that covers the monitor.
    if (!display->IsFullscreen()) backBufferCount_ = 1;
    backBufferFormat_ = display->GetCurrentAdapterDisplayMode(adapter_).GetPixelFormat();
    Print("\nCreated backbuffer format: %d\n", int(D3D9Types::AsD3D9PixelFormat(backBufferFormat_)));
    // Writes width and height straight into the members, which the GPU back buffer, the viewport
    // and the default render target all read afterwards.
    display->GetBackBufferSize(backBufferWidth_, backBufferHeight_);
}

void D3D9RenderDevice::SetupPresentParams() {
    // Zero means vertical sync: IsVerticalSync tests for it, and CreateDevice passes
    // `presentInterval_ == 0` when creating the context.
    presentInterval_ = CoreGraphics::DisplayDevice::Instance()->IsVerticalSyncEnabled() ? 0 : 0x80000000u;
}

void D3D9RenderDevice::SetupRenderStates() {
    Print("Present params width: %d, height: %d\n", int(backBufferWidth_), int(backBufferHeight_));
    // The viewport covers the whole back buffer. ResetDevice calls this again after a resize, so
    // the viewport follows the new size.
    gpu_->SetViewport(0, 0, backBufferWidth_, backBufferHeight_);
    gpu_->SetBlendState(Platform::BlendState());
}

void D3D9RenderDevice::SetupDefaultRenderTarget() {
    // A surviving default target is kept. OnLostDevice and Close set it to null, so the next call
    // builds one at the current back buffer size.
    if (defaultRenderTarget_) return;
    defaultRenderTarget_ = CoreGraphics::RenderTarget::Create();
    defaultRenderTarget_->SetDefaultRenderTarget(true);
    defaultRenderTarget_->Setup();
}

void D3D9RenderDevice::Close() {
    // The target is discarded and DeviceClose is sent while gpu_ still exists, so both can still
    // reach the GPU device. The window system's context is destroyed last.
    if (defaultRenderTarget_ && defaultRenderTarget_->IsValid()) defaultRenderTarget_->Discard();
    defaultRenderTarget_ = nullptr;
    NotifyEventHandlers(CoreGraphics::RenderEvent(CoreGraphics::RenderEvent::DeviceClose));
    isOpen_ = false;
    if (gpu_) {
        UnbindAll();
        gpu_->Close();
        gpu_.reset();
    }
    CoreGraphics::DisplayDevice* display = CoreGraphics::DisplayDevice::Instance();
    if (display) display->GetWindowSystem()->DestroyGpuContext();
}

bool D3D9RenderDevice::BeginFrame() {
    inBeginFrame_ = true;
    // A failed check clears the frame flag again, so a skipped frame leaves no frame open.
    if (!CheckDeviceState()) {
        inBeginFrame_ = false;
        return false;
    }
    return true;
}

bool D3D9RenderDevice::CheckDeviceState() {
    // DeviceNotReset runs the lost and reset sequences, which leave the state DeviceOk, but this
    // frame is still skipped and the next BeginFrame draws. DeviceLost skips every frame, since
    // nothing here changes that state.
    switch (deviceState_) {
    case DeviceOk: return true;
    case DeviceNotReset:
        OnLostDevice();
        ResetDevice();
        return false;
    default: return false;
    }
}

void D3D9RenderDevice::OnLostDevice() {
    // With this flag false, the next PresentUnchanged does a full copy and swap instead of
    // skipping.
    windowCurrent_ = false;
    NotifyEventHandlers(CoreGraphics::RenderEvent(CoreGraphics::RenderEvent::DeviceLost));
    if (Graphics::RenderExtension* extension = Graphics::GetActiveRenderExtension()) extension->OnLostDevice();
    CoreGraphics::TextRenderer* text = CoreGraphics::TextRenderer::Instance();
    // The text renderer closed here is reopened in ResetDevice.
    if (text && text->IsOpen()) text->Close();
    SetupBackBuffer();
    UnbindAll();
    // The pass target is dropped without its EndPass, so no resolve happens for an interrupted
    // pass.
    if (defaultRenderTarget_) defaultRenderTarget_->Discard();
    defaultRenderTarget_ = nullptr;
    passRenderTarget_ = nullptr;
}

void D3D9RenderDevice::ResetDevice() {
    // The window placement is restored before the size is re-read. Then the GPU back buffer is
    // resized, the state set OK, the viewport reset and the default target rebuilt at the new
    // size. The extension and handlers are told last, when all of it is usable again.
    CoreGraphics::DisplayDevice::Instance()->RestoreFullscreenPlacement();
    SetupBackBuffer();
    CoreGraphics::TextRenderer* text = CoreGraphics::TextRenderer::Instance();
    if (text) text->Open();
    if (!gpu_->SetupBackBuffer(backBufferWidth_, backBufferHeight_))
        Error("Failed to reset Direct3D device object: %s!\n", "D3DERR_INVALIDCALL");
    deviceState_ = DeviceOk;
    SetupRenderStates();
    SetupDefaultRenderTarget();
    if (Graphics::RenderExtension* extension = Graphics::GetActiveRenderExtension()) extension->OnResetDevice();
    NotifyEventHandlers(CoreGraphics::RenderEvent(CoreGraphics::RenderEvent::DeviceRestored));
}

void D3D9RenderDevice::BeginPass(const RefPtr<CoreGraphics::RenderTarget>& renderTarget,
                                 const RefPtr<CoreGraphics::ShaderInstance>& shaderInstance) {
    inBeginPass_ = true;
    passShaderInstance_ = shaderInstance;
    // Only pass 0 of the shader instance is used. It is committed before the render target binds
    // its framebuffer and clears.
    if (passShaderInstance_) {
        passShaderInstance_->Begin();
        passShaderInstance_->BeginPass(0);
        passShaderInstance_->Commit();
    }
    passRenderTarget_ = renderTarget;
    if (passRenderTarget_) passRenderTarget_->BeginPass();
}

void D3D9RenderDevice::SetStreamSource(int32_t streamIndex, const RefPtr<CoreGraphics::VertexBuffer>& vertexBuffer,
                                       int32_t offsetVertexIndex) {
    // Only streams 0 and 1 exist; any other index is ignored.
    if (streamIndex < 0 || streamIndex > 1) return;
    // A bind reaches the GPU only when the buffer or offset differs from the cached one, and only
    // these binds count in streamBindCount_. The offset is in bytes: vertex 10 with a 32-byte
    // layout gives 320. A null buffer binds 0 with stride 0.
    if (vertexBuffer != streamVertexBuffers_[streamIndex] || offsetVertexIndex != streamVertexOffsets_[streamIndex]) {
        const int32_t stride = vertexBuffer ? vertexBuffer->GetVertexLayout()->GetVertexByteSize() : 0;
        gpu_->SetStreamSource(streamIndex, vertexBuffer ? vertexBuffer->GetGpuBuffer() : 0,
                              size_t(offsetVertexIndex) * size_t(stride), stride);
        streamBindCount_++;
    }
    streamVertexBuffers_[streamIndex] = vertexBuffer;
    streamVertexOffsets_[streamIndex] = offsetVertexIndex;
}

void D3D9RenderDevice::SetVertexLayout(const RefPtr<CoreGraphics::VertexLayout>& vertexLayout) {
    // The same layout as last time sends nothing. EndFrame clears the cache, so the first layout
    // of each frame is always sent.
    if (vertexLayout == vertexLayout_) return;
    const auto& attributes = vertexLayout->GetAttributes();
    gpu_->SetVertexLayout(attributes.data(), int32_t(attributes.size()));
    vertexLayout_ = vertexLayout;
}

void D3D9RenderDevice::Draw() {
    // Quad lists bypass the table and always draw the vertex count.
    if (primitiveGroup_.GetPrimitiveTopology() == CoreGraphics::PrimitiveTopology::QuadList) {
        gpu_->Draw(Platform::Topology::Quads, primitiveGroup_.GetBaseVertex(), primitiveGroup_.GetNumVertices());
        return;
    }
    const int32_t type = D3D9Types::AsDirect3DPrimitiveType(primitiveGroup_.GetPrimitiveTopology());
    // The table is indexed by the value AsDirect3DPrimitiveType returns; entries 0 and 4 both give
    // triangles.
    static const Platform::Topology kTopologies[] = {Platform::Topology::Triangles, Platform::Topology::Points,
                                                     Platform::Topology::Lines, Platform::Topology::LineStrip,
                                                     Platform::Topology::Triangles, Platform::Topology::TriangleStrip};
    // Indices win when there are any: a group with 0 indices and 6 vertices draws 6, and one with
    // 12 indices draws 12, both from the base vertex.
    const int32_t count = primitiveGroup_.GetNumIndices() > 0 ? primitiveGroup_.GetNumIndices()
                                                              : primitiveGroup_.GetNumVertices();
    gpu_->Draw(kTopologies[type], primitiveGroup_.GetBaseVertex(), count);
}

void D3D9RenderDevice::UnbindAll() {
    if (!gpu_) return;
    gpu_->UseProgram(0);
    // Clears texture units 0 to 7 and both streams. The cached stream buffers become null so the
    // next SetStreamSource rebinds, while the cached offsets keep their old values.
    for (int32_t unit = 0; unit < 8; unit++) gpu_->BindTexture(unit, 0);
    for (int32_t stream = 0; stream < 2; stream++) {
        gpu_->SetStreamSource(stream, 0, 0, 0);
        streamVertexBuffers_[stream] = nullptr;
    }
}

void D3D9RenderDevice::EndPass() {
    // Bindings are cleared before the render target's EndPass resolves its framebuffer; the shader
    // instance ends after that.
    UnbindAll();
    if (passRenderTarget_) {
        passRenderTarget_->EndPass();
        passRenderTarget_ = nullptr;
    }
    if (passShaderInstance_) {
        passShaderInstance_->EndPass();
        passShaderInstance_->End();
        passShaderInstance_ = nullptr;
    }
    inBeginPass_ = false;
}

void D3D9RenderDevice::EndFrame() {
    inBeginFrame_ = false;
    // Forgets the cached stream buffers and layout without touching the GPU, so the next frame's
    // first binds are always sent.
    streamVertexBuffers_[0] = nullptr;
    streamVertexBuffers_[1] = nullptr;
    vertexLayout_ = nullptr;
}

void D3D9RenderDevice::Present() {
    // Presents nothing, and doesn't wait or count, unless the device is OK.
    if (deviceState_ != DeviceOk) return;
    CoreGraphics::DisplayDevice* display = CoreGraphics::DisplayDevice::Instance();
    // With a window, the back buffer is copied at the drawable's current size and swapped. That
    // size and the repaint count are recorded for PresentUnchanged to compare against.
    if (display && display->GetHwnd()) {
        Platform::WindowSystem* system = display->GetWindowSystem();
        int32_t w = 0, h = 0;
        system->GetDrawableSize(w, h);
        gpu_->CopyBackBufferToWindow(w, h);
        system->SwapBuffers();
        windowPresents_++;
        presentedWidth_ = w;
        presentedHeight_ = h;
        presentedRepaints_ = display->GetRepaintRequestCount();
        windowCurrent_ = true;
    }
    // The CPU waits until the GPU has finished the frame: no frame is queued ahead.
    gpu_->Finish();
    // Counts every present, with or without a window. PresentUnchanged counts its skipped ones
    // here too.
    gpuSyncQueryIndex_++;
}

void D3D9RenderDevice::PresentUnchanged() {
    if (deviceState_ != DeviceOk) return;
    CoreGraphics::DisplayDevice* display = CoreGraphics::DisplayDevice::Instance();
    // A full present happens unless the window already holds a frame, no repaint was requested
    // since, and the drawable kept its size. For example, a drawable going from 800x600 to
    // 1024x768 forces Present.
    if (windowCurrent_ && display && display->GetHwnd() &&
        display->GetRepaintRequestCount() == presentedRepaints_) {
        int32_t w = 0, h = 0;
        display->GetWindowSystem()->GetDrawableSize(w, h);
        if (w == presentedWidth_ && h == presentedHeight_) {
            // The skip still counts in GetPresentCount but not in GetWindowPresentCount.
            gpuSyncQueryIndex_++;
            return;
        }
    }
    Present();
}

void D3D9RenderDevice::SaveScreenshot(CoreGraphics::ImageFileFormat::Code format, const RefPtr<IO::Stream>& stream) {
    D3D9Types::AsD3DXImageFileFormat(format);  // a code outside 0 to 3 is fatal
    // Four bytes per pixel, so a 1024x768 back buffer needs 3,145,728 bytes. The member buffer is
    // reused across screenshots.
    screenshotPixels_.resize(size_t(backBufferWidth_) * size_t(backBufferHeight_) * 4);
    // A failed read, encode or stream open ends the call quietly, and no bytes are written.
    if (!gpu_->ReadPixels(backBufferWidth_, backBufferHeight_, screenshotPixels_.data())) return;
    // The back buffer has no alpha of its own.
    for (size_t i = 3; i < screenshotPixels_.size(); i += 4) screenshotPixels_[i] = 255;
    std::vector<uint8_t> file;
    if (!Platform::EncodeImage(Platform::ImageFileKind(format), backBufferWidth_, backBufferHeight_,
                               screenshotPixels_.data(), file))
        return;
    stream->SetAccessMode(IO::Stream::WriteAccess);
    if (!stream->Open()) return;
    stream->Write(file.data(), IO::Stream::Size(file.size()));
    stream->Close();
    // The media type is set after the stream has been written and closed.
    stream->SetMediaType(CoreGraphics::ImageFileFormat::ToMediaType(format));
}

}  // namespace Direct3D9
