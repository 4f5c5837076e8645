// A message window showing and closing a 300-character text (text element, measuring the
// text to grow the background, pattern tiles, the window's show and hide) against laying
// out the same text alone with the same font. On the built demo content (the build
// folder's "home", or VANTRIS_HOME): its "windows.xml" NPC window and its bitmap font.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "coreui/render/uirenderer.h"
#include "coreui/textwindow.h"
#include "coreui/uimanager.h"
#include "coreui/window.h"
#include "foundation/console/console.h"
#include "game/gametimesource.h"
#include "io/ioserver.h"
#include "managers/fontmanager.h"
#include "script/partners.h"

namespace {

// Two benchmarks each build their own World, so startup and teardown stay outside the timed loop.
// World brings up the console, IO server, time source, UI renderer, UI manager and font manager,
// loads the font and registers the font manager as the "FontManager" script service; its
// destructor undoes this in reverse. The show-and-close benchmark binds a TextWindow to the
// layout's NPC window and times ShowMessage followed by HideTextNow. The layout-only benchmark
// times MeasureText on the same text and font.
const char* const Font = "demo_sans_16";

String Text300() {
    std::string text;
    const char* words[] = {"the", "door", "has", "been", "locked", "since", "the", "storm;", "look", "for", "a", "key"};
    // Cycles through the twelve words, each followed by a space, until at least 300 characters
    // exist; the resize then cuts to exactly 300, possibly mid-word.
    for (int i = 0; text.size() < 300; i++) text += std::string(words[i % 12]) + " ";
    text.resize(300);
    return text.c_str();
}

struct World {
    World() {
        // Only when VANTRIS_HOME is unset: the executable's grandparent folder plus "home", e.g.
        // build/bench/app gives build/home.
        if (!std::getenv("VANTRIS_HOME")) {
            const auto home = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "home";
            setenv("VANTRIS_HOME", home.c_str(), 1);
        }
        console = IO::Console::Create();
        console->Open();
        io = IO::IoServer::Create();
        time = GameTimeSource::Create();
        renderer = CoreUI::UIRenderer::Create();
        ui = CoreUI::UIManager::Create();
        ui->Open();
        fonts = FontManager::Create();
        fonts->LoadFont(Font);
        Script::Partners::RegisterService("FontManager", fonts.Get());
    }
    ~World() {
        // Unregisters the service before the font manager is released, then closes the UI manager
        // before dropping it.
        Script::Partners::UnregisterService("FontManager");
        fonts = nullptr;
        ui->Close();
        ui = nullptr;
        renderer = nullptr;
        time = nullptr;
        io = nullptr;
        console = nullptr;
    }
    RefPtr<IO::Console> console;
    RefPtr<IO::IoServer> io;
    RefPtr<GameTimeSource> time;
    RefPtr<CoreUI::UIRenderer> renderer;
    RefPtr<CoreUI::UIManager> ui;
    RefPtr<FontManager> fonts;
};

void BM_MessageWindow_ShowAndClose(benchmark::State& state) {
    World world;
    Array<RefPtr<CoreUI::Window>> windows = world.ui->LoadLayout("windows.xml", true);
    RefPtr<CoreUI::TextWindow> message;
    // If several windows are titled "NPC", each makes a new TextWindow and the last one is kept.
    for (int32_t i = 0; i < windows.Size(); i++) {
        if (windows[i]->GetTitle() != "NPC") continue;
        message = CoreUI::TextWindow::Create();
        message->SetWindow(windows[i]);
    }
    if (!message.IsValid()) {
        state.SkipWithError("no NPC window in windows.xml");
        return;
    }
    const String text = Text300();
    for (auto _ : state) {
        message->ShowMessage(text, 0.0f);
        message->HideTextNow();
    }
    // Detaches the window before World's destructor closes the UI manager.
    message->ReleaseWindow();
}
BENCHMARK(BM_MessageWindow_ShowAndClose);

void BM_MessageWindow_TextLayoutAlone(benchmark::State& state) {
    World world;
    const String text = Text300();
    const String font = Font;
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.fonts->MeasureText(532.0f, 104.0f, 380.0f, 100.0f, 10, text, font));
    }
}
BENCHMARK(BM_MessageWindow_TextLayoutAlone);

}  // namespace
