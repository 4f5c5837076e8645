// A frame of the pair (Mahjong), crystal (Sequence) and clock games, each running in its
// room of the built demo content (the game itself on the null window back end), against a
// bare loop doing the same per-frame work over the same pieces held in plain arrays:
// - pairs: the reveal pause runs; when it has run out the tiles turn back, and an idle
//   board gets a mismatching pair turned over again (a player clicking on and on);
// - crystals: the replay lights and darkens the crystals; when the player's turn comes a
//   wrong crystal is clicked, and the warning flash ends in a new sequence;
// - clock: the minute hand's rotation steps its angle and transform, and a finished turn
//   starts the next one; the tick timer runs.
// Frames are 1/60 s of game time; the game gets its clicks and frames itself, as the
// mini-games manager hands them on (the manager's own pass is measured by hiddengames_bench).
// The crystal game prints a line to the console for every crystal it shows or hides and
// for every new sequence; the bare loop writes the same lines. Aim: the game's frame at
// most 1.5 times the bare loop.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/gameapp.h"
#include "db/attr/attributes.h"
#include "game/basegamefeatureunit.h"
#include "game/entitymanager.h"
#include "game/gameserver.h"
#include "game/gametimesource.h"
#include "game/messages/q2dgraphicsfeature/rotate.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "minigames/clock.h"
#include "minigames/mahjong.h"
#include "minigames/minigamesmanager.h"
#include "minigames/sequence.h"
#include "scene2d/q2dgraphicsproperty.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 60.0;

/// The game on the demo content, standing in a room whose game runs.
struct Rooms {
    GameApp* app = nullptr;
    bool ok = false;

    Rooms() {
        const fs::path built = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "home";
        if (!fs::exists(built / "export/db/game.db4")) return;
        const fs::path data = TestSupport::RunTempFolder();
        setenv("VANTRIS_HOME", built.c_str(), 1);
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        setenv("VANTRIS_NO_MESSAGE_BOX", "1", 1);
        setenv("VANTRIS_DISPLAY", "null", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        app = new GameApp;
        app->SetCmdLineArgs(CmdLine(String("")));
        ok = app->Open();
    }

    static Rooms& Get() {
        static Rooms rooms;
        return rooms;
    }

    /// Switches to the room and runs frames until its game runs.
    MiniGame* Enter(const char* level, const char* game) {
        if (!ok) return nullptr;
        BaseGameFeatureUnit::Instance()->SetLevelToSwitch(level);
        for (int i = 0; i < 3000; i++) {
            Game::GameServer::Instance()->OnFrame();
            RefPtr<MiniGame> found;
            if (MiniGamesManager::HasInstance()) found = MiniGamesManager::Instance()->FindGame(game);
            if (BaseGameFeatureUnit::Instance()->GetCurrentLevel() == level && found.IsValid() &&
                found->GetState() == MiniGame::Running) {
                return found.Get();
            }
            usleep(2000);
        }
        return nullptr;
    }
};

RefPtr<Game::Entity> Named(const char* name) {
    return EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Name, name));
}

/// A click as the input manager sends it: its Clicked message, used again while no
/// receiver holds on to it.
void Click(MiniGame* game, const Guid& guid) {
    static RefPtr<Messaging::Message> kept;
    auto* click = Messaging::ReuseAs<Q2DInputFeature::Clicked>(kept);
    click->guid = guid;
    click->inInterface = false;
    game->HandleMessage(kept);
}

void GameFrame(MiniGame* game) {
    GameTimeSource::Instance()->UpdateTime(kFrame, GameTimeSource::Instance()->GetFrameId() + 1);
    game->OnFrame();
}

/// A piece of the bare loops: what the scene keeps of an entity that the games change.
struct Piece {
    std::string name;
    unsigned char guid[16];
    bool visible = true;
    bool enabled = true;
    float x = 0.0f, y = 0.0f, w = 100.0f, h = 100.0f;
};

Piece* FindByName(std::vector<Piece>& pieces, const std::string& name) {
    for (Piece& p : pieces) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

Piece* FindByGuid(std::vector<Piece>& pieces, const unsigned char* guid) {
    for (Piece& p : pieces) {
        if (std::memcmp(p.guid, guid, 16) == 0) return &p;
    }
    return nullptr;
}

std::vector<Piece> MakePieces(const std::vector<std::string>& names) {
    std::vector<Piece> pieces(names.size());
    for (size_t i = 0; i < names.size(); i++) {
        pieces[i].name = names[i];
        std::memset(pieces[i].guid, 0, 16);
        std::memcpy(pieces[i].guid, &i, sizeof i);
        pieces[i].x = float(i % 10) * 100.0f;
        pieces[i].y = float(i / 10) * 100.0f;
    }
    return pieces;
}

/// The console line the crystal game prints when it shows or hides a crystal.
void PrintVisibility(const Piece& piece, bool visible) {
    char line[160];
    const int n = std::snprintf(line, sizeof line, "\nSet visibility of entity: %s , value: %d \n", piece.name.c_str(), visible ? 1 : 0);
    std::fwrite(line, 1, size_t(n), stdout);
    std::fflush(stdout);
}

// --- pairs -----------------------------------------------------------------------------------

void BM_MahjongFrame(benchmark::State& state) {
    auto* game = static_cast<Mahjong*>(Rooms::Get().Enter("room_mahjong", "mahjong"));
    if (game == nullptr) {
        state.SkipWithError("no demo content or the pair game did not start");
        return;
    }
    const Guid twelve = Named("12normal")->GetGuid(Attr::Guid);
    const Guid five = Named("5normal")->GetGuid(Attr::Guid);
    for (auto _ : state) {
        if (!game->IsBusy()) {
            Click(game, twelve);
            Click(game, five);
        }
        GameFrame(game);
    }
}

void BM_MahjongBareFrame(benchmark::State& state) {
    std::vector<std::string> names;
    for (int n = 1; n <= Mahjong::NumTiles; n++) {
        names.push_back(std::to_string(n) + "normal");
        names.push_back(std::to_string(n) + "pictogram");
    }
    std::vector<Piece> pieces = MakePieces(names);
    unsigned char twelve[16], five[16];
    std::memcpy(twelve, FindByName(pieces, "12normal")->guid, 16);
    std::memcpy(five, FindByName(pieces, "5normal")->guid, 16);
    bool busy = false;
    float timer = 0.0f;
    // What the game keeps of a tile from its first click on: its number and its two pieces.
    struct Tile {
        std::string number;
        Piece* normal = nullptr;
        Piece* picture = nullptr;
    };
    std::vector<Tile> known(pieces.size());
    Tile* first = nullptr;
    Tile* second = nullptr;
    // The click effect: one effect, moved to the clicked tile's picture centre and played
    // anew there; on the stage from the first click of a pair until the pair turns back.
    struct Effect {
        std::string name;
        float transform[16];
        bool repeat;
        bool restart;
    };
    Effect clickEffect{"mahjong_click", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, true, false};
    std::vector<Effect*> stage;
    auto removeClickEffect = [&] {
        for (size_t i = stage.size(); i-- > 0;) {
            if (stage[i] == &clickEffect) stage.erase(stage.begin() + long(i));
        }
    };
    auto turn = [&](const unsigned char* guid) {
        Piece* piece = FindByGuid(pieces, guid);
        Tile& tile = known[size_t(piece - pieces.data())];
        if (tile.normal == nullptr) {
            tile.number = piece->name.substr(0, piece->name.find("normal"));
            tile.normal = piece;
            tile.picture = FindByName(pieces, tile.number + "pictogram");
        }
        if (first == nullptr) {
            first = &tile;
        } else {
            second = &tile;
            busy = true;
        }
        clickEffect.transform[12] = tile.picture->x + tile.picture->w / 2.0f;
        clickEffect.transform[13] = tile.picture->y + tile.picture->h / 2.0f;
        clickEffect.restart = true;
        if (std::find(stage.begin(), stage.end(), &clickEffect) == stage.end()) stage.push_back(&clickEffect);
        tile.picture->visible = true;
        tile.normal->enabled = false;
    };
    for (auto _ : state) {
        if (!busy) {
            turn(twelve);
            turn(five);
        }
        timer += float(kFrame);
        if (busy && timer > Mahjong::RevealTime) {
            timer = 0.0f;
            busy = false;
            for (Tile* tile : {first, second}) {
                tile->picture->visible = false;
                tile->normal->enabled = true;
            }
            removeClickEffect();
            first = nullptr;
        }
        benchmark::DoNotOptimize(pieces.data());
        benchmark::DoNotOptimize(stage.data());
    }
}

// --- crystals --------------------------------------------------------------------------------

void BM_SequenceFrame(benchmark::State& state) {
    auto* game = static_cast<Sequence*>(Rooms::Get().Enter("room_sequence", "sequence"));
    if (game == nullptr) {
        state.SkipWithError("no demo content or the crystal game did not start");
        return;
    }
    Guid buttons[Sequence::NumCrystals];
    for (int n = 1; n <= Sequence::NumCrystals; n++) {
        buttons[n - 1] = Named(("button_" + std::to_string(n)).c_str())->GetGuid(Attr::Guid);
    }
    for (auto _ : state) {
        if (!game->IsReplaying() && game->GetWrongPhase() == 0 && game->GetSequence().Size() > 0) {
            Click(game, buttons[game->GetSequence()[0] % Sequence::NumCrystals]);  // a wrong crystal
        }
        GameFrame(game);
    }
}

void BM_SequenceBareFrame(benchmark::State& state) {
    std::vector<std::string> names;
    for (const char* prefix : {"button_", "active_", "light_", "wrong_"}) {
        for (int n = 1; n <= Sequence::NumCrystals; n++) names.push_back(prefix + std::to_string(n));
    }
    std::vector<Piece> pieces = MakePieces(names);
    double now = 0.0, replayTime = 1.0, wrongTime = 0.0, litTime = 0.0;
    std::string lit;
    bool replaying = true;
    int replayIndex = -1, wrongPhase = 0, crystal = 3;
    const double phases[4] = {0.6, 0.2, 0.6, 0.5};
    auto show = [&](const std::string& name, bool on) {
        Piece* piece = FindByName(pieces, name);
        PrintVisibility(*piece, on);
        piece->visible = on;
    };
    auto warning = [&](bool on) {
        for (int i = 1; i <= Sequence::NumCrystals; i++) show("wrong_" + std::to_string(i), on);
    };
    for (auto _ : state) {
        if (!replaying && wrongPhase == 0) {
            lit = "active_" + std::to_string(crystal % 7 + 1);
            show(lit, true);
            litTime = now;
            wrongPhase = 1;
            wrongTime = now;
            warning(true);
        }
        now += kFrame;
        if (litTime != 0.0 && now - litTime >= 0.2) {  // the clicked crystal goes dark
            show(lit, false);
            litTime = 0.0;
        }
        if (replaying) {
            const double t = now - replayTime;
            if (t >= 1.0 && t <= 1.3 && replayIndex >= 0) {
                show("active_" + std::to_string(crystal), false);
            } else if (t >= 1.3) {
                if (replayIndex >= 0) {
                    replaying = false;
                } else {
                    replayIndex = 0;
                    show("active_" + std::to_string(crystal), true);
                    replayTime = now;
                }
            }
        }
        if (wrongPhase > 0 && now - wrongTime >= phases[wrongPhase - 1]) {
            wrongTime = now;
            if (wrongPhase == 4) {
                wrongPhase = 0;
                replaying = true;
                replayIndex = -1;
                replayTime = now + 1.0;
                std::printf("\nnew sequence is: ");
                std::fflush(stdout);
                std::printf("%d ", crystal);
                std::fflush(stdout);
            } else {
                warning(wrongPhase == 2);
                wrongPhase++;
            }
        }
        benchmark::DoNotOptimize(pieces.data());
    }
}

// --- clock -----------------------------------------------------------------------------------

void BM_ClockFrame(benchmark::State& state) {
    auto* game = static_cast<Clock*>(Rooms::Get().Enter("room_clock", "clock"));
    if (game == nullptr) {
        state.SkipWithError("no demo content or the clock game did not start");
        return;
    }
    RefPtr<Game::Entity> hand = Named("arrow_minute");
    auto* graphics =
        hand->FindProperty(Q2DGraphicsFeature::Q2DGraphicsProperty::RTTI).Cast<Q2DGraphicsFeature::Q2DGraphicsProperty>().Get();
    for (auto _ : state) {
        graphics->OnBeginFrame();
        GameFrame(game);
    }
}

void BM_ClockBareFrame(benchmark::State& state) {
    float elapsed = 0.0f, start = 0.0f, tick = 4.5f, turn = 6.0f;
    // The hand's stored transform (its row), and what the scene draws it with.
    const float base[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 487, 160, 21, 1};
    float transform[16];
    bool sceneDirty = false;
    int ticks = 0;
    for (auto _ : state) {
        // The rotation's step: angle, then the stored transform turned about the pivot and
        // handed to the scene's picture.
        elapsed = std::min(elapsed + float(kFrame), turn);
        const float a = start + 360.0f * elapsed / turn;
        const float r = a * 3.14159265f / 180.0f, c = std::cos(r), s = std::sin(r);
        const float px = 25.0f, py = 240.0f;
        for (int row = 0; row < 3; row++) {
            const float* t = base + 4 * row;
            transform[4 * row] = t[0] * c - t[1] * s;
            transform[4 * row + 1] = t[0] * s + t[1] * c;
            transform[4 * row + 2] = t[2];
            transform[4 * row + 3] = t[3];
        }
        transform[12] = -px * c + py * s + base[12] + px;
        transform[13] = -px * s - py * c + base[13] + py;
        transform[14] = base[14];
        transform[15] = 1.0f;
        sceneDirty = true;
        // The game's frame: the tick, the finished turn starts the next.
        tick += float(kFrame);
        if (tick >= 4.0f) {
            tick = 0.0f;
            ticks++;
        }
        if (elapsed == turn) {
            start = a;
            elapsed = 0.0f;
        }
        benchmark::DoNotOptimize(transform);
        benchmark::DoNotOptimize(sceneDirty);
        benchmark::DoNotOptimize(ticks);
    }
}

BENCHMARK(BM_MahjongFrame);
BENCHMARK(BM_MahjongBareFrame);
BENCHMARK(BM_SequenceFrame);
BENCHMARK(BM_SequenceBareFrame);
BENCHMARK(BM_ClockFrame);
BENCHMARK(BM_ClockBareFrame);

}  // namespace
