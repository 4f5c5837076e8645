// The render-side servers built above this library (UI renderer, fonts, particles, video)
// join the graphics handler through this interface: the library that provides them
// registers a factory at start-up, and the handler calls it at the fixed points of its
// open, set-up, frame, device-loss and shutdown sequences. Without one, the handler runs
// the render side alone (the frame is cleared and presented).
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/core/ptr.h"
#include "foundation/messaging/message.h"

namespace Resources {
class ResourceManager;
}

namespace Graphics {

class RenderExtension {
public:
    virtual ~RenderExtension() = default;
    /// Called by the handler's Open after the shared resource server: the font, particle
    /// and video servers are made (the video server opened).
    virtual void CreateServers() = 0;
    /// Called by the handler's Open after the text renderer: the UI renderer and its
    /// message handler are made.
    virtual void CreateRenderers() = 0;
    /// Called in set-up between the texture and gray texture mappers (video textures).
    virtual void AttachMappers(Resources::ResourceManager& manager) = 0;
    /// Called at the end of set-up: particle server, font server, UI renderer open.
    virtual void OpenServers() = 0;
    /// Called first in shutdown: UI renderer and particle server close.
    virtual void CloseRenderers() = 0;
    /// Called in shutdown after the text renderer: the font server closes.
    virtual void CloseFonts() = 0;
    /// Called by the handler's Close: the video server closes, every server is released.
    virtual void ReleaseServers() = 0;
    /// Once per drawn frame, after BeginFrame: update, then render.
    virtual void Update(double time) = 0;
    virtual void Render() = 0;
    /// True when the last Render drew nothing because the back buffer already held the
    /// very same picture (the handler then need not hand the frame to the window again).
    virtual bool RepeatedLastFrame() const { return false; }
    /// Someone else drew into the back buffer: the next Render draws its frame in full.
    virtual void ForgetLastFrame() {}
    /// Called by the render device around a reset.
    virtual void OnLostDevice() = 0;
    virtual void OnResetDevice() = 0;
    /// Every message the graphics handler does not take itself.
    virtual bool HandleMessage(const RefPtr<Messaging::Message>& msg) = 0;
    virtual float GetFramesPerSecond() = 0;
    virtual void ChangeEmitterImage(const int32_t values[5]) = 0;
    /// The text layouts are redone after a change of display.
    virtual void ClearTextCache() = 0;
};

using RenderExtensionFactory = std::unique_ptr<RenderExtension> (*)();

/// Called at static initialisation by the library that provides the extension.
bool RegisterRenderExtension(RenderExtensionFactory factory);
RenderExtensionFactory GetRenderExtensionFactory();
/// The extension of the open graphics handler, or null.
RenderExtension* GetActiveRenderExtension();
void SetActiveRenderExtension(RenderExtension* extension);

}  // namespace Graphics
