// Runs the game in a forked child of the test on the built demo content, with the null
// window back end, a fresh player folder and silent audio, so one test can drive frames,
// entities and input in-process and a failure (or a crash) stays in the child.
//
// VANTRIS_CONTENT_HOME names the built demo content (default: home in the build folder that
// holds the test).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "app/gameapp.h"
#include "coreui/uimanager.h"
#include "db/attr/attributes.h"
#include "game/basegamefeatureunit.h"
#include "game/entitymanager.h"
#include "game/gameserver.h"
#include "game/messages/q2dgamefeature/closetutor.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "platform/display/nullwindowsystem.h"
#include "render/display/displaydevice.h"
#include "platform/display/windowsystem.h"
#include "scene2d/q2dinputmanager.h"
#include "script/partners.h"
#include "screens/messages/messagemanager.h"
#include "tests/db/dbfixture.h"
#include "tests/support/childprocess.h"
#include "tests/support/tempdir.h"
#include "uirender/coreuirendererbase.h"

namespace InProcessGame {

inline std::string DemoHome() {
    const char* env = std::getenv("VANTRIS_CONTENT_HOME");
    if (env && env[0]) return env;
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "home").string();
}

inline void Frames(int count) {
    for (int i = 0; i < count; i++) Game::GameServer::Instance()->OnFrame();
}

inline RefPtr<Game::Entity> ByName(const char* name) {
    return EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Name, name));
}

/// The window pixel that shows the virtual-screen point (x, y): in full screen (a fresh
/// player starts there) the 1024 by 768 picture is scaled and letterboxed.
inline void WindowPixel(float x, float y, int32_t& px, int32_t& py) {
    px = int32_t(x);
    py = int32_t(y);
    if (!CoreGraphics::DisplayDevice::HasInstance()) return;
    const CoreGraphics::DisplayDevice* display = CoreGraphics::DisplayDevice::Instance();
    if (!display->IsFullscreen()) return;
    const CoreGraphics::DisplayMode& mode = display->GetDisplayMode();
    const float ox = mode.GetLetterboxOffsetX(), oy = mode.GetLetterboxOffsetY();
    px = int32_t(std::lround(ox + x * (float(mode.GetWidth()) - 2.0f * ox) / 1024.0f));
    py = int32_t(std::lround(oy + y * (float(mode.GetHeight()) - 2.0f * oy) / 768.0f));
}

/// Where the game sees the mouse when the window reports the pixel that shows (x, y).
inline void SeenAt(float x, float y, float& seenX, float& seenY) {
    int32_t px = 0, py = 0;
    WindowPixel(x, y, px, py);
    seenX = float(px);
    seenY = float(py);
    if (!CoreGraphics::DisplayDevice::HasInstance() || !CoreGraphics::DisplayDevice::Instance()->IsFullscreen()) return;
    const CoreGraphics::DisplayMode& mode = CoreGraphics::DisplayDevice::Instance()->GetDisplayMode();
    const float ox = mode.GetLetterboxOffsetX(), oy = mode.GetLetterboxOffsetY();
    seenX = (float(px) - ox) * 1024.0f / (float(mode.GetWidth()) - 2.0f * ox);
    seenY = (float(py) - oy) * 768.0f / (float(mode.GetHeight()) - 2.0f * oy);
}

/// Pushes one mouse event at the virtual-screen point (x, y) through the null window back
/// end and runs `frames` frames.
inline void PushMouse(Platform::WindowEvent::Kind kind, float x, float y, int frames = 2) {
    Platform::WindowEvent event;
    event.kind = kind;
    WindowPixel(x, y, event.x, event.y);
    static_cast<Platform::NullWindowSystem*>(Platform::GetWindowSystem())->PushEvent(event);
    Frames(frames);
}

/// Moves the mouse to the virtual-screen point (x, y), presses and releases the left button
/// there, two frames after each event.
inline void ClickAt(float x, float y) {
    PushMouse(Platform::WindowEvent::MouseMove, x, y);
    PushMouse(Platform::WindowEvent::MouseButtonDown, x, y);
    PushMouse(Platform::WindowEvent::MouseButtonUp, x, y);
}

/// A point (virtual-screen pixels) where the scene's own hit test finds the named entity,
/// also where a mouse event there is seen, searched on a 4-pixel grid; false when there is
/// none.
inline bool PointOn(const char* name, float& x, float& y) {
    Q2DInputManager* input = Q2DInputManager::Instance();
    for (int py = 2; py < 768; py += 4) {
        for (int px = 2; px < 1024; px += 4) {
            RefPtr<Game::Entity> hit = input->HitTest(float(px), float(py));
            if (!hit.IsValid() || hit->GetString(Attr::Name) != name) continue;
            float seenX = 0, seenY = 0;
            SeenAt(float(px), float(py), seenX, seenY);
            hit = input->HitTest(seenX, seenY);
            if (hit.IsValid() && hit->GetString(Attr::Name) == name) {
                x = float(px);
                y = float(py);
                return true;
            }
        }
    }
    return false;
}

/// Clicks the scene entity where the scene's hit test finds it; false when nowhere.
inline bool ClickEntity(const char* name) {
    float x = 0, y = 0;
    if (!PointOn(name, x, y)) return false;
    ClickAt(x, y);
    return true;
}

/// The interface renderer's record with the render id, or null.
inline const CoreUI::UIRenderData* HeldRecord(int32_t renderId) {
    const auto& records = CoreUIRendererBase::Instance()->GetRecords();
    for (int32_t i = 0; i < records.Size(); i++) {
        if (records.ValueAtIndex(i).record.id == renderId) return &records.ValueAtIndex(i).record;
    }
    return nullptr;
}

/// The entity's property of class P, or null.
template <class P>
P* PropertyOf(const RefPtr<Game::Entity>& entity) {
    if (!entity) return nullptr;
    return entity->FindProperty(P::RTTI).template Cast<P>().Get();
}

/// Runs frames until the condition holds; false after 20 s of real time without it (what
/// the frames wait for loads on other threads).
template <class Condition>
bool FramesUntil(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

/// True once no loading screen covers the scene (it takes the clicks while it shows).
inline bool LoadScreenGone() {
    CoreUI::UIManager* ui = CoreUI::UIManager::Instance();
    return !ui || !ui->IsLoadScreenShown();
}

/// Switches to the level and runs frames until it is the current one and the loading
/// screen has gone (false after 20 s).
inline bool SwitchTo(const char* level) {
    BaseGameFeatureUnit::Instance()->SetLevelToSwitch(level);
    return FramesUntil([&] { return BaseGameFeatureUnit::Instance()->GetCurrentLevel() == level && LoadScreenGone(); });
}

/// Through the entity (a door panel or another switch spot) into the level, until its
/// loading screen is gone (false after 20 s).
inline bool EnterThrough(const char* spot, const char* level) {
    if (!ClickEntity(spot)) return false;
    return FramesUntil([&] { return BaseGameFeatureUnit::Instance()->GetCurrentLevel() == level && LoadScreenGone(); });
}

struct ChildRun {
    bool exited = false;  // ended by exit, not by a signal
    int code = -1;        // its exit code: the play's result, 0 when all went well
    std::string output;   // standard output and error together
};

/// Forks; the child sets up the environment, with the user data in `data`, and ends with
/// play()'s result as exit code.
inline ChildRun RunInChild(const std::string& home, const TestSupport::TempDir& data,
                           const std::function<int()>& play) {
    ChildRun run;
    const int status = TestSupport::RunWithOutput(
        [&] {
            setenv("VANTRIS_HOME", home.c_str(), 1);
            setenv("XDG_DATA_HOME", data.File("data").c_str(), 1);
            setenv("XDG_RUNTIME_DIR", data.Path().c_str(), 1);
            setenv("VANTRIS_DISPLAY", "null", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            return play();
        },
        run.output);
    run.exited = status != -1 && WIFEXITED(status);
    if (run.exited) run.code = WEXITSTATUS(status);
    return run;
}

/// The same on a fresh user data folder of its own.
inline ChildRun RunInChild(const std::string& home, const std::function<int()>& play) {
    TestSupport::TempDir data;
    return RunInChild(home, data, play);
}

/// A test that plays the game in child processes on one player folder kept from run to run,
/// so a later run finds what an earlier one saved (a restart).
class SavedWorldTest : public ::testing::Test {
protected:
    /// `warmUpFrames`: frames each run plays after opening the game, before its body.
    explicit SavedWorldTest(int warmUpFrames = 0) : warmUpFrames_(warmUpFrames) {}

    void SetUp() override {
        home_ = DemoHome();
        ASSERT_TRUE(std::filesystem::exists(home_ + "/export/db/game.db4")) << "no demo content in " << home_;
    }

    /// A query on the first player's saved world, through sqlite3.
    std::string Sql(const std::string& query) const {
        return DbTest::Sqlite(data_.File("data") + "/Tamblix/QuarvelWorld/player_1/world.db4", query);
    }

    /// Opens the game with the command line `args` in a child, plays `body` and closes the
    /// game as the player does (with the close's save); the exit code is body's result (90: the game did not open; -1: the child died).
    /// The child's output is kept in `output`.
    int RunGame(const std::function<int()>& body, const char* args = "") {
        const ChildRun run = RunInChild(home_, data_, [&] {
            GameApp app;
            app.SetCmdLineArgs(CmdLine(String(args)));
            if (!app.Open()) return 90;
            Frames(warmUpFrames_);
            const int code = body();
            // Closed as the player closes it: leaving the game's state runs the close's save.
            app.RequestStateChange(GameAppBase::kExitState);
            app.Close();
            return code;
        });
        output = run.output;
        return run.exited ? run.code : -1;
    }

    std::string output;

private:
    const int warmUpFrames_;
    std::string home_;
    TestSupport::TempDir data_;
};

/// Counts the clicks an entity receives: attached to the entity's dispatcher.
class ClickCounter : public Messaging::Port {
public:
    void RegisterAcceptedMessages() override {
        RegisterMessage(Q2DInputFeature::Clicked::Id);
        Messaging::Port::RegisterAcceptedMessages();
    }
    void HandleMessage(const RefPtr<Messaging::Message>&) override { clicks++; }
    int clicks = 0;
};

/// Waits for the first visit's tutorial note (the hall's intro shows it once the level has
/// started), closes it and waits until it is gone; false when no note came or it stayed.
/// Closed before it shows, it would come up later and take the next click.
inline bool CloseTutorialNote() {
    MessageManager* messages = MessageManager::Instance();
    const auto shown = [&] { return messages->GetCurrentCategory() == "Tutorial"; };
    if (!FramesUntil(shown)) return false;
    Script::Partners::Send("MessageManager", RefPtr<Messaging::Message>(Q2DGameFeature::CloseTutor::Create()));
    return FramesUntil([&] { return !shown(); });
}

/// Waits for the message showing to be done, then clicks it away where nothing of the hall
/// is; false when no message came or it stayed.
inline bool DismissMessage() {
    MessageManager* messages = MessageManager::Instance();
    if (!FramesUntil([&] { return messages->GetCurrentTextId().IsValid(); })) return false;
    RefPtr<CoreUI::BaseTextWindow> shown = messages->GetWindow(messages->GetCurrentCategory());
    if (!shown.IsValid() || !FramesUntil([&] { return shown->IsDone(); })) return false;
    ClickAt(560.0f, 520.0f);
    return FramesUntil([&] { return !messages->GetCurrentTextId().IsValid(); });
}

}  // namespace InProcessGame
