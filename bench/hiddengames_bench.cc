// The hidden-object games in their demo rooms against bare loops doing the same per-frame
// work over the same pieces (aim: at most 1.5x). The game runs on the built demo content
// (null window and GPU back ends, silent audio): each engine benchmark is one frame pass of
// the mini-games manager with the room's game running.
// - the hidden-object list game: its frame does nothing of its own; the bare loop asks the
//   same game records whether they run on the level;
// - the recipe game: its frame polls the current station's indicator trigger by name; the
//   bare loop finds the same name among the same trigger names;
// - the invisible items: its frame measures the pointer's distance to each remaining item,
//   sets their alphas, places the radar's emitters and shows the item under the pointer;
//   the bare loop does the same arithmetic over plain arrays of the same items.
// VANTRIS_CONTENT_HOME names the built content (default: home in the build folder).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/gameapp.h"
#include "coreui/uimanager.h"
#include "db/attr/attributes.h"
#include "game/basegamefeatureunit.h"
#include "game/entitymanager.h"
#include "game/gameserver.h"
#include "minigames/invisibleitems.h"
#include "minigames/minigamesmanagerbase.h"
#include "platform/display/nullwindowsystem.h"
#include "platform/display/windowsystem.h"
#include "render/display/displaydevice.h"
#include "script/trigger.h"
#include "script/triggersmanager.h"

namespace {

std::string ContentHome() {
    const char* env = std::getenv("VANTRIS_CONTENT_HOME");
    if (env && env[0]) return env;
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "home").string();
}

void Frames(int count) {
    for (int i = 0; i < count; i++) Game::GameServer::Instance()->OnFrame();
}

template <class Condition>
bool FramesUntil(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The game, opened once for the whole run on a fresh player folder.
GameApp* App() {
    static GameApp* app = [] () -> GameApp* {
        const std::string home = ContentHome();
        if (!std::filesystem::exists(home + "/export/db/game.db4")) return nullptr;
        char folder[] = "/tmp/hiddengames_bench_XXXXXX";
        if (!mkdtemp(folder)) return nullptr;
        setenv("VANTRIS_HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", folder, 1);
        setenv("XDG_RUNTIME_DIR", folder, 1);
        setenv("VANTRIS_DISPLAY", "null", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("VANTRIS_NO_MESSAGE_BOX", "1", 1);
        auto* game = new GameApp();
        game->SetCmdLineArgs(CmdLine(String("")));
        if (!game->Open()) return nullptr;
        Frames(2);
        return game;
    }();
    return app;
}

// Enters the room (once the loading screen is gone) and waits until its game runs.
bool InRoom(const char* level, const char* game) {
    if (App() == nullptr) return false;
    BaseGameFeatureUnit* base = BaseGameFeatureUnit::Instance();
    if (base->GetCurrentLevel() != level) {
        base->SetLevelToSwitch(level);
        // The loading screen takes the mouse until it has gone.
        if (!FramesUntil([&] {
                CoreUI::UIManager* ui = CoreUI::UIManager::Instance();
                return base->GetCurrentLevel() == level && !(ui && ui->IsLoadScreenShown());
            })) {
            return false;
        }
    }
    RefPtr<MiniGame> running = MiniGamesManagerBase::Instance()->FindGame(game);
    return running.IsValid() && FramesUntil([&] { return running->GetState() == MiniGame::Running; });
}

// Moves the pointer to the virtual-screen point through the null window back end.
void MoveMouse(float x, float y) {
    Platform::WindowEvent event;
    event.kind = Platform::WindowEvent::MouseMove;
    event.x = int32_t(x);
    event.y = int32_t(y);
    if (CoreGraphics::DisplayDevice::HasInstance() && CoreGraphics::DisplayDevice::Instance()->IsFullscreen()) {
        const CoreGraphics::DisplayMode& mode = CoreGraphics::DisplayDevice::Instance()->GetDisplayMode();
        const float ox = mode.GetLetterboxOffsetX(), oy = mode.GetLetterboxOffsetY();
        event.x = int32_t(std::lround(ox + x * (float(mode.GetWidth()) - 2.0f * ox) / 1024.0f));
        event.y = int32_t(std::lround(oy + y * (float(mode.GetHeight()) - 2.0f * oy) / 768.0f));
    }
    static_cast<Platform::NullWindowSystem*>(Platform::GetWindowSystem())->PushEvent(event);
    Frames(2);
}

// --- the hidden-object list game ---------------------------------------------------------------

void BM_HOMiniGameFrame(benchmark::State& state) {
    if (!InRoom("room_hidden", "hiddenScene")) return state.SkipWithError("no demo content or no running game");
    MiniGamesManagerBase* manager = MiniGamesManagerBase::Instance();
    for (auto _ : state) manager->OnFrame();
}
BENCHMARK(BM_HOMiniGameFrame);

struct BareGame {
    virtual ~BareGame() = default;
    virtual void OnFrame() {}
    int state = 0;
    std::vector<std::string> levels;
};

void BM_HOMiniGameFrameBare(benchmark::State& state) {
    if (!InRoom("room_hidden", "hiddenScene")) return state.SkipWithError("no demo content or no running game");
    std::vector<std::unique_ptr<BareGame>> games;
    for (const RefPtr<MiniGame>& game : MiniGamesManagerBase::Instance()->GetGames()) {
        auto bare = std::make_unique<BareGame>();
        bare->state = game->GetState();
        for (const char* level : {"room_hidden", "room_soup", "room_invisible"}) {
            if (game->IsOnLevel(level)) bare->levels.push_back(level);
        }
        games.push_back(std::move(bare));
    }
    const std::string level = "room_hidden";
    for (auto _ : state) {
        const std::string current = level;  // read anew each frame, as the manager does
        for (const auto& game : games) {
            if (game->state != 1) continue;
            for (const std::string& l : game->levels) {
                if (l == current) {
                    game->OnFrame();
                    break;
                }
            }
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HOMiniGameFrameBare);

// --- the recipe game ---------------------------------------------------------------------------

void BM_InterimSoupFrame(benchmark::State& state) {
    if (!InRoom("room_soup", "interimSoup")) return state.SkipWithError("no demo content or no running game");
    MiniGamesManagerBase* manager = MiniGamesManagerBase::Instance();
    for (auto _ : state) manager->OnFrame();
}
BENCHMARK(BM_InterimSoupFrame);

void BM_InterimSoupFrameBare(benchmark::State& state) {
    if (!InRoom("room_soup", "interimSoup")) return state.SkipWithError("no demo content or no running game");
    std::vector<std::pair<std::string, int>> triggers;
    for (const RefPtr<Trigger>& trigger : TriggersManager::Instance()->GetTriggers()) {
        triggers.emplace_back(trigger->GetName().AsCharPtr(), trigger->GetState());
    }
    std::vector<std::unique_ptr<BareGame>> games(MiniGamesManagerBase::Instance()->GetGames().Size());
    const std::string stations[] = {"pot", "blender", "fridge"};
    int timeOuts = 0;
    for (auto _ : state) {
        for (size_t g = 0; g < games.size(); g++) benchmark::DoNotOptimize(g);
        const std::string name = "indctr_" + stations[0] + "_start";
        for (const auto& [triggerName, triggerState] : triggers) {
            if (triggerName == name) {
                timeOuts += triggerState == 3;
                break;
            }
        }
        benchmark::DoNotOptimize(timeOuts);
    }
}
BENCHMARK(BM_InterimSoupFrameBare);

// --- the invisible items -----------------------------------------------------------------------

bool PointerNearTheKey() {
    RefPtr<Game::Entity> key = EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Name, String("invisible_key")));
    if (!key.IsValid()) return false;
    const float4 at = key->GetMatrix44(Attr::Transform).get_position();
    MoveMouse(at.x() + 40.0f, at.y() + 20.0f);  // on the key, 9 pixels from its centre
    return true;
}

void BM_InvisibleItemsFrame(benchmark::State& state) {
    if (!InRoom("room_invisible", "invisibleItems") || !PointerNearTheKey()) {
        return state.SkipWithError("no demo content or no running game");
    }
    MiniGamesManagerBase* manager = MiniGamesManagerBase::Instance();
    auto* game = static_cast<InvisibleItems*>(manager->FindGame("invisibleItems").Get());
    for (auto _ : state) manager->OnFrame();
    state.counters["emitters"] = game->GetShownParticles();
}
BENCHMARK(BM_InvisibleItemsFrame);

void BM_InvisibleItemsFrameBare(benchmark::State& state) {
    if (!InRoom("room_invisible", "invisibleItems") || !PointerNearTheKey()) {
        return state.SkipWithError("no demo content or no running game");
    }
    auto* game = static_cast<InvisibleItems*>(MiniGamesManagerBase::Instance()->FindGame("invisibleItems").Get());
    struct Item {
        float x, y, w, h;
        float alpha;
        bool visible;
    };
    std::vector<Item> items;
    for (const Guid& id : game->GetRemainingItems()) {
        RefPtr<Game::Entity> e = EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, id));
        const float4 at = e->GetMatrix44(Attr::Transform).get_position();
        const float4 size = e->GetFloat4(Attr::NormalSize);
        items.push_back({at.x(), at.y(), size.x(), size.y(), 0.0f, false});
    }
    struct Emitter {
        float x, y, z;
        bool shown;
    };
    std::vector<Emitter> emitters(size_t(game->GetParticleCount()));
    const float mx = items.empty() ? 0.0f : items[0].x, my = items.empty() ? 0.0f : items[0].y;
    const int under = 0;
    for (auto _ : state) {
        float nearest = 200.0f;
        for (Item& item : items) {
            const float d = std::hypot(mx - (item.x + item.w / 2.0f), my - (item.y + item.h / 2.0f));
            if (d < nearest) nearest = d;
            item.alpha = InvisibleItems::AlphaFor(d);
        }
        const int shown = InvisibleItems::EmittersFor(int(emitters.size()), nearest, 200.0f);
        for (size_t i = 0; i < emitters.size(); i++) {
            emitters[i] = {mx, my, 200000.0f, int(i) < shown};
        }
        for (size_t i = 0; i < items.size(); i++) items[i].visible = int(i) == under;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_InvisibleItemsFrameBare);

}  // namespace
