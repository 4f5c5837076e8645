// The graphics feature unit: the first unit the application attaches. It opens the
// graphics interface and the display settings (so the window opens), the debug text
// collector and the input server, feeds the input frame, sends the frame's debug text and
// drives the render side's frame, and turns a closed window into the game's quit request.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/singleton.h"
#include "game/featureunit.h"
#include "render/debug/debugtextrenderer.h"
#include "render/display/display.h"
#include "render/display/graphicsinterface.h"
#include "render/input/inputserver.h"

class GraphicsFeatureUnit : public FeatureUnit {
    VANTRIS_DECLARE_CLASS(GraphicsFeatureUnit)
    VANTRIS_DECLARE_SINGLETON(GraphicsFeatureUnit)

public:
    GraphicsFeatureUnit();
    ~GraphicsFeatureUnit() override;

    void OnActivate() override;
    void OnDeactivate() override;
    /// Finishes the textures (and other resources) the level asked for while it loaded:
    /// decoded and on the GPU before its first frame.
    void OnAfterLoad() override;
    void OnStart() override;
    void OnBeginFrame() override;
    void OnFrame() override;
    void OnEndFrame() override;
    /// The display settings from the command line: "-x", "-y", "-ratio", "-fullscreen",
    /// "-alwaysontop", "-vsync", "-aa"; the size stays 1024 by 768.
    virtual void ParseDisplayArgs();
    /// Saves the back buffer through the graphics interface (format from the extension).
    void SaveScreenshot(const String& path);

    const RefPtr<Graphics::GraphicsInterface>& GetGraphicsInterface() const { return graphicsInterface_; }
    const RefPtr<Graphics::Display>& GetDisplay() const { return display_; }
    const RefPtr<Input::InputServer>& GetInputServer() const { return inputServer_; }

private:
    RefPtr<Graphics::GraphicsInterface> graphicsInterface_;
    RefPtr<Graphics::Display> display_;
    RefPtr<Input::InputServer> inputServer_;
    RefPtr<Debug::DebugTextRenderer> debugTextRenderer_;
};

VANTRIS_REGISTER_CLASS(GraphicsFeatureUnit);
