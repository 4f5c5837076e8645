/*
 * Brings up the graphics side in a fixed order: the graphics interface opens, the display is
 * created, given its settings from the command line and opened, then the debug text renderer is
 * created and the input server opened. Each frame, OnBeginFrame lets the input server start its
 * frame and run OnFrame, OnFrame sends the collected debug texts, and OnEndFrame runs the graphics
 * work, passes a quit request on to the game server, closes the input frame and, in a window,
 * yields the processor. OnDeactivate saves an optional screenshot while the graphics interface is
 * still open, then closes everything in reverse order.
 */
#include "render/graphicsfeatureunit.h"

#include <sched.h>

#include "game/gameserver.h"
#include "foundation/core/debug.h"
#include "platform/display/inputscript.h"
#include "render/display/antialiasquality.h"
#include "render/display/messages/savescreenshot.h"
#include "render/resources/resourcemanager.h"

#include <filesystem>
#include <string>

VANTRIS_IMPLEMENT_CLASS(GraphicsFeatureUnit, "FGFX", FeatureUnit)
VANTRIS_IMPLEMENT_SINGLETON(GraphicsFeatureUnit)

GraphicsFeatureUnit::GraphicsFeatureUnit() { VANTRIS_CONSTRUCT_SINGLETON }

GraphicsFeatureUnit::~GraphicsFeatureUnit() { VANTRIS_DESTRUCT_SINGLETON }

void GraphicsFeatureUnit::OnActivate() {
    FeatureUnit::OnActivate();
    graphicsInterface_ = Graphics::GraphicsInterface::Create();
    graphicsInterface_->Open();
    display_ = Graphics::Display::Create();
    // ParseDisplayArgs writes its settings into display_, so it has to run after Create and before
    // Open.
    ParseDisplayArgs();
    display_->SetWindowTitle("Thistlemire");
    display_->Open();
    debugTextRenderer_ = Debug::DebugTextRenderer::Create();
    inputServer_ = Input::InputServer::Create();
    inputServer_->Open();
}

void GraphicsFeatureUnit::OnDeactivate() {
    // "-screenshot FILE": the last frame is saved as the game leaves (runs without a
    // desktop keep their picture this way). The format follows the file's extension.
    if (graphicsInterface_ && args_.HasArg("-screenshot")) SaveScreenshot(args_.GetString("-screenshot"));
    // Teardown runs in the reverse of OnActivate's order, and each pointer is nulled, so a second
    // OnDeactivate skips what is already closed.
    if (inputServer_) {
        inputServer_->Close();
        inputServer_ = nullptr;
    }
    if (display_) {
        display_->Close();
        display_ = nullptr;
    }
    if (graphicsInterface_) {
        graphicsInterface_->Close();
        graphicsInterface_ = nullptr;
    }
    debugTextRenderer_ = nullptr;
    FeatureUnit::OnDeactivate();
}

void GraphicsFeatureUnit::OnAfterLoad() {
    FeatureUnit::OnAfterLoad();
    // Without a resource manager there are no pending loads to finish and nothing happens.
    if (Resources::ResourceManager::HasInstance()) Resources::ResourceManager::Instance()->FinishPendingLoads();
}

void GraphicsFeatureUnit::OnStart() {
    // The Reset event goes out before the base OnStart, so key and button state from the loading
    // phase does not reach the first game frame.
    inputServer_->Reset();
    FeatureUnit::OnStart();
}

void GraphicsFeatureUnit::OnBeginFrame() {
    // Handlers clear last frame's gone-down and gone-up flags here, before OnFrame runs.
    inputServer_->BeginFrame();
    inputServer_->OnFrame();
    FeatureUnit::OnBeginFrame();
}

void GraphicsFeatureUnit::OnFrame() {
    debugTextRenderer_->SendTexts();
    FeatureUnit::OnFrame();
}

void GraphicsFeatureUnit::OnEndFrame() {
    graphicsInterface_->DoWork();
    // The quit flag stays set in the input server; it reaches the game only while a game server
    // exists.
    if (inputServer_->IsQuitRequested() && Game::GameServer::HasInstance())
        Game::GameServer::Instance()->SetQuitRequested(true);
    inputServer_->EndFrame();
    // In a window the process gives up the rest of its time slice each frame; in full screen it
    // does not.
    if (!display_->IsFullscreen()) sched_yield();
    FeatureUnit::OnEndFrame();
}

void GraphicsFeatureUnit::SaveScreenshot(const String& path) {
    std::string file = path.AsCharPtr();
    // The format is the text after the last dot: "shots/a.jpg" gives "jpg", and a name with no dot
    // gives "png".
    const size_t dot = file.rfind('.');
    RefPtr<Graphics::SaveScreenshot> msg = Graphics::SaveScreenshot::Create();
    msg->SetImageFormat(dot == std::string::npos ? "png" : file.substr(dot + 1).c_str());
    // A plain path is a file of the local file system, relative to the working folder.
    if (file.find(':') == std::string::npos) file = "file:///" + std::filesystem::absolute(file).string();
    // Anything that already holds a colon is passed on unchanged as a URI.
    msg->SetLocation(IO::URI(file.c_str()));
    graphicsInterface_->Send(msg.Get());
    // The message reports the path as it was given, not the absolute URI the graphics interface
    // received.
    Print("Screenshot saved to %s\n", path.AsCharPtr());
}

void GraphicsFeatureUnit::ParseDisplayArgs() {
    CoreGraphics::DisplayMode mode;
    // Options that are absent leave the mode's default for that value.
    if (args_.HasArg("-x")) mode.SetXPos(args_.GetInt("-x"));
    if (args_.HasArg("-y")) mode.SetYPos(args_.GetInt("-y"));
    if (args_.HasArg("-ratio")) mode.SetAspectRatio(args_.GetFloat("-ratio"));
    // The size is always the virtual screen's; "-w" and "-h" have no effect.
    mode.SetWidth(1024);
    mode.SetHeight(768);
    display_->SetDisplayMode(mode);
    display_->SetFullscreen(args_.HasArg("-fullscreen"));
    display_->SetPortrait(false);
    display_->SetFitToMonitor(true);
    display_->SetAlwaysOnTop(args_.HasArg("-alwaysontop"));
    display_->SetVerticalSyncEnabled(args_.HasArg("-vsync"));
    if (args_.HasArg("-aa"))
        display_->SetAntiAliasQuality(CoreGraphics::AntiAliasQuality::FromString(args_.GetString("-aa")));
    // "-input FILE": scripted mouse input, played by the window layer as if the user made it.
    if (args_.HasArg("-input")) {
        std::string error;
        // A script that fails to load only produces a warning; the game runs on without scripted
        // input.
        if (!Platform::LoadInputScript(args_.GetString("-input").AsCharPtr(), error)) Warning("%s\n", error.c_str());
    }
}
