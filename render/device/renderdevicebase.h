// The platform-neutral level of the render device: the pass, stream and event state that
// is bound while a frame is drawn.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "foundation/core/singleton.h"
#include "foundation/util/array.h"
#include "render/device/primitivegroup.h"
#include "render/device/rendereventhandler.h"
#include "render/device/rendertarget.h"
#include "render/device/vertexbuffer.h"
#include "render/device/vertexlayout.h"

namespace CoreGraphics {
// Only named through a RefPtr here; renderdevicebase.cc includes its full header.
class ShaderInstance;
}

namespace Base {

// Singleton base of the render device: holds the event handler list, the default render target and
// the stream, layout, primitive and pass bindings that subclasses fill while drawing.
class RenderDeviceBase : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(RenderDeviceBase)
    VANTRIS_DECLARE_SINGLETON(RenderDeviceBase)

public:

    RenderDeviceBase();
    ~RenderDeviceBase() override;

    bool IsOpen() const { return isOpen_; }
    void AttachEventHandler(const RefPtr<CoreGraphics::RenderEventHandler>& handler);
    void RemoveEventHandler(const RefPtr<CoreGraphics::RenderEventHandler>& handler);
    bool NotifyEventHandlers(const CoreGraphics::RenderEvent& event);

    const RefPtr<CoreGraphics::RenderTarget>& GetDefaultRenderTarget() const { return defaultRenderTarget_; }
    void SetDefaultRenderTarget(const RefPtr<CoreGraphics::RenderTarget>& rt) { defaultRenderTarget_ = rt; }
    const CoreGraphics::PrimitiveGroup& GetPrimitiveGroup() const { return primitiveGroup_; }
    bool IsInBeginFrame() const { return inBeginFrame_; }
    bool IsInBeginPass() const { return inBeginPass_; }

protected:
    Array<RefPtr<CoreGraphics::RenderEventHandler>> eventHandlers_;
    RefPtr<CoreGraphics::RenderTarget> defaultRenderTarget_;
    // Two vertex stream slots, each paired with the offset of the same index in
    // streamVertexOffsets_, which the constructor sets to 0.
    RefPtr<CoreGraphics::VertexBuffer> streamVertexBuffers_[2];
    int32_t streamVertexOffsets_[2];
    RefPtr<CoreGraphics::VertexLayout> vertexLayout_;
    CoreGraphics::PrimitiveGroup primitiveGroup_;
    RefPtr<CoreGraphics::RenderTarget> passRenderTarget_;
    RefPtr<CoreGraphics::ShaderInstance> passShaderInstance_;
    bool isOpen_;
    // True only while NotifyEventHandlers runs its loop.
    bool inNotifyEventHandlers_;
    // The frame and pass flags start false; this class never sets them and only reports them
    // through IsInBeginFrame and IsInBeginPass.
    bool inBeginFrame_;
    bool inBeginPass_;
};

}  // namespace Base
