// Owns every render-side server, sets graphics up when asked, shuts it down, answers the
// Graphics:: messages and draws one frame per DoWork. It has no thread: every call runs
// at once on the caller's thread (the main thread; the sound thread once asks AudioInit).
#pragma once

#include <memory>

#include "foundation/framesync/framesynctimer.h"
#include "foundation/interface/interfacehandlerbase.h"
#include "render/device/renderdevice.h"
#include "render/display/displaydevice.h"
#include "render/display/renderextension.h"
#include "render/resources/resourcemanager.h"
#include "render/resources/sharedresourceserver.h"
#include "render/shaders/shaderserver.h"
#include "render/shaders/textrenderer.h"

namespace Graphics {

class SetupGraphics;
class SaveScreenshot;

class GraphicsHandler : public Interface::InterfaceHandlerBase {
    VANTRIS_DECLARE_CLASS(GraphicsHandler)

    GraphicsHandler();
    ~GraphicsHandler() override;

    /// Creates the servers in their fixed order; opens none but the video server.
    void Open() override;
    /// Shuts graphics down when set up, releases every server.
    void Close() override;
    /// True for the messages handled here; others go to the render extension.
    bool HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    /// One frame: window messages, resource loads, timer, then the drawing.
    void DoWork() override;
    bool IsSetUp() const { return setUp_; }

private:
    void SetupGraphicsServers();
    void ShutdownGraphics();
    void OnSetupGraphics(SetupGraphics* msg);
    void OnSaveScreenshot(SaveScreenshot* msg);

    bool setUp_;
    RefPtr<FrameSync::FrameSyncTimer> frameTimer_;
    RefPtr<CoreGraphics::RenderDevice> renderDevice_;
    RefPtr<CoreGraphics::DisplayDevice> displayDevice_;
    RefPtr<CoreGraphics::ShaderServer> shaderServer_;
    RefPtr<Resources::ResourceManager> resourceManager_;
    RefPtr<Resources::SharedResourceServer> sharedResourceServer_;
    RefPtr<CoreGraphics::TextRenderer> textRenderer_;
    std::unique_ptr<RenderExtension> extension_;
};

}  // namespace Graphics
