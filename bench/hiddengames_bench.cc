// The hidden-object games in their demo rooms against bare loops doing the same per-frame
// work over the same pieces (aim: at most 1.5x). The game runs on the built demo content
// (null window and GPU back ends, silent audio): each engine benchmark is one frame pass of
// the mini-games manager with the room's game running. Each bare loop starts from the
// same games: the games of the room, kept when the level loaded, are asked whether they
// run, and the running one gets its frame through a virtual call.
// - the hidden-object list game: its frame does nothing of its own;
// - the recipe game: its frame asks the current station's indicator trigger, held since
//   the operation began, whether it ran out; the bare game reads the same state;
// - the invisible items, pointer still on the key: its frame checks whether the items'
//   values changed, measures the pointer's distance to each remaining item, places the
//   radar's emitters and shows only the item under the pointer, sending colours,
//   visibility and emitter moves only when they change; the bare game does the same over
//   plain arrays of the same items, writing where the game sends.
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
#include "bench/benchgame.h"
#include "coreui/uimanager.h"
#include "db/attr/attributes.h"
#include "game/basegamefeatureunit.h"
#include "game/entitymanager.h"
#include "game/gameserver.h"
#include "minigames/interimsoup.h"
#include "minigames/invisibleitems.h"
#include "minigames/minigamesmanagerbase.h"
#include "platform/display/nullwindowsystem.h"
#include "platform/display/windowsystem.h"
#include "render/display/displaydevice.h"
#include "scene2d/q2dinputmanager.h"
#include "scene2d/scenepartners.h"
#include "script/trigger.h"
#include "script/triggersmanager.h"
#include "tests/support/tempdir.h"

namespace {

using BenchGame::Frames;
using BenchGame::FramesUntil;

// The game, opened once for the whole run on a fresh player folder.
GameApp* App() {
    static GameApp* app = [] () -> GameApp* {
        const std::string home = BenchGame::ContentHome();
        if (!std::filesystem::exists(home + "/export/db/game.db4")) return nullptr;
        return BenchGame::Open(home);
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

// --- the bare games -------------------------------------------------------------------------

// The bare counterpart of the manager's frame pass: the games of the level, kept when the
// level loaded, each asked whether it runs and, if so, given its frame through a virtual call.
struct BareGame {
    virtual ~BareGame() = default;
    virtual void OnFrame() {}
    int state = 0;
};

// Called as the game server calls the manager: through a virtual call.
struct BareManager {
    virtual ~BareManager() = default;
    virtual void OnFrame() = 0;
};

struct BarePass : BareManager {
    std::vector<BareGame*> levelGames;
    bool announcePending = false;
    // Not inlined into the benchmark loop, as the manager's frame is not.
    __attribute__((noinline)) void OnFrame() override {
        if (announcePending) announcePending = false;
        for (size_t i = 0; i < levelGames.size(); i++) {
            if (levelGames[i]->state == MiniGame::Running) levelGames[i]->OnFrame();
        }
    }
};

// --- the hidden-object list game ---------------------------------------------------------------

void BM_HOMiniGameFrame(benchmark::State& state) {
    if (!InRoom("room_hidden", "hiddenScene")) return state.SkipWithError("no demo content or no running game");
    MiniGamesManagerBase* manager = MiniGamesManagerBase::Instance();
    for (auto _ : state) manager->OnFrame();
}
BENCHMARK(BM_HOMiniGameFrame);

void BM_HOMiniGameFrameBare(benchmark::State& state) {
    if (!InRoom("room_hidden", "hiddenScene")) return state.SkipWithError("no demo content or no running game");
    // The same games as the manager's, and those of the room in its pass.
    std::vector<std::unique_ptr<BareGame>> games;
    BarePass pass;
    for (const RefPtr<MiniGame>& game : MiniGamesManagerBase::Instance()->GetGames()) {
        games.push_back(std::make_unique<BareGame>());
        games.back()->state = game->GetState();
        if (game->IsOnLevel("room_hidden")) pass.levelGames.push_back(games.back().get());
    }
    BareManager* manager = &pass;
    benchmark::DoNotOptimize(manager);
    for (auto _ : state) {
        manager->OnFrame();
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

// The recipe's frame: the current operation's indicator, held since the operation began
// together with the owner it came from (still the owner: still valid), asked whether it
// ran out.
struct BareSoup : BareGame {
    int currentOperation = 0;
    const int* indicatorState = nullptr;
    const void* indicatorOwner = nullptr;
    const void* const* owner = nullptr;
    int timeOuts = 0;
    void OnFrame() override {
        if (currentOperation == -1 || indicatorState == nullptr || indicatorOwner != *owner) return;
        if (*indicatorState == Trigger::Completed) timeOuts++;
    }
};

void BM_InterimSoupFrameBare(benchmark::State& state) {
    if (!InRoom("room_soup", "interimSoup")) return state.SkipWithError("no demo content or no running game");
    auto* soup = static_cast<InterimSoup*>(MiniGamesManagerBase::Instance()->FindGame("interimSoup").Get());
    const RefPtr<Trigger> indicator = TriggersManager::Instance()->FindTriggerByName(
        InterimSoup::IndicatorName(soup->GetOperations()[soup->GetCurrentOperation()].indicator) + "_start");
    const int indicatorState = indicator.IsValid() ? indicator->GetState() : 0;
    const void* const owner = TriggersManager::Instance();
    std::vector<std::unique_ptr<BareGame>> games;
    BarePass pass;
    for (const RefPtr<MiniGame>& game : MiniGamesManagerBase::Instance()->GetGames()) {
        if (game.Get() == soup) {
            auto bare = std::make_unique<BareSoup>();
            bare->currentOperation = soup->GetCurrentOperation();
            bare->indicatorState = &indicatorState;
            bare->indicatorOwner = TriggersManager::Instance();
            bare->owner = &owner;
            games.push_back(std::move(bare));
        } else {
            games.push_back(std::make_unique<BareGame>());
        }
        games.back()->state = game->GetState();
        if (game->IsOnLevel("room_soup")) pass.levelGames.push_back(games.back().get());
    }
    BareManager* manager = &pass;
    benchmark::DoNotOptimize(manager);
    for (auto _ : state) {
        manager->OnFrame();
        benchmark::ClobberMemory();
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

// The radar's frame over plain data: the pause and developer-key checks, the pointer and
// the thing under it, each item's change count compared with the one its values were read
// at, its distance and alpha (written when it changed), the emitters placed when the
// pointer moved, and each item shown only under the pointer (written when it changed).
struct BareInvisible : BareGame {
    struct Item {
        const uint64_t* writes;  // the item's table write count
        uint64_t seenWrites;
        float centreX, centreY;
        bool enabled;
        bool visible;
        float sentAlpha;
        float alpha;  // what the entity shows
    };
    struct Emitter {
        float x, y, z;
        bool attached;
    };
    struct Pointer {
        float x, y;
        const void* under;
        bool underIsSwitchSpot;
        bool overInterface;
    };
    const bool* paused = nullptr;
    const bool* keyDown = nullptr;
    const Pointer* pointer = nullptr;
    std::vector<Item> items;
    std::vector<Emitter> emitters;
    float range = 200.0f;
    float radarX = NAN, radarY = NAN;
    int shown = 0, placed = -1;

    void OnFrame() override {
        if (*paused || *keyDown) return;
        const Pointer mouse = *pointer;
        const bool measure = !mouse.underIsSwitchSpot && !mouse.overInterface;
        float nearest = range;
        for (Item& item : items) {
            if (*item.writes != item.seenWrites) item.seenWrites = *item.writes;
            if (measure && item.enabled) {
                const float d = std::hypot(mouse.x - item.centreX, mouse.y - item.centreY);
                if (d < nearest) nearest = d;
                const float alpha = InvisibleItems::AlphaFor(d);
                if (alpha != item.sentAlpha) {
                    item.sentAlpha = alpha;
                    item.alpha = alpha;
                }
            }
            const bool visible = &item == mouse.under;
            if (visible != item.visible) item.visible = visible;
        }
        shown = measure ? InvisibleItems::EmittersFor(int(emitters.size()), nearest, range) : 0;
        const bool moved = mouse.x != radarX || mouse.y != radarY;
        if (moved || shown != placed) {
            radarX = mouse.x;
            radarY = mouse.y;
            placed = shown;
            PlaceEmitters(mouse, moved);
        }
    }
    void PlaceEmitters(const Pointer& mouse, bool moved) {
        for (size_t i = 0; i < emitters.size(); i++) {
            Emitter& emitter = emitters[i];
            if (int(i) < shown) {
                if (emitter.attached && !moved) continue;
                emitter = {mouse.x, mouse.y, 200000.0f, true};
            } else if (emitter.attached) {
                emitter.attached = false;
            }
        }
    }
};

void BM_InvisibleItemsFrameBare(benchmark::State& state) {
    if (!InRoom("room_invisible", "invisibleItems") || !PointerNearTheKey()) {
        return state.SkipWithError("no demo content or no running game");
    }
    auto* game = static_cast<InvisibleItems*>(MiniGamesManagerBase::Instance()->FindGame("invisibleItems").Get());
    const bool paused = false, keyDown = false;
    const uint64_t writes = 1;
    BareInvisible::Pointer pointer{0.0f, 0.0f, nullptr, false, false};
    auto bare = std::make_unique<BareInvisible>();
    bare->paused = &paused;
    bare->keyDown = &keyDown;
    bare->pointer = &pointer;
    const RefPtr<Game::Entity>& under = Q2DInputManager::Instance()->GetUnderMouse();
    int underIndex = -1;
    for (const Guid& id : game->GetRemainingItems()) {
        RefPtr<Game::Entity> e = EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, id));
        const float4 at = e->GetMatrix44(Attr::Transform).get_position();
        const float4 size = e->GetFloat4(Attr::NormalSize);
        if (e.Get() == under.Get()) underIndex = int(bare->items.size());
        bare->items.push_back({&writes, writes, at.x() + size.x() / 2.0f, at.y() + size.y() / 2.0f,
                               e->GetBool(Attr::Q2DEnabled), false, -1.0f, 0.0f});
    }
    bare->emitters.resize(size_t(game->GetParticleCount()));
    Q2D::ScenePartners::Mouse mouse;
    Q2D::ScenePartners::Get()->GetMouse(mouse);
    pointer = {mouse.x, mouse.y, underIndex >= 0 ? &bare->items[size_t(underIndex)] : nullptr, false, false};
    std::vector<std::unique_ptr<BareGame>> games;
    BarePass pass;
    for (const RefPtr<MiniGame>& g : MiniGamesManagerBase::Instance()->GetGames()) {
        if (g.Get() == game) {
            games.push_back(std::move(bare));
        } else {
            games.push_back(std::make_unique<BareGame>());
        }
        games.back()->state = g->GetState();
        if (g->IsOnLevel("room_invisible")) pass.levelGames.push_back(games.back().get());
    }
    pass.OnFrame();  // the first frame sends; the measured ones are steady, as the engine's
    BareManager* manager = &pass;
    benchmark::DoNotOptimize(manager);
    for (auto _ : state) {
        manager->OnFrame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_InvisibleItemsFrameBare);

}  // namespace
