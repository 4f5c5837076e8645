// The device level of the render device: the GPU device on the main window's context,
// the back buffer and its present parameters, frames, passes, draws, present with a wait
// for the GPU, recovery from a lost device, and screenshots. OpenGL has no device loss:
// the lost and reset sequences run where a Direct3D 9 device would be lost (a change
// between full screen and window) and when a test forces a device state.
#pragma once

#include <memory>
#include <vector>

#include "io/stream.h"
#include "platform/display/gpudevice.h"
#include "render/device/imagefileformat.h"
#include "render/device/renderdevicebase.h"

namespace Direct3D9 {

class D3D9RenderDevice : public Base::RenderDeviceBase {
    VANTRIS_DECLARE_CLASS(D3D9RenderDevice)
    VANTRIS_DECLARE_SINGLETON(D3D9RenderDevice)

public:

    /// What the device's cooperative-level test answers.
    enum DeviceState { DeviceOk = 0, DeviceLost = 1, DeviceNotReset = 2 };

    D3D9RenderDevice();
    ~D3D9RenderDevice() override;

    bool Open();
    void Close();
    /// False: skip the frame (nothing drawn, no EndFrame, no Present).
    bool BeginFrame();
    void BeginPass(const RefPtr<CoreGraphics::RenderTarget>& renderTarget,
                   const RefPtr<CoreGraphics::ShaderInstance>& shaderInstance);
    void SetStreamSource(int32_t streamIndex, const RefPtr<CoreGraphics::VertexBuffer>& vertexBuffer,
                         int32_t offsetVertexIndex);
    void SetVertexLayout(const RefPtr<CoreGraphics::VertexLayout>& vertexLayout);
    void SetPrimitiveGroup(const CoreGraphics::PrimitiveGroup& group) { primitiveGroup_ = group; }
    void Draw();
    void EndPass();
    void EndFrame();
    void Present();
    /// Presents a frame that drew nothing because the back buffer already holds it: the
    /// window still shows the last presented frame, so nothing is copied or swapped, unless
    /// the window's drawable changed size or the window asked to be drawn again since.
    void PresentUnchanged();
    /// Frames handed to the window (copied and swapped) since the device opened.
    int32_t GetWindowPresentCount() const { return windowPresents_; }
    /// Writes the back buffer into the stream as an image file of the format.
    void SaveScreenshot(CoreGraphics::ImageFileFormat::Code format, const RefPtr<IO::Stream>& stream);

    bool CheckDeviceState();
    void OnLostDevice();
    void ResetDevice();
    /// Test hook: what the cooperative-level test answers from now on (a reset makes the
    /// device OK again).
    void SetSimulatedDeviceState(DeviceState state) { deviceState_ = state; }

    Platform::GpuDevice* GetGpuDevice() const { return gpu_.get(); }
    int32_t GetBackBufferWidth() const { return backBufferWidth_; }
    int32_t GetBackBufferHeight() const { return backBufferHeight_; }
    CoreGraphics::PixelFormat::Code GetBackBufferFormat() const { return backBufferFormat_; }
    int32_t GetBackBufferCount() const { return backBufferCount_; }
    bool IsVerticalSync() const { return presentInterval_ == 0; }
    /// Binds made by SetStreamSource since the device opened (redundant ones are filtered).
    int32_t GetStreamBindCount() const { return streamBindCount_; }
    int32_t GetPresentCount() const { return gpuSyncQueryIndex_; }

private:
    bool CreateDevice();
    void SetupBackBuffer();
    void SetupPresentParams();
    void SetupRenderStates();
    void SetupDefaultRenderTarget();
    void UnbindAll();

    std::unique_ptr<Platform::GpuDevice> gpu_;
    int32_t adapter_;
    int32_t backBufferWidth_;
    int32_t backBufferHeight_;
    CoreGraphics::PixelFormat::Code backBufferFormat_;
    int32_t backBufferCount_;
    uint32_t presentInterval_;
    uint32_t behaviourFlags_;
    DeviceState deviceState_;
    int32_t gpuSyncQueryIndex_;
    // What the window got last: the drawable's size and the display's repaint requests
    // then; `windowCurrent_` is false until a frame reaches it and after a reset.
    int32_t windowPresents_ = 0;
    int32_t presentedWidth_ = 0;
    int32_t presentedHeight_ = 0;
    int32_t presentedRepaints_ = 0;
    bool windowCurrent_ = false;
    int32_t streamBindCount_;
    std::vector<uint8_t> screenshotPixels_;
};

}  // namespace Direct3D9
