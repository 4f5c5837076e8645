// A new player's way through the demo, played on the real program as a player plays it:
// the game runs on an Xvfb of the test's own (1024 by 768, the size of the game's picture,
// so a full-screen game's pixels are screen pixels) and xdotool moves the X server's own
// pointer and presses its keys, with quick clicks (a press and its release with no hold).
// The way: the player choice, the tutorial note, the hall's story up to the key taken, the
// key from the inventory bar used on the door's lock, the desk's close-up opened and closed,
// hall -> study -> hall -> study, the escape screen, "quit", the menu's exit; a restart,
// "Continue" back into the study, the mini-game rooms entered from it and their games
// skipped, the painting put together and the magic dust caught; back in the study the
// ending: the closing line, the credits, the menu; the exit, a restart, where the menu's
// "play" asks before the tale starts again, and "yes" starts it in a fresh hall. The saved
// world and profile are read on the way.
//
// The test never sleeps a fixed time to let the game catch up: before each click it waits
// for a sign that the game takes it (the scene prints the entity the pointer comes over;
// an interface button shows its hover look on screen; the name entry prints each character
// it takes); after each click and key, until the game has read it (counted in the game's
// frames from the moment xdotool has returned: the game prints a line at the end of each),
// before the pointer moves on; and then for its outcome (the level switch the game prints,
// a picture on screen, the exit), each with a generous time limit. (The jar's clicks at the
// drifting magic dust are tries: the next look at the screen shows which motes are left.)
// The game's output is read all the time, so its frames never wait on a full pipe.
// VANTRIS_SCREENSHOT_DIR, when set, receives a picture of each step.
//
// Environment as in gamerun_test.cc: VANTRIS_GAME_EXE names the program, VANTRIS_CONTENT_HOME
// the built demo content.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/imagecodec.h"
#include "tests/db/dbfixture.h"
#include "tests/integration/realplayer.h"
#include "tests/support/childprocess.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

namespace {

using namespace RealPlayer;
using TestSupport::ReadBytes;

// ---- Where the player clicks -------------------------------------------------------------

/// A point of the scene (screen pixels) on the named entity, from its place and size in the
/// world's template: the entity's rectangle centre unless a transparent pixel lies there.
struct ScenePoint {
    const char* entity;
    int x, y;
};
const ScenePoint kScene[] = {
    {"hall_door", 760, 340},          // 120 x 240 at (700, 220)
    {"hall_to_study", 760, 340},      // the open door's way to the study, over the door
    {"hall_key_complete", 624, 556},  // the key's ring, in its 64 x 32 at (612, 540)
    {"hall_clock", 168, 228},         // the clock's face, 96 x 96 at (120, 180)
    {"hall_lock", 795, 345},          // the door's knob, 24 x 24 at (783, 333)
    {"hall_desk_zoom", 512, 384},     // 300 x 200 at (362, 284)
    // (The study's switch spots come from the built world.)
    // The rooms' Skip panels and ways back.
    {"hidden_skip", 810, 720},   {"hidden_to_study", 180, 710},
    {"soup_skip", 810, 720},     {"soup_to_study", 180, 710},
    {"invisible_skip", 810, 720}, {"invisible_to_study", 180, 710},
    {"shake_skip", 944, 45},     {"shake_to_study", 70, 580},
    {"micro_skip", 944, 45},     {"micro_to_study", 70, 580},
    {"script_skip", 944, 45},    {"script_to_study", 70, 580},
    {"drag_skip", 944, 45},      {"drag_to_study", 70, 580},
    {"sliding_skip", 800, 700},  {"sliding_to_study", 240, 706},
    {"light_skip", 800, 700},    {"light_to_study", 240, 706},
    {"lock_skip", 800, 700},     {"lock_to_study", 240, 706},
    {"mahjong_skip", 800, 715},  {"mahjong_to_study", 260, 720},
    {"sequence_skip", 800, 715}, {"sequence_to_study", 260, 720},
    {"clock_skip", 800, 715},    {"clock_to_study", 260, 720},
    {"paint_to_study", 70, 600},
    {"dust_skip", 800, 720},     {"dust_to_study", 70, 600},
};

/// The centres of the switch spots of the level in the built world (screen pixels): each
/// spot's place (its transform's translation) plus half its input size. Empty when the
/// world cannot be read.
std::map<std::string, std::pair<int, int>> SwitchSpotCentres(const std::string& world, const std::string& level) {
    std::map<std::string, std::pair<int, int>> centres;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(world.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        const char* sql = "SELECT Name, Transform, Q2DInputSize FROM _Instance_SwitchSpot WHERE _Level = ?;";
        if (sqlite3_prepare_v2(db, sql, -1, &query, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(query, 1, level.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(query) == SQLITE_ROW) {
                // A matrix of 16 and a vector of 4 little-endian floats.
                float transform[16], size[4];
                if (sqlite3_column_bytes(query, 1) != int(sizeof transform) ||
                    sqlite3_column_bytes(query, 2) != int(sizeof size)) {
                    continue;
                }
                std::memcpy(transform, sqlite3_column_blob(query, 1), sizeof transform);
                std::memcpy(size, sqlite3_column_blob(query, 2), sizeof size);
                const char* name = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
                centres[name] = {int(transform[12] + size[0] / 2), int(transform[13] + size[1] / 2)};
            }
        }
        sqlite3_finalize(query);
    }
    sqlite3_close(db);
    return centres;
}

/// Each mini-game room: the door in the study, the room's level, its Skip panel and way back,
/// and the game's name in the world's table of mini-games. The painting's and the magic
/// dust's rooms are not here: their Skip buttons charge for two minutes first, so their games
/// are won.
struct Room {
    const char* door;
    const char* level;
    const char* skip;
    const char* back;
    const char* game;
};
const Room kRooms[] = {
    {"study_to_hidden", "room_hidden", "hidden_skip", "hidden_to_study", "hiddenScene"},
    {"study_to_soup", "room_soup", "soup_skip", "soup_to_study", "interimSoup"},
    {"study_to_invisible", "room_invisible", "invisible_skip", "invisible_to_study", "invisibleItems"},
    {"study_to_shake", "room_shake", "shake_skip", "shake_to_study", "shake"},
    {"study_to_micro", "room_micro", "micro_skip", "micro_to_study", "micro"},
    {"study_to_script", "room_script", "script_skip", "script_to_study", "script"},
    {"study_to_drag", "room_drag", "drag_skip", "drag_to_study", "drag"},
    {"study_to_sliding", "room_slidingblocks", "sliding_skip", "sliding_to_study", "puzzleBlocksBase"},
    {"study_to_light", "room_lightblocks", "light_skip", "light_to_study", "lightPuzzleBlocks"},
    {"study_to_lock", "room_lock", "lock_skip", "lock_to_study", "lock"},
    {"study_to_mahjong", "room_mahjong", "mahjong_skip", "mahjong_to_study", "mahjong"},
    {"study_to_sequence", "room_sequence", "sequence_skip", "sequence_to_study", "sequence"},
    {"study_to_clock", "room_clock", "clock_skip", "clock_to_study", "clock"},
};

/// The painting: 5 by 4 places of 100 by 100 pixels, the first one's top-left corner at
/// (262, 150). The place "i_j" (column i, row j) is the hotspot "hotspot_i_j", and the piece
/// "i_j" belongs there.
constexpr int kPaintLeft = 262, kPaintTop = 150, kPaintCell = 100, kPaintColumns = 5, kPaintRows = 4;
std::string PaintPlace(int column, int row) { return std::to_string(column) + "_" + std::to_string(row); }
int PlaceX(const std::string& place) { return kPaintLeft + (place[0] - '1') * kPaintCell + kPaintCell / 2; }
int PlaceY(const std::string& place) { return kPaintTop + (place[2] - '1') * kPaintCell + kPaintCell / 2; }

/// How many pixels of a grab have the gold of the hall's key.
int GoldPixels(const std::vector<uint8_t>& bgra) {
    int gold = 0;
    for (size_t i = 0; i + 3 < bgra.size(); i += 4) {
        if (bgra[i + 2] > 180 && bgra[i + 1] > 140 && bgra[i] < 110) gold++;
    }
    return gold;
}

/// A mote of magic dust: the middle of its picture.
struct Mote {
    int x = 0, y = 0;
};

/// The motes in a grab of the rectangle: their bright middles (a pale yellow, which the dust
/// area's dark blue never shows), taken together where they touch.
std::vector<Mote> Motes(const std::vector<uint8_t>& bgra, const Rect& r) {
    struct Blob {
        int firstX, firstY, sumX, sumY, count;
    };
    std::vector<Blob> blobs;
    for (int y = 0; y < r.h; y++) {
        for (int x = 0; x < r.w; x++) {
            const uint8_t* p = &bgra[(size_t(y) * size_t(r.w) + size_t(x)) * 4];
            if (p[2] < 200 || p[1] < 200 || p[0] < 140) continue;
            auto blob = std::find_if(blobs.begin(), blobs.end(), [&](const Blob& b) {
                return std::abs(b.firstX - x) < 16 && std::abs(b.firstY - y) < 16;
            });
            if (blob == blobs.end()) blob = blobs.insert(blobs.end(), Blob{x, y, 0, 0, 0});
            blob->sumX += x;
            blob->sumY += y;
            blob->count++;
        }
    }
    std::vector<Mote> motes;
    for (const Blob& b : blobs) motes.push_back({r.x + b.sumX / b.count, r.y + b.sumY / b.count});
    return motes;
}

// ---- The player --------------------------------------------------------------------------

class NewPlayerTest : public RealPlayer::PlayerTest {
protected:
    /// A point of the scene on the named entity: the study's switch spots from the built
    /// world, the others from kScene.
    ScenePoint Scene(const std::string& entity) {
        if (studySpots_.empty()) studySpots_ = SwitchSpotCentres(home_ + "/export/db/game.db4", "demo_study");
        const auto spot = studySpots_.find(entity);
        if (spot != studySpots_.end()) return {spot->first.c_str(), spot->second.first, spot->second.second};
        for (const ScenePoint& p : kScene) {
            if (entity == p.entity) return p;
        }
        ADD_FAILURE() << "no point for " << entity;
        return {"", 0, 0};
    }

    std::string World() const { return temp_.File("data") + "/Tamblix/QuarvelWorld/player_1/world.db4"; }
    std::string Sql(const std::string& sql) const { return DbTest::Sqlite(World(), sql); }

    /// Brings the pointer over the scene's entity and waits until the scene says so: then the
    /// scene takes input (no loading screen, no pause) and the click lands on that entity.
    ::testing::AssertionResult HoverEntity(const std::string& entity) {
        const ScenePoint p = Scene(entity);
        return HoverEntityAt(entity, p.x, p.y);
    }

    /// Hovers the entity, then clicks it quickly.
    ::testing::AssertionResult ClickEntity(const std::string& entity) {
        ::testing::AssertionResult over = HoverEntity(entity);
        if (!over) return over;
        Click();
        return ::testing::AssertionSuccess();
    }

    /// Closes the player's remark in the hall: a click on the empty floor closes it once it
    /// has been read (until then the click is an empty one); then the scene takes the pointer
    /// again, which shows as the hover of the clock.
    ::testing::AssertionResult CloseRemark() {
        const bool closed = Until([&] {
            MoveTo(560, 520);
            Click();
            const size_t at = game_->Mark();
            MoveTo(Scene("hall_clock").x, Scene("hall_clock").y);
            return Until([&] { return game_->Output().find("ENT - hall_clock cat:", at) != std::string::npos; },
                         std::chrono::seconds(3));
        });
        if (closed) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the remark stayed" << Shot("remark_stayed") << Tail();
    }

    /// The first entity the scene reports the pointer came over after `mark`; empty when none
    /// came in time.
    std::string NextHover(size_t mark) {
        std::string name;
        Until([&] {
            const std::string& out = game_->Output();
            const size_t at = out.find("ENT - ", mark);
            const size_t end = at == std::string::npos ? at : out.find(" cat:", at);
            if (end == std::string::npos) return !game_->Running();
            name = out.substr(at + 6, end - at - 6);
            return true;
        });
        return name;
    }

    /// Looks the painting over: the pointer rests on each place in turn and the scene names
    /// the piece lying there. `board` then holds the piece on each place. (The room's game
    /// starts by its level's start trigger within two frames of the scene taking the pointer;
    /// the scene reports each of the look's twenty hovers on a frame of its own, so the game
    /// runs before the first piece is picked up.)
    ::testing::AssertionResult LookOverPainting(std::map<std::string, std::string>& board) {
        MoveTo(2, 2);  // off the board, so the first place's piece is a new hover
        for (int column = 1; column <= kPaintColumns; column++) {
            for (int row = 1; row <= kPaintRows; row++) {
                const std::string place = PaintPlace(column, row);
                const size_t mark = game_->Mark();
                MoveTo(PlaceX(place), PlaceY(place));
                const std::string piece = NextHover(mark);
                if (piece.size() != 3 || piece[1] != '_') {
                    return ::testing::AssertionFailure() << "no piece on place " << place << " but '" << piece << "'"
                                                         << Shot("no_piece_" + place) << Tail();
                }
                board[place] = piece;
            }
        }
        return ::testing::AssertionSuccess();
    }

    /// Puts the painting together as a player does: each piece off its place is picked up with
    /// a click (it leaves its place, whose hotspot the pointer finds then) and dropped with a
    /// click on its own place, whose piece goes to the place the first one came from. A piece
    /// on its own place stays there, and the pointer finds nothing there any more.
    ::testing::AssertionResult PutPaintingTogether(std::map<std::string, std::string> board) {
        for (int column = 1; column <= kPaintColumns; column++) {
            for (int row = 1; row <= kPaintRows; row++) {
                const std::string place = PaintPlace(column, row);
                const std::string other = board[place];
                if (other == place) continue;
                const auto from = std::find_if(board.begin(), board.end(), [&](const auto& p) { return p.second == place; });
                if (from == board.end()) return ::testing::AssertionFailure() << "no piece " << place << " on the board";
                const std::string start = from->first;
                ::testing::AssertionResult over = HoverEntityAt(place, PlaceX(start), PlaceY(start));
                if (!over) return over;
                size_t mark = game_->Mark();
                Click();
                if (game_->WaitFor({"ENT - hotspot_" + start + " cat:"}, mark) == std::string::npos) {
                    return ::testing::AssertionFailure() << "piece " << place << " was not picked up"
                                                         << Shot("not_picked_" + place) << Tail();
                }
                over = HoverEntityAt(other, PlaceX(place), PlaceY(place));
                if (!over) return over;
                mark = game_->Mark();
                Click();
                if (game_->WaitFor({"UNDER MOUSE ISNT VALID"}, mark) == std::string::npos) {
                    return ::testing::AssertionFailure() << "piece " << place << " did not stay on its place"
                                                         << Shot("not_placed_" + place) << Tail();
                }
                board[place] = place;
                board[start] = other;
            }
        }
        return ::testing::AssertionSuccess();
    }

    /// Catches the magic dust with the jar, as a player does: the jar hangs from the pointer
    /// (its picture's top-left corner at the pointer) and a click catches the motes near it,
    /// which then hang from it too. The pointer rests below the dust area until the screen
    /// shows the jar there (a picture drawn after the last click), the test looks for the
    /// motes left in the area, and the pointer goes so that the jar reaches one and clicks.
    /// The motes drift on meanwhile, so one that got away is tried again. The win hides the
    /// jar and the Skip panel.
    ::testing::AssertionResult CatchTheDust() {
        const Rect area{120, 180, 720, 360};
        const Rect rest{660, 640, 48, 48};  // clear of the reward the win shows
        const Rect skip{746, 706, 108, 28};
        bool skipShown = false;
        const auto won = [&] {
            const std::array<double, 3> c = MeanColour(screen_->Grab(skip));
            const bool dark = std::max({c[0], c[1], c[2]}) < 60;
            skipShown = skipShown || !dark;
            return skipShown && dark;
        };
        int tries = 0;
        const bool caught = Until([&] {
            MoveTo(rest.x, rest.y);
            Until([&] { return won() || MeanColour(screen_->Grab(rest))[0] > 50; });  // the jar shows there
            if (won()) return true;
            const std::vector<Mote> motes = Motes(screen_->Grab(area), area);
            if (motes.empty()) return false;  // all caught: the win comes once the bar has filled
            const Mote& mote = motes[size_t(tries++) % motes.size()];
            // The mote (its picture's middle) in the middle of the jar's reach; one xdotool
            // call, as the mote does not wait.
            Input({"mousemove", "--sync", std::to_string(mote.x - 36), std::to_string(mote.y - 36), "click", "1"});
            return false;
        }, 3 * kStepLimit);  // ten motes, each perhaps after a few tries
        if (caught) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the dust was not caught after " << tries << " tries"
                                             << Shot("dust_free") << Tail();
    }

    /// From the study: the escape screen, "quit" to the menu, "exit" and "yes"; the game
    /// ends, which saves the world.
    ::testing::AssertionResult QuitFromStudy() { return QuitFrom("study_to_hall"); }

    /// The same from the level of the entity, which the pointer comes over first.
    ::testing::AssertionResult QuitFrom(const std::string& entity) {
        ::testing::AssertionResult step = HoverEntity(entity);  // the scene takes input
        if (!step) return step;
        if (!Key("Escape")) return ::testing::AssertionFailure() << "xdotool failed";
        const size_t mark = game_->Mark();
        if (!(step = ClickButton(kEscapeQuit))) return step;
        Shot("escape");
        if (!(step = LevelReached("menu_final", mark))) return step;
        return ExitFromMenu();
    }

    /// From the menu: "exit" and "yes"; the game ends, which saves the world. The menu takes
    /// no click while the loading screen still covers it (its buttons may show their hover
    /// look through the fading screen): "exit" is clicked until the question shows.
    ::testing::AssertionResult ExitFromMenu() {
        ::testing::AssertionResult step = HoverButton(kMenuExit);
        if (!step) return step;
        const Rect exit = ButtonRect(kMenuExit);
        const bool asked = Until([&] {
            MoveTo(exit.x + exit.w - exit.w / 6, exit.cy());
            Click();
            return bool(HoverButton(kExitYes, std::chrono::seconds(5)));
        });
        if (!asked) return ::testing::AssertionFailure() << "no question to leave" << Shot("no_exit_question") << Tail();
        if (!(step = ClickButton(kExitYes))) return step;
        const int code = game_->WaitForExit();
        if (code == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the game ended with " << code << Tail();
    }

    std::map<std::string, std::pair<int, int>> studySpots_;
};

/// The tutorial note's red button, which closes it (the note's place in the windows' layout).
const Rect kNoteButton{716, 121, 24, 24};

TEST_F(NewPlayerTest, TheWayWithTheRealPointerAndKeyboard) {
    // The tutorial note over the hall, known by its red button.
    const auto noteShows = [&] {
        return Until([&] {
            const std::array<double, 3> c = MeanColour(SteadyGrab(kNoteButton));
            return c[2] > 120 && c[2] > 1.6 * c[1];
        });
    };
    // ---- First start: the player choice over the menu. It takes input once its "ok"
    // lights up under the pointer. The entry takes one character a frame, so each is typed
    // once the one before has been taken. Return makes player 1. ----
    Start();
    ASSERT_TRUE(LevelReached("menu_final", 0));
    ASSERT_TRUE(HoverButton(kChoiceOk));
    size_t mark = game_->Mark();
    for (const char c : std::string("Alice")) {
        ASSERT_TRUE(XDo({"type", std::string(1, c)}));
        mark = game_->WaitFor({std::string("Nice ") + c + "\n"}, mark);
        ASSERT_NE(mark, std::string::npos) << "'" << c << "' not taken" << Shot("typing") << Tail();
    }
    Shot("choice");
    ASSERT_TRUE(Key("Return"));

    // ---- "play": the hall, with the tutorial note on top; its red button closes it. ----
    mark = game_->Mark();
    ASSERT_TRUE(ClickButton(kMenuPlay));
    ASSERT_TRUE(LevelReached("demo_hall", mark));
    ASSERT_TRUE(noteShows()) << "no red button on the tutorial note" << Shot("no_note") << Tail();
    Shot("hall_note");
    MoveTo(kNoteButton.cx(), kNoteButton.cy());
    Click();

    // ---- The hall's story, with quick clicks: the door, then the key, which goes to the
    // inventory. ----
    ASSERT_TRUE(ClickEntity("hall_door"));
    // The key fades in, and can be taken once it has fully appeared (a click before is an
    // empty one): clicked until it leaves the scene, when the pointer is over something else.
    ASSERT_TRUE(HoverEntity("hall_key_complete"));
    ASSERT_TRUE(Until([&] {
        const size_t at = game_->Mark();
        Click();
        return Until([&] {
            const std::string& out = game_->Output();
            return out.find("UNDER MOUSE ISNT VALID", at) != std::string::npos || out.find("ENT - ", at) != std::string::npos;
        }, std::chrono::seconds(3));
    })) << "the key was not taken" << Shot("key_not_taken") << Tail();
    Shot("key_taken");
    ASSERT_TRUE(CloseRemark());

    // ---- The key, once it rests in the inventory bar's first slot, goes onto the pointer
    // with a click and leaves the bar; a click on the door's knob gives it to the lock: it
    // leaves the pointer and the door fades open. ----
    const Rect slot{910 - 30, 250 - 30, 60, 60};
    ASSERT_TRUE(Until([&] { return GoldPixels(SteadyGrab(slot)) > 60; }))
        << "the key is not in the bar" << Shot("no_key_in_bar") << Tail();
    const Rect doorTop{710, 230, 100, 90};  // clear of the knob and of the pointer on it
    const std::vector<uint8_t> closedDoor = SteadyGrab(doorTop);
    MoveTo(slot.cx(), slot.cy());
    Click();
    ASSERT_TRUE(HoverEntity("hall_lock"));
    ASSERT_TRUE(Until([&] { return GoldPixels(SteadyGrab(slot)) < 10; }))
        << "the key stayed in the bar" << Shot("key_in_bar") << Tail();
    Shot("key_on_pointer");
    Click();
    // Away from the door, which lights up under a pointer that carries an item.
    MoveTo(560, 520);
    ASSERT_TRUE(Until([&] { return Difference(closedDoor, SteadyGrab(doorTop)) > 5.0; }))
        << "the door did not open" << Shot("door_shut") << Tail();
    const Rect nearFloorPoint{560 - 20, 520 - 20, 120, 120};  // the pointer and where an item on it hangs
    ASSERT_LT(GoldPixels(SteadyGrab(nearFloorPoint)), 10) << "the key stayed on the pointer" << Shot("key_kept") << Tail();
    Shot("door_open");

    // ---- The desk's zoom spot opens its close-up over the hall; a click on it closes it,
    // and the desk takes the pointer again. The close-up grows from the desk: its paper
    // covers the painting's corner once it is fully open. ----
    const Rect paper{262, 234, 30, 30};
    const std::vector<uint8_t> painting = SteadyGrab(paper);
    mark = game_->Mark();
    ASSERT_TRUE(ClickEntity("hall_desk_zoom"));
    ASSERT_TRUE(Until([&] {
        const std::array<double, 3> c = MeanColour(SteadyGrab(paper));
        return c[2] > 190 && c[1] > 175;
    })) << "the close-up did not open" << Shot("no_closeup") << Tail();
    // The way out takes clicks only once the close-up is open: the game says when it has the pointer.
    ASSERT_NE(game_->WaitFor({"ENT - hall_closeup_out cat:"}, mark), std::string::npos)
        << "the close-up's way out never took the pointer" << Shot("closeup_no_way_out") << Tail();
    Shot("closeup");
    mark = game_->Mark();
    Click();
    ASSERT_NE(game_->WaitFor({"ENT - hall_desk_zoom cat:"}, mark), std::string::npos)
        << "the close-up stayed" << Shot("closeup_stayed") << Tail();
    EXPECT_TRUE(Until([&] { return Difference(painting, SteadyGrab(paper)) < 4.0; }))
        << "the close-up still shows" << Shot("closeup_shows") << Tail();

    // ---- The open door leads to the study on every visit, and the study's arch back. ----
    for (const char* level : {"demo_study", "demo_hall", "demo_study"}) {
        SCOPED_TRACE(level);
        mark = game_->Mark();
        ASSERT_TRUE(ClickEntity(std::string(level) == "demo_study" ? "hall_to_study" : "study_to_hall"));
        ASSERT_TRUE(LevelReached(level, mark));
    }
    Shot("study");

    // ---- The escape screen pauses the study; "quit" leads to the menu; "exit" asks and
    // "yes" ends the game, which saves the world. ----
    ASSERT_TRUE(QuitFromStudy());
    EXPECT_EQ(Sql("SELECT CurrentLevel, PreviousLevel FROM _Globals;"), "menu_final|demo_study");
    EXPECT_EQ(Sql("SELECT Name, State FROM _Instance_Trigger WHERE Name IN ('show_key', 'find_key', 'unlock_door') "
                  "ORDER BY Name;"),
              "find_key|completed\nshow_key|completed\nunlock_door|completed");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM _Inventory WHERE Guid = X'000030DE000000408000000000000004';"), "0");
    EXPECT_NE(ReadBytes(temp_.File("data") + "/Tamblix/QuarvelWorld/player_1/player_1.xml").find("\"Alice\""),
              std::string::npos);

    // ---- A restart: "Continue" leads back to the study, whose scene takes the pointer
    // again; the way out is the same. ----
    Start();
    ASSERT_TRUE(LevelReached("menu_final", 0));
    mark = game_->Mark();
    ASSERT_TRUE(ClickButton(kMenuContinue));
    ASSERT_TRUE(LevelReached("demo_study", mark));
    Shot("study_again");

    // ---- Every mini-game room: entered through its door, its game skipped through its
    // Skip panel, and back to the study. The running game holds the world's file, so the
    // games' states are read once it has ended. ----
    const char* const gameStates = "SELECT Name || '|' || GameStatus FROM _Instance_MiniGame ORDER BY Name;";
    for (const Room& room : kRooms) {
        SCOPED_TRACE(room.level);
        mark = game_->Mark();
        ASSERT_TRUE(ClickEntity(room.door));
        ASSERT_TRUE(LevelReached(room.level, mark));
        ASSERT_TRUE(ClickEntity(room.skip));
        Shot(std::string(room.level) + "_skipped");
        mark = game_->Mark();
        ASSERT_TRUE(ClickEntity(room.back));
        ASSERT_TRUE(LevelReached("demo_study", mark));
    }

    // ---- The painting is put together, piece by piece. ----
    mark = game_->Mark();
    ASSERT_TRUE(ClickEntity("study_to_painting"));
    ASSERT_TRUE(LevelReached("room_painting", mark));
    std::map<std::string, std::string> board;
    ASSERT_TRUE(LookOverPainting(board));
    Shot("room_painting");
    ASSERT_TRUE(PutPaintingTogether(board));
    Shot("room_painting_won");
    mark = game_->Mark();
    ASSERT_TRUE(ClickEntity("paint_to_study"));
    ASSERT_TRUE(LevelReached("demo_study", mark));

    // ---- The magic dust is caught with the jar. ----
    mark = game_->Mark();
    ASSERT_TRUE(ClickEntity("study_to_magicdust"));
    ASSERT_TRUE(LevelReached("room_magicdust", mark));
    ASSERT_TRUE(HoverEntity("dust_to_study"));  // the room takes the pointer
    Shot("room_magicdust");
    ASSERT_TRUE(CatchTheDust());
    Shot("room_magicdust_won");
    mark = game_->Mark();
    ASSERT_TRUE(ClickEntity("dust_to_study"));
    ASSERT_TRUE(LevelReached("demo_study", mark));

    // ---- Every game of the study is finished: the ending. The player's closing line comes
    // up over the study and stays until it has been read and a click on the floor closes
    // it (until then the click is an empty one); then the credits roll, and a click on
    // them leads to the menu, where "exit" ends the game. ----
    const Rect remark{690, 695, 70, 20};  // the remark's dark blue window, below its text
    ASSERT_TRUE(Until([&] {
        const std::array<double, 3> c = MeanColour(SteadyGrab(remark));
        return c[0] > 60 && c[0] > 1.4 * c[2];
    })) << "no closing line" << Shot("no_closing_line") << Tail();
    Shot("closing_line");
    ASSERT_TRUE(Until([&] {
        const size_t at = game_->Mark();
        MoveTo(200, 560);
        Click();
        return LevelReachedWithin("credits", at, std::chrono::seconds(3));
    })) << "the closing line stayed" << Shot("closing_line_stayed") << Tail();
    game_->WaitFrames(game_->Frames(), 60);  // the credits roll in
    Shot("credits");
    ASSERT_TRUE(Until([&] {
        const size_t at = game_->Mark();
        MoveTo(512, 384);
        Click();
        return LevelReachedWithin("menu_final", at, std::chrono::seconds(3));
    })) << "the credits stayed" << Shot("credits_stayed") << Tail();
    Shot("menu_finished");
    ASSERT_TRUE(ExitFromMenu());
    EXPECT_EQ(Sql("SELECT FinishGame, CurrentLevel, PreviousLevel FROM _Globals;"), "1|menu_final|demo_study");
    for (const Room& room : kRooms) {
        EXPECT_EQ(Sql(std::string("SELECT GameStatus FROM _Instance_MiniGame WHERE Name = '") + room.game + "';"),
                  "completed")
            << room.game << "\n" << Sql(gameStates);
    }
    EXPECT_EQ(Sql("SELECT Name, GameStatus FROM _Instance_MiniGame WHERE Name IN ('painting', 'magicDust') ORDER BY Name;"),
              "magicDust|completed\npainting|completed");
    // Won, not skipped.
    EXPECT_EQ(Sql("SELECT Name, State FROM _Instance_Trigger WHERE Name IN ('paint_won', 'paint_skip', 'dust_won', "
                  "'dust_skip') ORDER BY Name;"),
              "dust_skip|notstarted\ndust_won|completed\npaint_skip|notstarted\npaint_won|completed");

    // ---- A restart: the menu offers "play" in place of "Continue"; it asks before the tale
    // starts again (the question darkens the menu and shows its "yes"), and "yes" starts it
    // in a fresh hall, with the tutorial note again. ----
    Start();
    ASSERT_TRUE(LevelReached("menu_final", 0));
    ASSERT_TRUE(ClickButton(kMenuPlay));
    ASSERT_TRUE(HoverButton(kStartYes)) << "no question";
    Shot("start_again");
    mark = game_->Mark();
    ASSERT_TRUE(ClickButton(kStartYes));
    ASSERT_TRUE(LevelReached("demo_hall", mark));
    ASSERT_TRUE(noteShows()) << "no tutorial note in the new hall" << Shot("no_note_again") << Tail();
    Shot("hall_again");
    MoveTo(kNoteButton.cx(), kNoteButton.cy());
    Click();
    ASSERT_TRUE(QuitFrom("hall_clock"));
    EXPECT_EQ(Sql("SELECT CurrentLevel, PreviousLevel FROM _Globals;"), "menu_final|demo_hall");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM _Instance_MiniGame WHERE GameStatus = 'completed';"), "0");
    EXPECT_EQ(Sql("SELECT State FROM _Instance_Trigger WHERE Name = 'unlock_door';"), "notstarted");
}

}  // namespace
