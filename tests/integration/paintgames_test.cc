// The painting and magic dust rooms played by the game itself in a child process on the
// built demo content and the null window back end, with mouse events only: the study's doors
// lead into the rooms, the painting's pieces are picked up and dropped on their hotspots
// (half of them in a first run, which leaves the room and so saves the world; a second run
// continues on that world, finds the arrangement again and finishes it), quick clicks on
// random cells keep every piece on a cell of its own, taps (a press and a release in one
// frame) keep the board and the saved arrangement one across leaving and entering the
// room, a piece carried over another cell when the world is saved (the room left, the game
// closed) goes back to its own cell, the jar catches the ten motes, and a charged skip button finishes a game. The saved world then holds the
// games' rows as "completed" and the rewards their scripts show.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/gameapp.h"
#include "app/gameappbase.h"
#include "coreui/uimanager.h"
#include "db/attr/attributes.h"
#include "foundation/core/coreserver.h"
#include "game/basegamefeatureunit.h"
#include "game/entitymanager.h"
#include "game/gameserver.h"
#include "minigames/magicdust.h"
#include "minigames/minigamesmanagerbase.h"
#include "minigames/painting.h"
#include "platform/display/nullwindowsystem.h"
#include "platform/display/windowsystem.h"
#include "properties/buttonproperty.h"
#include "properties/textproperty.h"
#include "scene2d/q2dgraphicsproperty.h"
#include "scene2d/q2dinputmanager.h"
#include "tests/db/dbfixture.h"
#include "tests/integration/inprocessgame.h"

namespace {

class PaintGamesTest : public InProcessGame::SavedWorldTest {};

void Frame() {
    Core::CoreServer::Instance()->Trigger();
    Game::GameServer::Instance()->OnFrame();
}

// Frames until the condition holds; false after 30 s of real time.
template <class Condition>
bool FramesUntil(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool SwitchTo(const char* level) {
    BaseGameFeatureUnit* unit = BaseGameFeatureUnit::Instance();
    unit->SetLevelToSwitch(level);
    return FramesUntil([&] {
        return unit->GetCurrentLevel() == level && unit->GetLevelToSwitch().IsEmpty() &&
               !CoreUI::UIManager::Instance()->IsLoadScreenShown();
    });
}

bool AtLevel(const char* level) {
    return FramesUntil([&] {
        return BaseGameFeatureUnit::Instance()->GetCurrentLevel() == level &&
               BaseGameFeatureUnit::Instance()->GetLevelToSwitch().IsEmpty() &&
               !CoreUI::UIManager::Instance()->IsLoadScreenShown();
    });
}

RefPtr<Game::Entity> Named(const char* name) {
    return EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Name, String(name)));
}

// One mouse event at the virtual-screen point, seen by the scene two frames later.
void Mouse(Platform::WindowEvent::Kind kind, float x, float y) {
    InProcessGame::PushMouse(kind, x, y, 0);
    Frame();
    Frame();
}
void ClickAt(float x, float y) {
    Mouse(Platform::WindowEvent::MouseMove, x, y);
    Mouse(Platform::WindowEvent::MouseButtonDown, x, y);
    Mouse(Platform::WindowEvent::MouseButtonUp, x, y);
}

// Clicks where the scene's hit test finds the named entity; false when it is nowhere.
bool ClickOn(const char* name) {
    RefPtr<Game::Entity> entity = Named(name);
    if (!entity) return false;
    const float4 at = entity->GetMatrix44(Attr::Transform).get_position();
    const float4 size = entity->GetFloat4(Attr::Q2DInputSize);
    for (int dy = int(size.y()) / 2; dy < int(size.y()); dy += 3) {
        for (int dx = int(size.x()) / 2; dx < int(size.x()); dx += 3) {
            const float x = at.x() + float(dx), y = at.y() + float(dy);
            if (Q2DInputManager::Instance()->HitTest(x, y) == entity) {
                ClickAt(x, y);
                return true;
            }
        }
    }
    return false;
}

// The line a shown scene text entity draws; empty when it is hidden or draws none.
std::string ShownText(const char* name) {
    RefPtr<Game::Entity> entity = Named(name);
    auto* text = InProcessGame::PropertyOf<Q2DGameFeature::TextProperty>(entity);
    if (text == nullptr || !entity->GetBool(Attr::Q2DVisible) || !text->GetTextEntity()) return std::string();
    return text->GetTextEntity()->text.AsCharPtr();
}

template <class G>
G* Game(const char* name) {
    return static_cast<G*>(MiniGamesManagerBase::Instance()->FindGame(name).Get());
}

// The named game once it runs; null when it does not start. A room's game is started by
// its level's start trigger, which runs only on a frame after the loading screen has gone,
// so the level being shown does not mean the game has started yet.
template <class G>
G* RunningGame(const char* name) {
    if (!FramesUntil([&] { return Game<G>(name) && Game<G>(name)->GetState() == MiniGame::Running; })) return nullptr;
    return Game<G>(name);
}

// The centre of the hotspot of slot i_j (the content's grid at (262, 150), 100 apart).
float HotspotX(int i) { return 262.0f + float(i - 1) * 100.0f + 50.0f; }
float HotspotY(int j) { return 150.0f + float(j - 1) * 100.0f + 50.0f; }

// Puts pieces in place with the mouse, slot after slot, until `count` are; 0 or the step
// that failed.
int SolvePainting(int count) {
    Painting* game = Game<Painting>("painting");
    if (!game) return 60;
    for (int i = 1; i <= 5 && game->GetPlacedCount() < count; i++) {
        for (int j = 1; j <= 4 && game->GetPlacedCount() < count; j++) {
            const std::string slot = std::to_string(i) + "_" + std::to_string(j);
            if (game->GetSlotPlaced()[String(slot.c_str())]) continue;
            const float4 at = Named(slot.c_str())->GetMatrix44(Attr::Transform).get_position();
            // Pick the piece up where it lies, then drop it on its own hotspot.
            ClickAt(at.x() + 50.0f, at.y() + 50.0f);
            if (!Q2DInputManager::Instance()->GetDraggedEntity().IsValid()) return 61;
            ClickAt(HotspotX(i), HotspotY(j));
            if (!game->GetSlotPlaced()[String(slot.c_str())]) return 62;
        }
    }
    return game->GetPlacedCount() == count ? 0 : 63;
}

TEST_F(PaintGamesTest, ThePaintingIsPutTogetherAcrossARestartOfTheGame) {
    const int first = RunGame([] {
        if (!SwitchTo("demo_study")) return 10;
        if (!ClickOn("study_to_painting")) return 11;
        if (!AtLevel("room_painting")) return 12;
        Painting* game = RunningGame<Painting>("painting");
        if (!game) return 13;
        // The room says how to play: click a piece, then another.
        if (ShownText("paint_howto").find("Click a piece") == std::string::npos) return 16;
        if (int failed = SolvePainting(9)) return failed;
        // Leaving the room saves the world with the arrangement.
        if (!ClickOn("paint_to_study")) return 14;
        if (!AtLevel("demo_study")) return 15;
        return 0;
    });
    ASSERT_EQ(first, 0) << output;
    EXPECT_EQ(Sql("SELECT GameStatus, length(ItemsState) > 0 FROM _Instance_MiniGame WHERE Name = 'painting';"), "running|1");

    const int second = RunGame([] {
        if (!SwitchTo("room_painting")) return 20;
        Painting* game = Game<Painting>("painting");
        if (!game || game->GetState() != MiniGame::Running) return 21;
        if (game->GetPlacedCount() != 9) return 22;  // the saved arrangement is back
        if (Named("1_1")->GetBool(Attr::Q2DVisible) || !Named("1_1_placed")->GetBool(Attr::Q2DVisible)) return 23;
        if (int failed = SolvePainting(20)) return failed;
        if (game->GetState() != MiniGame::Completed) return 24;
        if (!FramesUntil([] { return Named("paint_ribbon")->GetBool(Attr::Q2DVisible); })) return 25;
        if (!Named("complete")->GetBool(Attr::Q2DVisible)) return 26;
        if (!SwitchTo("demo_study")) return 27;
        return 0;
    });
    ASSERT_EQ(second, 0) << output;
    EXPECT_EQ(Sql("SELECT GameStatus FROM _Instance_MiniGame WHERE Name = 'painting';"), "completed");
    EXPECT_EQ(Sql("SELECT Q2DVisible FROM _Instance_Decoration WHERE Name = 'paint_ribbon';"), "1");
    EXPECT_EQ(Sql("SELECT State FROM _Instance_Trigger WHERE Name = 'paint_won';"), "completed");
    // The whole picture no longer tells how to pick up its pieces.
    EXPECT_EQ(Sql("SELECT Q2DVisible FROM _Instance_Text WHERE Name = 'paint_howto';"), "0");

    // A restart keeps it completed.
    const int third = RunGame([] {
        if (!SwitchTo("room_painting")) return 30;
        Painting* game = Game<Painting>("painting");
        return game && game->GetState() == MiniGame::Completed ? 0 : 31;
    });
    EXPECT_EQ(third, 0) << output;
}

std::string Slot(int i, int j) { return std::to_string(i) + "_" + std::to_string(j); }

// The shown pieces lying on cell (i, j), that is on its hotspot. A piece in place is on no
// cell: its picture is.
std::vector<std::string> PiecesOn(int i, int j) {
    std::vector<std::string> pieces;
    for (int a = 1; a <= 5; a++) {
        for (int b = 1; b <= 4; b++) {
            RefPtr<Game::Entity> piece = Named(Slot(a, b).c_str());
            const float4 at = piece->GetMatrix44(Attr::Transform).get_position();
            if (piece->GetBool(Attr::Q2DVisible) && at.x() == HotspotX(i) - 50.0f && at.y() == HotspotY(j) - 50.0f) {
                pieces.push_back(Slot(a, b));
            }
        }
    }
    return pieces;
}

std::string PieceOn(int i, int j) {
    const std::vector<std::string> pieces = PiecesOn(i, j);
    return pieces.size() == 1 ? pieces[0] : std::string();
}

// Whether every cell shows exactly one piece or its in-place picture (so all twenty are seen).
bool EveryCellShowsOnePiece() {
    for (int i = 1; i <= 5; i++) {
        for (int j = 1; j <= 4; j++) {
            const size_t here = PiecesOn(i, j).size() + (Named((Slot(i, j) + "_placed").c_str())->GetBool(Attr::Q2DVisible) ? 1 : 0);
            if (here != 1) {
                std::printf("cell %s shows %zu pieces\n", Slot(i, j).c_str(), here);
                return false;
            }
        }
    }
    return true;
}

TEST_F(PaintGamesTest, ADropThatComesWithThePointersMoveSwapsOnTheCellUnderThePointer) {
    const int run = RunGame([] {
        if (!SwitchTo("room_painting")) return 70;
        if (!RunningGame<Painting>("painting")) return 71;
        // A piece is picked up on cell (1, 1) and follows the pointer onto cell (3, 3); the
        // pointer then jumps to cell (4, 2) and the button goes down and up with that move.
        const std::string carried = PieceOn(1, 1), passed = PieceOn(3, 3), target = PieceOn(4, 2);
        if (carried.empty() || passed.empty() || target.empty()) return 72;
        ClickAt(HotspotX(1), HotspotY(1));
        if (!Q2DInputManager::Instance()->GetDraggedEntity().IsValid()) return 73;
        Mouse(Platform::WindowEvent::MouseMove, HotspotX(3), HotspotY(3));
        InProcessGame::PushMouse(Platform::WindowEvent::MouseMove, HotspotX(4), HotspotY(2), 0);
        InProcessGame::PushMouse(Platform::WindowEvent::MouseButtonDown, HotspotX(4), HotspotY(2), 0);
        Mouse(Platform::WindowEvent::MouseButtonUp, HotspotX(4), HotspotY(2));
        if (Q2DInputManager::Instance()->GetDraggedEntity().IsValid()) return 74;
        // The two pieces swapped; the one passed over stays alone on its cell.
        if (PieceOn(4, 2) != carried || PieceOn(1, 1) != target || PieceOn(3, 3) != passed) {
            std::printf("(4, 2) %s, (1, 1) %s, (3, 3) %s\n", PieceOn(4, 2).c_str(), PieceOn(1, 1).c_str(), PieceOn(3, 3).c_str());
            return 75;
        }
        if (!EveryCellShowsOnePiece()) return 76;
        return 0;
    });
    ASSERT_EQ(run, 0) << output;
}

// The cell (i, j) a drawn point lies on, as "i_j"; empty off the grid or between cells.
std::string CellAt(float x, float y) {
    for (int i = 1; i <= 5; i++) {
        for (int j = 1; j <= 4; j++) {
            if (x == HotspotX(i) - 50.0f && y == HotspotY(j) - 50.0f) return Slot(i, j);
        }
    }
    return std::string();
}

// Whether the twenty pieces lie on twenty different cells, as drawn and in the arrangement
// the game saves; the first fault is printed. The carried piece counts on the cell it was
// picked up from; a piece in place is its picture on its own cell. With `sliding`, a piece
// drawn between cells counts on its saved cell, where it slides.
bool TwentyPiecesOnTwentyCells(const Painting* game, int click, bool sliding = false) {
    std::map<std::string, std::vector<std::string>> drawn;  // cell -> the pieces drawn on it
    const RefPtr<Game::Entity> carried = Q2DInputManager::Instance()->GetDraggedEntity();
    for (int a = 1; a <= 5; a++) {
        for (int b = 1; b <= 4; b++) {
            const std::string slot = Slot(a, b);
            RefPtr<Game::Entity> piece = Named(slot.c_str());
            auto* graphics = InProcessGame::PropertyOf<Q2DGraphicsFeature::Q2DGraphicsProperty>(piece);
            const RefPtr<Q2D::Q2DEntity> picture = graphics ? graphics->GetQ2DEntity() : RefPtr<Q2D::Q2DEntity>();
            auto* placedGraphics =
                InProcessGame::PropertyOf<Q2DGraphicsFeature::Q2DGraphicsProperty>(Named((slot + "_placed").c_str()));
            const bool placedShown = placedGraphics && placedGraphics->GetQ2DEntity() &&
                                     placedGraphics->GetQ2DEntity()->IsVisible();
            std::string cell;
            if (piece == carried) {
                cell = std::string(game->GetDragStartHotspot().AsCharPtr()).substr(8);
            } else if (picture && picture->IsVisible()) {
                const float4 at = picture->GetTransform().get_position();
                cell = CellAt(at.x(), at.y());
                const int32_t target = game->GetPlacements().FindIndex(String(slot.c_str()));
                if (cell.empty() && sliding && target != -1) {
                    cell = std::string(game->GetPlacements().ValueAtIndex(target).AsCharPtr()).substr(8);
                }
                if (cell.empty()) {
                    std::printf("click %d: piece %s drawn off the cells at (%g, %g)\n", click, slot.c_str(), at.x(), at.y());
                    return false;
                }
            } else if (placedShown) {
                cell = slot;
            } else {
                std::printf("click %d: piece %s neither drawn nor in place\n", click, slot.c_str());
                return false;
            }
            drawn[cell].push_back(slot);
            const int32_t saved = game->GetPlacements().FindIndex(String(slot.c_str()));
            if (saved != -1 && std::string(game->GetPlacements().ValueAtIndex(saved).AsCharPtr()) != "hotspot_" + cell) {
                std::printf("click %d: piece %s drawn on %s but saved on %s\n", click, slot.c_str(), cell.c_str(),
                            game->GetPlacements().ValueAtIndex(saved).AsCharPtr());
                return false;
            }
        }
    }
    for (const auto& [cell, pieces] : drawn) {
        if (pieces.size() != 1) {
            std::printf("click %d: %zu pieces on cell %s (%s, %s)\n", click, pieces.size(), cell.c_str(), pieces[0].c_str(),
                        pieces[1].c_str());
            return false;
        }
    }
    return drawn.size() == 20;
}

TEST_F(PaintGamesTest, QuickClicksOnRandomCellsKeepEveryPieceOnACellOfItsOwn) {
    // A quick player: clicks on random points of random cells, the pointer's move, the press
    // and the release each in the next frame, so pieces are picked up and dropped anywhere,
    // on cells whose piece is in place too.
    const int run = RunGame([] {
        if (!SwitchTo("room_painting")) return 80;
        Painting* game = RunningGame<Painting>("painting");
        if (!game) return 81;
        std::mt19937 rng(2);
        for (int click = 0; click < 60 && game->GetState() == MiniGame::Running; click++) {
            const int i = 1 + int(rng() % 5), j = 1 + int(rng() % 4);
            const float x = HotspotX(i) + float(int(rng() % 81) - 40), y = HotspotY(j) + float(int(rng() % 81) - 40);
            InProcessGame::PushMouse(Platform::WindowEvent::MouseMove, x, y, 0);
            Frame();
            InProcessGame::PushMouse(Platform::WindowEvent::MouseButtonDown, x, y, 0);
            Frame();
            InProcessGame::PushMouse(Platform::WindowEvent::MouseButtonUp, x, y, 0);
            Frame();
            if (!TwentyPiecesOnTwentyCells(game, click)) {
                std::printf("click %d at cell %d_%d (%g, %g)\n", click, i, j, x, y);
                std::fflush(stdout);
                return 82;
            }
            // Clicks on empty cells in a row earn the player a pause without input: it is
            // waited out.
            if (!FramesUntil([] { return !Q2DInputManager::Instance()->IsMuted(); })) return 83;
        }
        // The arrangement leaves with the room as it was played.
        if (!SwitchTo("demo_study")) return 84;
        return 0;
    });
    ASSERT_EQ(run, 0) << output;
    // Twenty different hotspots, or the game already won (and its arrangement kept whole).
    const std::string saved = Sql("SELECT ItemsState FROM _Instance_MiniGame WHERE Name = 'painting';");
    std::map<std::string, std::string> pieceOn;
    std::set<std::string> hotspots;
    std::stringstream names(saved);
    std::string piece, hotspot;
    while (std::getline(names, piece, ';') && std::getline(names, hotspot, ';')) {
        pieceOn[piece] = hotspot;
        EXPECT_TRUE(hotspots.insert(hotspot).second) << "two pieces on " << hotspot << ": " << saved;
    }
    EXPECT_FALSE(pieceOn.empty()) << saved;
}

// A tap: the pointer's move, a frame, then the press and the release in one frame (a
// touchpad tap, a quick click in a slow frame), then `frames` frames.
void Tap(float x, float y, int frames) {
    InProcessGame::PushMouse(Platform::WindowEvent::MouseMove, x, y, 0);
    Frame();
    InProcessGame::PushMouse(Platform::WindowEvent::MouseButtonDown, x, y, 0);
    InProcessGame::PushMouse(Platform::WindowEvent::MouseButtonUp, x, y, 0);
    for (int k = 0; k < frames; k++) Frame();
}

// Whether a saved ItemsState puts every piece it names on a hotspot of its own; the first
// fault is printed.
bool EveryHotspotHoldsOneSavedPiece(const std::string& saved) {
    std::set<std::string> hotspots;
    std::stringstream names(saved);
    std::string piece, hotspot;
    while (std::getline(names, piece, ';') && std::getline(names, hotspot, ';')) {
        if (!hotspots.insert(hotspot).second) {
            std::printf("two pieces saved on %s: %s\n", hotspot.c_str(), saved.c_str());
            return false;
        }
    }
    return true;
}

TEST_F(PaintGamesTest, TapsInOneFrameKeepTheBoardAndTheSavedArrangementOneAndTheSame) {
    // Per seed, 60 taps on random cells a few frames apart (for every fourth seed now and
    // then one off the board, whose piece then slides back while the next taps come); the
    // room is left after them, a piece perhaps still carried, which saves the world, and
    // entered again.
    struct Round {
        unsigned seed;
        int framesAfterTap;
    };
    std::vector<Round> rounds;
    for (unsigned seed = 1; seed <= 20; seed++) rounds.push_back({seed, int(seed % 4) + 1});
    const int run = RunGame([&] {
        if (!SwitchTo("room_painting")) return 90;
        Painting* game = RunningGame<Painting>("painting");
        if (!game) return 91;
        for (const Round& round : rounds) {
            std::mt19937 rng(round.seed);
            for (int tap = 0; tap < 60 && game->GetState() == MiniGame::Running; tap++) {
                const int i = 1 + int(rng() % 5), j = 1 + int(rng() % 4);
                const bool offTheBoard = round.seed % 4 == 0 && rng() % 8 == 0;
                Tap(offTheBoard ? 150.0f : HotspotX(i), HotspotY(j), round.framesAfterTap);
                // A press on nothing counts against every later release until a click: it is
                // forgotten, so that only a tap's own miss earns the player a pause.
                Q2DInputManager::Instance()->emptyPressed = false;
                if (!TwentyPiecesOnTwentyCells(game, tap, true)) {
                    std::printf("seed %u tap %d on %d_%d%s\n", round.seed, tap, i, j, offTheBoard ? " off the board" : "");
                    std::fflush(stdout);
                    return 92;
                }
                if (!FramesUntil([] { return !Q2DInputManager::Instance()->IsMuted(); })) return 93;
            }
            if (game->GetState() != MiniGame::Running) return 0;
            // Every slide ends on its cell.
            if (!FramesUntil([&] { return TwentyPiecesOnTwentyCells(game, 60); })) return 94;
            // Leaving the room saves the arrangement; entering it again shows what was saved.
            if (!SwitchTo("demo_study")) return 95;
            if (!EveryHotspotHoldsOneSavedPiece(game->PlacementsToString().AsCharPtr())) {
                std::printf("seed %u: left the room\n", round.seed);
                std::fflush(stdout);
                return 96;
            }
            if (!SwitchTo("room_painting") || !RunningGame<Painting>("painting")) return 97;
            if (!TwentyPiecesOnTwentyCells(game, 60)) {
                std::printf("seed %u: the room entered again\n", round.seed);
                std::fflush(stdout);
                return 98;
            }
        }
        return SwitchTo("demo_study") ? 0 : 99;
    });
    ASSERT_EQ(run, 0) << output;
    EXPECT_TRUE(EveryHotspotHoldsOneSavedPiece(Sql("SELECT ItemsState FROM _Instance_MiniGame WHERE Name = 'painting';")));
}

// The hotspot each piece is saved on, from a saved ItemsState.
std::map<std::string, std::string> SavedPlacements(const std::string& saved) {
    std::map<std::string, std::string> pieceOn;
    std::stringstream names(saved);
    std::string piece, hotspot;
    while (std::getline(names, piece, ';') && std::getline(names, hotspot, ';')) pieceOn[piece] = hotspot;
    return pieceOn;
}

// Closes the game as the window's close button does, which saves the world; false when the
// main loop goes on.
bool CloseTheGame() {
    Platform::WindowEvent close;
    close.kind = Platform::WindowEvent::CloseRequested;
    static_cast<Platform::NullWindowSystem*>(Platform::GetWindowSystem())->PushEvent(close);
    for (int frame = 0; frame < 600; frame++) {
        if (!GameAppBase::Instance()->RunFrame()) return true;
    }
    return false;
}

TEST_F(PaintGamesTest, APieceCarriedOverAnotherCellWhenTheWorldIsSavedGoesBackToItsCell) {
    // A piece is picked up and carried over another cell; with the button up and the piece
    // still carried, the world is saved by leaving the room, then by closing the game. The
    // save cancels the drag: the piece goes back to the cell it came from, in the saved
    // arrangement and on the board when the room is entered again, and no cell holds two.
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "the game closed" : "the room left");
        const int carry = RunGame([closing] {
            if (!SwitchTo("room_painting")) return 100;
            if (!RunningGame<Painting>("painting")) return 101;
            // The first cell with a loose piece, and a later one with another.
            std::vector<std::pair<int, int>> loose;
            for (int j = 1; j <= 4; j++) {
                for (int i = 1; i <= 5; i++) {
                    if (!PieceOn(i, j).empty()) loose.push_back({i, j});
                }
            }
            if (loose.size() < 2) return 102;
            const auto [fromI, fromJ] = loose.front();
            const auto [overI, overJ] = loose.back();
            const std::string carried = PieceOn(fromI, fromJ);
            ClickAt(HotspotX(fromI), HotspotY(fromJ));
            if (Q2DInputManager::Instance()->GetDraggedEntity() != Named(carried.c_str())) return 103;
            Mouse(Platform::WindowEvent::MouseMove, HotspotX(overI), HotspotY(overJ));
            if (Q2DInputManager::Instance()->GetDraggedEntity() != Named(carried.c_str())) return 104;
            std::printf("carried %s from %s over %s\n", carried.c_str(), Slot(fromI, fromJ).c_str(),
                        Slot(overI, overJ).c_str());
            std::fflush(stdout);
            if (closing) return CloseTheGame() ? 0 : 105;
            return SwitchTo("demo_study") ? 0 : 106;
        });
        ASSERT_EQ(carry, 0) << output;
        char carried[16] = {}, from[16] = {}, over[16] = {};
        const size_t line = output.find("carried ");
        ASSERT_NE(line, std::string::npos) << output;
        ASSERT_EQ(std::sscanf(output.c_str() + line, "carried %15s from %15s over %15s", carried, from, over), 3);
        const std::string saved = Sql("SELECT ItemsState FROM _Instance_MiniGame WHERE Name = 'painting';");
        EXPECT_TRUE(EveryHotspotHoldsOneSavedPiece(saved)) << saved;
        EXPECT_EQ(SavedPlacements(saved)[carried], std::string("hotspot_") + from) << saved;

        const std::string piece = carried, cell = from;
        const int back = RunGame([&piece, &cell] {
            if (!SwitchTo("room_painting")) return 110;
            Painting* game = RunningGame<Painting>("painting");
            if (!game) return 111;
            const int i = cell[0] - '0', j = cell[2] - '0';
            if (PieceOn(i, j) != piece) {
                std::printf("cell %s shows '%s'\n", cell.c_str(), PieceOn(i, j).c_str());
                std::fflush(stdout);
                return 112;
            }
            return TwentyPiecesOnTwentyCells(game, 0) ? 0 : 113;
        });
        ASSERT_EQ(back, 0) << output;
    }
}

TEST_F(PaintGamesTest, TheJarCatchesTheTenMotes) {
    const int run = RunGame([] {
        if (!SwitchTo("demo_study")) return 40;
        if (!ClickOn("study_to_magicdust")) return 41;
        if (!AtLevel("room_magicdust")) return 42;
        MagicDust* game = RunningGame<MagicDust>("magicDust");
        if (!game) return 43;
        if (game->GetDustRecords().Size() != 10) return 44;
        // Each round: the jar goes over a free mote (its top-left a little above and left of
        // it) and the button goes down; the motes drift meanwhile, so a miss is tried again.
        for (int round = 0; round < 200 && game->GetState() == MiniGame::Running; round++) {
            int k = 0;
            while (k < 10 && game->GetDustRecords()[k].caught) k++;
            if (k == 10) {
                Frame();
                continue;
            }
            const float2 p = game->GetDustRecords()[k].position;
            Mouse(Platform::WindowEvent::MouseMove, p.x() - 12.0f, p.y() - 12.0f);
            Mouse(Platform::WindowEvent::MouseButtonDown, p.x() - 12.0f, p.y() - 12.0f);
            Mouse(Platform::WindowEvent::MouseButtonUp, p.x() - 12.0f, p.y() - 12.0f);
        }
        if (!FramesUntil([&] { return game->GetState() == MiniGame::Completed; })) return 45;
        if (game->GetProgress() != 100.0f) return 46;
        if (!FramesUntil([] { return Named("dust_reward")->GetBool(Attr::Q2DVisible); })) return 47;
        if (!SwitchTo("demo_study")) return 48;
        return 0;
    });
    ASSERT_EQ(run, 0) << output;
    EXPECT_EQ(Sql("SELECT GameStatus FROM _Instance_MiniGame WHERE Name = 'magicDust';"), "completed");
    EXPECT_EQ(Sql("SELECT Q2DVisible FROM _Instance_Decoration WHERE Name = 'dust_reward';"), "1");
    // The caught bar stays full where the game took its own bar away.
    EXPECT_EQ(Sql("SELECT Q2DVisible FROM _Instance_Decoration WHERE Name = 'dust_bar_full';"), "1");
}

TEST_F(PaintGamesTest, AChargedSkipButtonFinishesTheGame) {
    // With the "cheats" option the skip button charges in five seconds.
    const int run = RunGame([] {
        if (!SwitchTo("room_magicdust")) return 50;
        MagicDust* game = RunningGame<MagicDust>("magicDust");
        if (!game) return 51;
        RefPtr<Game::Entity> skip = Named("dust_skip");
        if (!skip) return 52;
        auto* button = skip->FindProperty(Q2DGameFeature::ButtonProperty::RTTI).Cast<Q2DGameFeature::ButtonProperty>().Get();
        if (!button) return 53;
        // A click while it charges does nothing. The charge runs on game time, which is real
        // time: on a loaded machine its five seconds may be over by the time the game runs,
        // so the click is tried only while it still charges (the button's own test covers
        // it on a clock of its own).
        if (button->IsCharging()) {
            if (!ClickOn("dust_skip")) return 54;
            if (button->IsCharging() && game->GetState() != MiniGame::Running) return 55;
        }
        if (!FramesUntil([&] { return button->IsEnabled(); })) {
            std::printf("charge %g of %g, shown %d\n", button->GetChargeElapsed(), button->GetChargeTime(), int(button->IsShown()));
            std::fflush(stdout);
            return 56;
        }
        if (!ClickOn("dust_skip")) return 57;
        if (!FramesUntil([&] { return game->GetState() == MiniGame::Completed; })) return 58;
        if (!FramesUntil([] { return Named("dust_reward")->GetBool(Attr::Q2DVisible); })) return 59;
        if (!SwitchTo("demo_study")) return 60;
        return 0;
    }, "cheats");
    ASSERT_EQ(run, 0) << output;
    EXPECT_EQ(Sql("SELECT GameStatus FROM _Instance_MiniGame WHERE Name = 'magicDust';"), "completed");
    EXPECT_EQ(Sql("SELECT SkipValue FROM _Instance_Button WHERE Name = 'dust_skip';"), "100");
}

}  // namespace
