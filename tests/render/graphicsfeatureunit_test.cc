// The graphics feature unit on the null window layer: display switches from the command
// line, the window it opens, and a closed window becoming the game's quit request in the
// same frame.
#include <gtest/gtest.h>

#include "game/gameserver.h"
#include "render/display/displaydevice.h"
#include "render/graphicsfeatureunit.h"
#include "tests/render/renderfixture.h"
#include "tests/support/consoleenvironment.h"

namespace {

// Each test starts on a fresh null window system and a temporary root folder, with a 1920 by 1080
// desktop whose mode list also holds 1024 by 768.
class GraphicsFeatureUnitTest : public RenderTest::NullDisplayTest {
protected:
    void SetUp() override {
        NullDisplayTest::SetUp();
        SetDesktop(1920, 1080);
    }
    // Builds a unit, gives it the switches as a parsed command line and activates it; both tests
    // deactivate the returned unit themselves.
    RefPtr<GraphicsFeatureUnit> Activate(const char* args) {
        RefPtr<GraphicsFeatureUnit> unit = GraphicsFeatureUnit::Create();
        unit->SetCmdLineArgs(CmdLine(String(args)));
        unit->OnActivate();
        return unit;
    }
};

TEST_F(GraphicsFeatureUnitTest, DisplaySwitches) {
    // Each row pairs a switch string with the display settings it should produce; "-aa High"
    // yields quality 3, the code that AntiAliasQuality::ToString names "High".
    const struct {
        const char* args;
        bool fullScreen, vsync, onTop;
        int32_t aa;
    } cases[] = {{"", false, false, false, 0},
                 {"-w 640 -h 480", false, false, false, 0},
                 {"-fullscreen -vsync", true, true, false, 0},
                 {"-alwaysontop -aa High", false, false, true, 3}};
    for (const auto& c : cases) {
        RefPtr<GraphicsFeatureUnit> unit = Activate(c.args);
        const RefPtr<Graphics::Display>& display = unit->GetDisplay();
        EXPECT_EQ(display->IsFullscreen(), c.fullScreen) << c.args;
        EXPECT_EQ(display->IsVerticalSyncEnabled(), c.vsync) << c.args;
        EXPECT_EQ(display->IsAlwaysOnTop(), c.onTop) << c.args;
        EXPECT_EQ(display->GetAntiAliasQuality(), c.aa) << c.args;
        EXPECT_EQ(display->GetWindowTitle(), "Thistlemire");
        EXPECT_EQ(window->GetTitle(), "Thistlemire");
        // Every windowed row expects the 1024 by 768 mode that SetDesktop lists, "-w 640 -h 480"
        // included; the full-screen row skips the size check.
        if (!c.fullScreen) {
            EXPECT_EQ(display->GetDisplayMode().GetWidth(), 1024u) << c.args;
            EXPECT_EQ(display->GetDisplayMode().GetHeight(), 768u) << c.args;
        }
        EXPECT_TRUE(unit->GetInputServer()->IsOpen());
        unit->OnDeactivate();
        // After deactivation the graphics interface is either gone or closed, so the next row
        // opens from nothing.
        EXPECT_FALSE(Graphics::GraphicsInterface::HasInstance() && Graphics::GraphicsInterface::Instance()->IsOpen());
    }
    // An unknown quality name stops activation with the quality parser's message, so it is checked
    // as a death test.
    EXPECT_DEATH(Activate("-aa Ultra"), "Invalid antialias quality string 'Ultra'!");
}

TEST_F(GraphicsFeatureUnitTest, ClosedWindowIsTheQuitRequestOfTheSameFrame) {
    RefPtr<Game::GameServer> server = Game::GameServer::Create();
    // The screenshot file name is relative and is written on deactivation, so where it lands
    // depends on the working directory at that moment.
    RefPtr<GraphicsFeatureUnit> unit = Activate("-screenshot shot.png");
    unit->OnStart();
    Platform::WindowEvent close;
    close.kind = Platform::WindowEvent::CloseRequested;
    window->PushEvent(close);
    unit->OnBeginFrame();
    unit->OnFrame();
    unit->OnEndFrame();  // pumps the close request: seen by the input side next frame
    EXPECT_FALSE(server->IsQuitRequested());
    unit->OnBeginFrame();
    unit->OnFrame();
    // Still false after the second frame's OnFrame: the quit flag is raised inside OnEndFrame, the
    // frame in which the input side first sees the close.
    EXPECT_FALSE(server->IsQuitRequested());
    unit->OnEndFrame();
    EXPECT_TRUE(server->IsQuitRequested());
    const std::filesystem::path cwd = std::filesystem::current_path();
    // Moving into the temporary folder makes "shot.png" land there; the old directory is restored
    // before the file is read.
    std::filesystem::current_path(temp.Path());
    unit->OnDeactivate();  // saves the last frame as asked
    std::filesystem::current_path(cwd);
    // A PNG file begins with one signature byte followed by the letters "PNG", so bytes 1 to 3
    // identify the format.
    EXPECT_EQ(TestSupport::ReadBytes(temp.File("shot.png")).substr(1, 3), "PNG");
}

}  // namespace
