// The hidden-object games in the game itself (a child process on the built demo content,
// mouse events through the null window back end): from "demo_study" through its switch
// spots into the curio room, the kitchen and the garden, each game played to its win with
// clicks, its row "completed" in the saved world and its reward shown by the room's
// script and its "Skip" panel taken away; in the kitchen each step's note says what the
// board asks then, and what goes into the pot comes up there under its own name; the
// garden's game left half-played and found again as it was; and in another player's world
// each game finished by its "Skip" panel, which stays away when the room is entered again
// and after a restart, as does the kitchen's note. In the garden the hint points at an item
// still hidden, until every item is found; the garden keeps the bar it was played with after
// the last find, and the study has its parts bar again. The garden's list, in the parts bar's
// place, is drawn as it was left when the garden is entered again (by its door, after the
// menu and "Continue", and once finished), and its "Skip" ticks off every entry.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/gameapp.h"
#include "coreui/canvas.h"
#include "coreui/window.h"
#include "db/attr/attributes.h"
#include "db/database.h"
#include "db/dbserver.h"
#include "db/reader.h"
#include "game/messages/q2dgamefeature/hint.h"
#include "minigames/hominigame.h"
#include "minigames/interimsoup.h"
#include "minigames/invisibleitems.h"
#include "minigames/minigamesmanagerbase.h"
#include "properties/hintproperty.h"
#include "properties/textproperty.h"
#include "screens/interfacemanager.h"
#include "screens/messages/messagemanager.h"
#include "screens/views/quarvelworldplayscreenview.h"
#include "tests/integration/inprocessgame.h"

namespace {

using InProcessGame::ByName;
using InProcessGame::Frames;
using InProcessGame::FramesUntil;
using InProcessGame::ClickEntity;

// The study's switch spots to the three rooms (its doors Curios, Kitchen and Garden).
constexpr const char* kHiddenDoor = "study_to_hidden";
constexpr const char* kSoupDoor = "study_to_soup";
constexpr const char* kInvisibleDoor = "study_to_invisible";

MiniGame* Game(const char* name) { return MiniGamesManagerBase::Instance()->FindGame(name).Get(); }

/// The play screen's inventory bar type, -1 without a play screen.
int32_t InventoryType() {
    const auto& views = InterfaceManager::Instance()->GetViews();
    for (int32_t i = 0; i < views.Size(); i++) {
        if (views.ValueAtIndex(i)->IsA(QuarvelWorldPlayScreenView::RTTI))
            return static_cast<QuarvelWorldPlayScreenView*>(views.ValueAtIndex(i).Get())->GetInventoryType();
    }
    return -1;
}

bool Shown(const char* entity) {
    RefPtr<Game::Entity> e = ByName(entity);
    return e && e->GetBool(Attr::Q2DVisible);
}

// What the named entity shows: its text, or its picture when it has no text; empty while
// it is hidden.
std::string ShownText(const std::string& name) {
    RefPtr<Game::Entity> entity = ByName(name.c_str());
    if (!entity || !entity->GetBool(Attr::Q2DVisible)) return std::string();
    auto* text = InProcessGame::PropertyOf<Q2DGameFeature::TextProperty>(entity);
    if (text == nullptr || !text->GetTextEntity()) return entity->GetString(Attr::Q2DGraphics).AsCharPtr();
    return text->IsVisible() ? text->GetTextEntity()->text.AsCharPtr() : "";
}

// The kitchen's notes (the recipe's timer entities) shown now, their texts joined.
std::string KitchenNotesShown() {
    auto* soup = static_cast<InterimSoup*>(Game("interimSoup"));
    std::string shown;
    for (int32_t op = 0; soup != nullptr && op < soup->GetOperations().Size(); op++) {
        const std::string text = ShownText(soup->TimerName(op).AsCharPtr());
        if (!text.empty() && shown.find(text) == std::string::npos) shown += (shown.empty() ? "" : " | ") + text;
    }
    return shown;
}

// A step of the kitchen's recipe as the board shows it: the element clicked, the picture the
// player clicks there, the words its note must hold, and the picture of the tile it brings
// into the pot or onto it (or null).
struct KitchenStep {
    const char* click;
    const char* tile;
    const char* note[3];
    const char* intoPot;
};
constexpr KitchenStep kKitchenSteps[] = {
    {"calendula", "calendula", {"calendula", "pot"}, "pot_calendula"},
    {"camomile", "camomile", {"camomile", "pot"}, "pot_camomile"},
    {"ice_empty", "ice_empty", {"tray", "fridge", "empty"}, nullptr},
    {"ice_liquid", "ice_liquid", {"tray", "pot", "full"}, nullptr},
    {"lid", "lid", {"lid", "pot"}, "pot_lid"},
    {"cucumber", "cucumber", {"cucumber", "blender"}, nullptr},
    {"aloe", "aloe", {"aloe", "blender"}, nullptr},
    {"blender_green_more", "blender_green_more", {"green+", "pot"}, "pot_green"},
    {"ice_empty", "ice_empty", {"tray", "pot", "empty"}, nullptr},
    {"ice_liquid", "ice_liquid", {"tray", "fridge", "full"}, nullptr},
    {"oil", "oil", {"oil", "pot"}, nullptr},
};

std::string Picture(const char* entity) {
    RefPtr<Game::Entity> e = ByName(entity);
    return e ? e->GetString(Attr::Q2DGraphics).AsCharPtr() : "";
}

// 0 when the note shown before the step is its own alone and names what the board asks, the
// clicked tile is drawn as that, and the tile the step brings into the pot is drawn as what
// went in; else the check that failed. The notes shown go to `seen`.
int CheckKitchenStep(InterimSoup* soup, int step, std::string& seen) {
    const KitchenStep& expected = kKitchenSteps[step];
    seen = KitchenNotesShown();
    if (seen != ShownText(soup->TimerName(step).AsCharPtr())) return 1;
    for (const char* word : expected.note) {
        if (word != nullptr && seen.find(word) == std::string::npos) return 2;
    }
    if (Picture(expected.click) != std::string("hidden/hg_soup_") + expected.tile) return 3;
    const int32_t shown = soup->GetOperations()[step].showElement;
    if (expected.intoPot != nullptr &&
        Picture(soup->GetElements().KeyAtIndex(shown).AsCharPtr()) != std::string("hidden/hg_soup_") + expected.intoPot) {
        return 4;
    }
    return 0;
}

// Clicks the switch spot where the scene finds it and waits for the level.
bool Enter(const char* spot, const char* level) {
    if (!ClickEntity(spot)) return false;
    return FramesUntil([&] {
        return BaseGameFeatureUnit::Instance()->GetCurrentLevel() == level && InProcessGame::LoadScreenGone();
    });
}

// From the room the game is in ("room_soup") through its way back ("soup_to_study").
bool BackToStudy() {
    const std::string room = BaseGameFeatureUnit::Instance()->GetCurrentLevel().AsCharPtr();
    if (room.rfind("room_", 0) != 0) return false;
    return Enter((room.substr(5) + "_to_study").c_str(), "demo_study");
}

// The game's GameStatus in the world database (written by the last save).
std::string StoredStatus(const char* name) {
    RefPtr<Db::Reader> reader = Db::Reader::Create();
    reader->SetDatabase(Db::DbServer::Instance()->GetGameDatabase());
    reader->SetTableName(MiniGame::GameTable);
    reader->AddFilterAttr(Attr::Attribute(Attr::Name, String(name)));
    if (!reader->Open()) return "";
    std::string status;
    if (reader->GetNumRows() == 1) {
        reader->SetCurrentRow(0);
        status = reader->GetString(Attr::GameStatus).AsCharPtr();
    }
    reader->Close();
    return status;
}

// 0 when every game was won as it should be; else the step that failed.
int PlayTheRooms() {
    GameApp app;
    app.SetCmdLineArgs(CmdLine(String("")));
    if (!app.Open()) return 10;
    Frames(2);
    if (!InProcessGame::SwitchTo("demo_study")) return 11;

    // The curio room: four curios to find.
    if (!Enter(kHiddenDoor, "room_hidden")) return 20;
    if (!FramesUntil([] { return Game("hiddenScene") && Game("hiddenScene")->GetState() == MiniGame::Running; })) return 21;
    for (const char* curio : {"hidden_cup", "hidden_feather", "hidden_coin", "hidden_candle"}) {
        if (!ClickEntity(curio)) return 22;
        Frames(2);
    }
    if (Game("hiddenScene")->GetState() != MiniGame::Completed) return 23;
    if (!FramesUntil([] { return Shown("hidden_prize"); })) return 24;
    if (Shown("hidden_skip")) return 27;
    if (!BackToStudy()) return 25;
    if (StoredStatus("hiddenScene") != "completed") return 26;

    // The kitchen: the recipe in order, each click before the indicator runs out.
    if (!Enter(kSoupDoor, "room_soup")) return 30;
    if (!FramesUntil([] { return Game("interimSoup") && Game("interimSoup")->GetState() == MiniGame::Running; })) return 31;
    auto* soup = static_cast<InterimSoup*>(Game("interimSoup"));
    for (int step = 0; step < 11; step++) {
        if (soup->GetCurrentOperation() != step) return 32;
        std::string notes;
        if (const int failed = CheckKitchenStep(soup, step, notes)) {
            std::fprintf(stderr, "kitchen step %d, check %d: notes shown \"%s\"\n", step, failed, notes.c_str());
            return 70 + step;
        }
        if (!ClickEntity(kKitchenSteps[step].click)) return 33;
        Frames(2);
    }
    if (soup->GetState() != MiniGame::Completed) return 34;
    if (!KitchenNotesShown().empty()) return 90;
    if (!FramesUntil([] { return Shown("soup_done"); })) return 35;
    if (!Shown("ice_w") || Shown("ice_liquid")) return 36;
    if (Shown("soup_skip")) return 39;
    if (!BackToStudy()) return 37;
    if (StoredStatus("interimSoup") != "completed") return 38;

    // The garden: the radar grows near an item; one found, then the player leaves.
    if (!Enter(kInvisibleDoor, "room_invisible")) return 40;
    if (!FramesUntil([] { return Game("invisibleItems") && Game("invisibleItems")->GetState() == MiniGame::Running; })) return 41;
    auto* garden = static_cast<InvisibleItems*>(Game("invisibleItems"));
    float x = 0, y = 0;
    if (!InProcessGame::PointOn("invisible_key", x, y)) return 42;
    InProcessGame::PushMouse(Platform::WindowEvent::MouseMove, x, y, 3);
    if (garden->GetShownParticles() < 1) return 43;
    if (!ClickEntity("invisible_ring")) return 44;
    Frames(2);
    if (garden->CountFound() != 1 || ByName("invisible_ring")) return 45;
    if (!BackToStudy()) return 46;
    if (StoredStatus("invisibleItems") != "running") return 47;

    // Back again: the game runs on with the two items left.
    if (!Enter(kInvisibleDoor, "room_invisible")) return 50;
    garden = static_cast<InvisibleItems*>(Game("invisibleItems"));
    if (garden->GetState() != MiniGame::Running || garden->CountFound() != 1 || garden->GetRemainingItems().Size() != 2) return 51;
    if (ByName("invisible_ring")) return 52;
    for (const char* item : {"invisible_key", "invisible_gem"}) {
        if (!ClickEntity(item)) return 53;
        Frames(2);
    }
    if (garden->GetState() != MiniGame::Completed) return 54;
    if (!FramesUntil([] { return Shown("invisible_done"); })) return 55;
    if (Shown("invisible_skip")) return 58;
    // The garden keeps the bar it was played with; the study has its parts bar again.
    if (!FramesUntil([] { return InventoryType() == QuarvelWorldPlayScreenView::Secondary; })) return 59;
    Frames(10);
    if (InventoryType() != QuarvelWorldPlayScreenView::Secondary) return 59;
    if (!BackToStudy()) return 56;
    if (StoredStatus("invisibleItems") != "completed") return 57;
    if (InventoryType() != QuarvelWorldPlayScreenView::Quest) return 62;

    // Each room again: the game stays completed and the reward stays.
    if (!Enter(kHiddenDoor, "room_hidden")) return 60;
    Frames(5);
    if (Game("hiddenScene")->GetState() != MiniGame::Completed || !Shown("hidden_prize") || Shown("hidden_skip")) return 61;
    app.Close();
    return 0;
}

// A room of the study, its game, its "Skip" panel and the reward its win shows.
struct Room {
    const char* door;
    const char* level;
    const char* game;
    const char* skip;
    const char* reward;
    const char* firstClick;  // played before the skip, or null
};
constexpr Room kRooms[] = {
    {kHiddenDoor, "room_hidden", "hiddenScene", "hidden_skip", "hidden_prize", nullptr},
    {kSoupDoor, "room_soup", "interimSoup", "soup_skip", "soup_done", "calendula"},
    {kInvisibleDoor, "room_invisible", "invisibleItems", "invisible_skip", "invisible_done", nullptr},
};

// Finished: the reward shown, the "Skip" panel and any note of what to do next gone.
bool FinishedWithoutSkip(const Room& room) {
    return Game(room.game)->GetState() == MiniGame::Completed && Shown(room.reward) && !Shown(room.skip) &&
           KitchenNotesShown().empty();
}

// 0 when each room's "Skip" panel finished its game and went away for good; else the step
// that failed (tens: the room).
int SkipEveryRoom() {
    if (!InProcessGame::SwitchTo("demo_study")) return 11;
    int step = 20;
    for (const Room& room : kRooms) {
        if (!Enter(room.door, room.level)) return step;
        if (!FramesUntil([&] { return Game(room.game) && Game(room.game)->GetState() == MiniGame::Running; })) return step + 1;
        if (room.firstClick) {
            if (!ClickEntity(room.firstClick)) return step + 2;
            Frames(2);
        }
        if (!ClickEntity(room.skip)) return step + 3;
        if (!FramesUntil([&] { return FinishedWithoutSkip(room); })) return step + 4;
        if (!BackToStudy()) return step + 5;
        if (StoredStatus(room.game) != "completed") return step + 6;
        if (!Enter(room.door, room.level)) return step + 7;
        Frames(5);
        if (!FinishedWithoutSkip(room)) return step + 8;
        if (!BackToStudy()) return step + 9;
        step += 10;
    }
    return 0;
}

// 0 when, after a restart, every room shows its game completed and no "Skip" panel.
int FindTheRoomsSkipped() {
    if (!InProcessGame::SwitchTo("demo_study")) return 11;
    int step = 20;
    for (const Room& room : kRooms) {
        if (!Enter(room.door, room.level)) return step;
        Frames(5);
        if (!FinishedWithoutSkip(room)) return step + 1;
        if (!BackToStudy()) return step + 2;
        step += 10;
    }
    return 0;
}

// The text that tells the player there is nothing to find.
const char* const kNothingText = "2d979219-1544-46df-bfcb-279e781b234b";

// Asks for a hint as the hint button does; whether it was given, and the text shown (empty
// for none).
bool AskForHint(std::string& text) {
    MessageManager::Instance()->CloseCurrentNow();
    Frames(2);
    RefPtr<Q2DGameFeature::Hint> hint = Q2DGameFeature::Hint::Create();
    hint->ClearHandled();
    InterfaceManager::Instance()->HandleMessage(hint.Cast<Messaging::Message>());
    Frames(2);
    const Guid shown = MessageManager::Instance()->GetCurrentTextId();
    text = shown.IsValid() ? shown.AsString().AsCharPtr() : "";
    return hint->Handled();
}

// Whether the hint place plays its hint effect.
bool HintShownAt(const char* place) {
    const Q2DGameFeature::HintProperty* hint = InProcessGame::PropertyOf<Q2DGameFeature::HintProperty>(ByName(place));
    return hint != nullptr && hint->GetHintEffect() != 0;
}

bool HintPlaceEnabled(const char* place) {
    RefPtr<Game::Entity> e = ByName(place);
    return e && e->GetBool(Attr::Q2DEnabled);
}

// 0 when the garden's hint points at an item still hidden while any is, also after the
// room is left and entered again, and says there is nothing to find once all are found;
// else the step that failed.
int AskTheGardenForHints() {
    if (!InProcessGame::SwitchTo("demo_study")) return 11;
    if (!Enter(kInvisibleDoor, "room_invisible")) return 12;
    if (!FramesUntil([] { return Game("invisibleItems") && Game("invisibleItems")->GetState() == MiniGame::Running; })) return 13;
    std::string text;
    if (!AskForHint(text) || text == kNothingText) return 20;
    if (!HintShownAt("invisible_ring_hint")) return 21;

    // The ring found: its place no longer takes the hint, the key's does.
    if (!ClickEntity("invisible_ring")) return 30;
    Frames(2);
    if (ByName("invisible_ring") || HintPlaceEnabled("invisible_ring_hint")) return 31;
    if (!AskForHint(text) || text == kNothingText || !HintShownAt("invisible_key_hint")) return 32;

    // Out and back in: the same.
    if (!BackToStudy()) return 40;
    if (!Enter(kInvisibleDoor, "room_invisible")) return 41;
    Frames(5);
    if (HintPlaceEnabled("invisible_ring_hint") || !HintPlaceEnabled("invisible_key_hint")) return 42;
    if (!AskForHint(text) || text == kNothingText) return 43;

    // Everything found: nothing more to point at.
    for (const char* item : {"invisible_key", "invisible_gem"}) {
        if (!ClickEntity(item)) return 50;
        Frames(2);
    }
    if (Game("invisibleItems")->GetState() != MiniGame::Completed) return 51;
    if (!FramesUntil([] { return Shown("invisible_done"); })) return 52;
    if (AskForHint(text) || text != kNothingText) return 53;
    return 0;
}

// Whether the player sees the play screen's parts bar: shown, in a shown window, its picture
// held by the interface renderer.
bool PartsBarDrawn() {
    RefPtr<ViewContainer> play = InterfaceManager::Instance()->GetView(InterfaceManagerBase::PlayScreen);
    RefPtr<CoreUI::Window> window = play.IsValid() ? play->FindWindow("parts") : RefPtr<CoreUI::Window>();
    if (!window.IsValid() || window->IsHidden() || !window->GetCanvas().IsValid()) return false;
    RefPtr<CoreUI::Element> bar = window->GetCanvas()->FindChildById("parts_bar");
    return bar.IsValid() && bar->IsVisible() && InProcessGame::HeldRecord(bar->GetRenderId()) != nullptr;
}

// The garden's list as the player sees it: per entry (ring, key, gem) '1' ticked off, '0'
// not; "covered" while the parts bar lies over it, in the same place.
std::string GardenList() {
    if (PartsBarDrawn()) return "covered";
    std::string ticks;
    for (const char* entry : {"list_ring_found", "list_key_found", "list_gem_found"}) ticks += Shown(entry) ? '1' : '0';
    return ticks;
}

// Whether the garden's list reads `expected`, and still does ten frames later.
bool GardenListReads(const char* expected) {
    const bool reads = FramesUntil([&] { return GardenList() == expected; }) && (Frames(10), GardenList() == expected);
    if (!reads) {
        std::printf("the garden's list reads \"%s\", not \"%s\"\n", GardenList().c_str(), expected);
        std::fflush(stdout);
    }
    return reads;
}

// Clicks the element of the screen's window where it is drawn, once that screen is up.
bool ClickScreenElement(int32_t screen, const char* window, const char* id) {
    RefPtr<CoreUI::Element> element;
    const bool up = FramesUntil([&] {
        RefPtr<ViewContainer> view = InterfaceManager::Instance()->GetView(screen);
        RefPtr<CoreUI::Window> found = view.IsValid() ? view->FindWindow(window) : RefPtr<CoreUI::Window>();
        element = found.IsValid() && found->GetCanvas() ? found->GetCanvas()->FindChildById(id) : RefPtr<CoreUI::Element>();
        return element.IsValid() && element->IsVisible() && !found->IsHidden() &&
               InterfaceManager::Instance()->GetCurrentType() == screen;
    });
    if (!up) return false;
    InProcessGame::ClickAt(element->GetPosition().x(), element->GetPosition().y());
    return true;
}

bool InRoom(const char* level) {
    return FramesUntil([&] {
        BaseGameFeatureUnit* unit = BaseGameFeatureUnit::Instance();
        return unit->GetCurrentLevel() == level && unit->GetLevelToSwitch().IsEmpty() && InProcessGame::LoadScreenGone();
    });
}

// 0 when the garden's list, where the parts bar stands elsewhere, is drawn as it was left
// (one thing ticked off, nothing over it) when the garden is entered again by its door and
// after the menu and "Continue", and shows everything ticked off once the "Skip" panel has
// finished the game, then and when entered again; else the step that failed.
int LeaveTheGardenAndComeBack() {
    if (!InProcessGame::SwitchTo("demo_study")) return 11;
    if (!Enter(kInvisibleDoor, "room_invisible")) return 12;
    if (!FramesUntil([] { return Game("invisibleItems") && Game("invisibleItems")->GetState() == MiniGame::Running; })) return 13;
    if (!ClickEntity("invisible_ring")) return 14;
    if (!GardenListReads("100")) return 15;

    if (!BackToStudy()) return 20;
    if (!FramesUntil(PartsBarDrawn)) return 21;
    if (!Enter(kInvisibleDoor, "room_invisible")) return 22;
    if (!GardenListReads("100")) return 23;

    // The game was opened straight into the study: the menu asks for the player first.
    if (!ClickScreenElement(InterfaceManagerBase::PlayScreen, "buttons", "menu") || !InRoom(BaseGameFeatureUnit::MenuLevel)) return 30;
    if (!ClickScreenElement(InterfaceManagerBase::ChoosePlayer, "choose_player", "ok")) return 31;
    if (!ClickScreenElement(InterfaceManagerBase::MainMenu, "menu", "resume") || !InRoom("room_invisible")) return 32;
    if (!GardenListReads("100")) return 33;

    // Skipped, the game is finished: "All found!" over a list with every thing ticked off.
    if (!ClickEntity("invisible_skip")) return 40;
    if (!FramesUntil([] { return Shown("invisible_done"); })) return 41;
    if (!GardenListReads("111")) return 42;
    if (!BackToStudy()) return 43;
    if (!Enter(kInvisibleDoor, "room_invisible")) return 44;
    if (!GardenListReads("111") || !Shown("invisible_done")) return 45;
    return 0;
}

class HiddenGamesRun : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = InProcessGame::DemoHome();
        ASSERT_TRUE(std::filesystem::exists(home_ + "/export/db/game.db4")) << "no demo content in " << home_;
    }
    std::string home_;
};

TEST_F(HiddenGamesRun, EveryHiddenObjectGameIsWonWithTheMouseAndStaysWon) {
    const InProcessGame::ChildRun run = InProcessGame::RunInChild(home_, PlayTheRooms);
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output;
}

TEST_F(HiddenGamesRun, TheGardensHintPointsAtAnItemStillHidden) {
    const InProcessGame::ChildRun run = InProcessGame::RunInChild(home_, [] {
        GameApp app;
        app.SetCmdLineArgs(CmdLine(String("")));
        if (!app.Open()) return 10;
        Frames(2);
        const int step = AskTheGardenForHints();
        app.Close();
        return step;
    });
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output;
}

TEST_F(HiddenGamesRun, TheGardensListIsDrawnAsItWasLeftAndTickedOffWhenSkipped) {
    const InProcessGame::ChildRun run = InProcessGame::RunInChild(home_, [] {
        GameApp app;
        app.SetCmdLineArgs(CmdLine(String("")));
        if (!app.Open()) return 10;
        Frames(2);
        const int step = LeaveTheGardenAndComeBack();
        app.Close();
        return step;
    });
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output;
}

class HiddenGamesSavedWorld : public InProcessGame::SavedWorldTest {
protected:
    HiddenGamesSavedWorld() : SavedWorldTest(2) {}
};

TEST_F(HiddenGamesSavedWorld, TheSkipPanelFinishesEachGameAndStaysAwayAfterARestart) {
    ASSERT_EQ(RunGame(SkipEveryRoom), 0) << output;
    EXPECT_EQ(RunGame(FindTheRoomsSkipped), 0) << output;
}

}  // namespace
