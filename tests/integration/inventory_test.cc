// The demo's hall key as the first inventory item, in the game itself (a child process on
// the built demo content): the script lines a content author writes give it to the
// inventory manager that the blueprints create, the key's entity leaves the hall, the item
// goes with the player to "demo_study" through the saved "_Inventory" and is released
// there again. A save from the pause screen leaves the hall's items, scripts and sound as
// they were; the key given from the study is held once and is gone from the hall. The bar's
// items, the key and the moon amulet in either column, lie on the bar clear of its rim.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/gameapp.h"
#include "db/attr/attributes.h"
#include "game/basegamefeatureunit.h"
#include "game/entitymanager.h"
#include "game/gameserver.h"
#include "managers/inventorymanager.h"
#include "render/coreaudio/messages/stopallsounds.h"
#include "render/coreaudio/messages/stopambient.h"
#include "render/coreaudio/soundmanager.h"
#include "script/actions/action.h"
#include "script/conditions/condition.h"
#include "screens/interfacemanager.h"
#include "screens/views/quarvelworldinventoryview.h"
#include "screens/views/quarvelworldplayscreenview.h"
#include "script/triggersmanager.h"
#include "tests/integration/inprocessgame.h"
#include "tests/integration/screenelements.h"

namespace {

using InProcessGame::Frames;
using InProcessGame::InventoryBar;

const char* const kKey = "de300000-0000-4000-8000-000000000004";

bool SwitchTo(const char* level) {
    return InProcessGame::SwitchTo(level);
}

bool RunLine(const std::string& line) {
    RefPtr<Actions::Action> action = Actions::Action::CreateFromArgs(line.c_str());
    if (!action) return false;
    action->Execute();
    return true;
}

// 0 when the key went the whole way; else the step that failed.
int PlayTheKey() {
    GameApp app;
    app.SetCmdLineArgs(CmdLine(String("")));
    if (!app.Open()) return 10;
    Frames(2);
    InventoryManager* inventory = InventoryManager::Instance();
    if (!inventory || !inventory->IsActive()) return 11;
    if (!SwitchTo("demo_hall")) return 12;
    const Guid key = Guid::FromString(kKey);
    if (!EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, key))) return 13;

    if (!RunLine(std::string("GiveItem entity=") + kKey)) return 20;
    if (!inventory->HasItem(key)) return 21;
    const InventoryItemRecord given = inventory->GetItems()[0];
    if (given.name != "hall_key_complete" || given.displayName != "The hall key") return 22;
    if (given.graphics != "scene/hall_key" || given.pictoGraphics != "scene/hall_key_picto") return 23;
    // The picture's real size, not the 1 x 1 of a model that could not be read.
    if (given.pictoSize.x() <= 1.0f || given.pictoSize.y() <= 1.0f) return 24;
    Frames(1);
    if (EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, key))) return 25;

    RefPtr<Conditions::Condition> held =
        Conditions::Condition::CreateFromArgs((std::string("ConditionItemInInventory itemguid=") + kKey).c_str());
    if (!held) return 30;
    if (!SwitchTo("demo_study")) return 31;
    if (inventory->GetItems().Size() != 1 || !held->Evaluate()) return 32;
    // The key is switched away while it still flies into the bar: the bar records it before
    // the inventory is written, so the study holds the hall's saved record, restored.
    const InventoryItemRecord restored = inventory->GetItems()[0];
    if (!restored.restored || restored.displayName != "The hall key" || restored.name != "hall_key_complete") return 33;

    if (!RunLine(std::string("ReleaseItemFromInventory guid=") + kKey)) return 40;
    if (held->Evaluate() || inventory->GetItems().Size() != 0) return 41;
    held = nullptr;
    app.Close();
    return 0;
}

int ActiveTriggers() {
    int count = 0;
    const Array<RefPtr<Trigger>>& triggers = TriggersManager::Instance()->GetTriggers();
    for (int32_t i = 0; i < triggers.Size(); i++) count += triggers[i]->IsActivated() ? 1 : 0;
    return count;
}

bool SoundStopQueued() {
    const RefPtr<Messaging::BatchMessage>& batch = SoundManager::Instance()->GetAudioInterface()->GetPendingBatch();
    if (!batch) return false;
    const Array<RefPtr<Messaging::Message>>& queued = batch->GetMessages();
    for (int32_t i = 0; i < queued.Size(); i++) {
        if (queued[i]->CheckId(Audio::StopAllSounds::Id) || queued[i]->CheckId(Audio::StopAmbient::Id)) return true;
    }
    return false;
}

// The game's save from the pause screen, in the hall with the key held: 0 when the hall
// goes on as before and the key still reaches the study.
int PlayASaveInTheHall() {
    GameApp app;
    app.SetCmdLineArgs(CmdLine(String("")));
    if (!app.Open()) return 10;
    Frames(2);
    if (!SwitchTo("demo_hall")) return 11;
    const Guid key = Guid::FromString(kKey);
    if (!RunLine(std::string("GiveItem entity=") + kKey)) return 12;
    Frames(2);
    const int triggers = ActiveTriggers();
    if (triggers == 0) return 13;

    if (!BaseGameFeatureUnit::Instance()->SaveGame()) return 20;
    if (!InventoryManager::Instance()->HasItem(key)) return 21;
    if (SoundStopQueued()) return 22;
    if (ActiveTriggers() != triggers) return 23;
    if (BaseGameFeatureUnit::Instance()->GetCurrentLevel() != "demo_hall") return 24;
    Frames(2);

    if (!SwitchTo("demo_study")) return 30;
    if (!InventoryManager::Instance()->HasItem(key)) return 31;
    app.Close();
    return 0;
}

// The key given twice while the player is in the study: held once, and the hall no
// longer offers it.
int PlayTheKeyGivenFromTheStudy() {
    GameApp app;
    app.SetCmdLineArgs(CmdLine(String("")));
    if (!app.Open()) return 10;
    Frames(2);
    if (!SwitchTo("demo_study")) return 11;
    const Guid key = Guid::FromString(kKey);
    if (!RunLine(std::string("GiveItem entity=") + kKey)) return 12;
    if (!RunLine(std::string("GiveItem settomouse=true entity=") + kKey)) return 13;
    if (InventoryManager::Instance()->GetItems().Size() != 1) return 14;
    if (!SwitchTo("demo_hall")) return 20;
    if (EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, key))) return 21;
    if (InventoryManager::Instance()->GetItems().Size() != 1 || !InventoryManager::Instance()->HasItem(key)) return 22;
    app.Close();
    return 0;
}

// The moon amulet's three parts; the whole amulet goes to the bar once all are found.
const char* const kAmuletParts[] = {"de300000-0000-4000-8000-000000000021", "de300000-0000-4000-8000-000000000022",
                                    "de300000-0000-4000-8000-000000000023"};
const char* const kAmulet = "de300000-0000-4000-8000-000000000024";

// Whether the item's picture has come to rest in the bar.
bool Landed(const char* itemGuid) {
    for (const auto& slot : InventoryBar()->GetSlots()) {
        if (slot.itemGuid == Guid::FromString(itemGuid)) {
            return slot.committed && !slot.moving && !slot.element->animator.IsValid();
        }
    }
    return false;
}

// The key and the whole amulet put into the bar in the given order, as a player finds them:
// 0 when every picture in the bar lies on the bar's face at least 6 pixels clear of its gold
// rim (the rim reaches 6 of the column picture's 192 pixels in from its edges); else the
// step that failed.
int PutTheKeyAndTheAmuletInTheBar(bool keyFirst) {
    GameApp app;
    app.SetCmdLineArgs(CmdLine(String("")));
    if (!app.Open()) return 10;
    Frames(2);
    if (!SwitchTo("demo_hall") || InventoryBar() == nullptr) return 11;
    const auto giveKey = [] { return RunLine(std::string("GiveItem entity=") + kKey) && InProcessGame::FramesUntil([] { return Landed(kKey); }); };
    const auto giveAmulet = [] {
        for (const char* part : kAmuletParts) {
            if (!RunLine(std::string("GiveItem entity=") + part)) return false;
            Frames(2);
        }
        return InProcessGame::FramesUntil([] { return Landed(kAmulet); });
    };
    if (!(keyFirst ? giveKey() && giveAmulet() : giveAmulet() && giveKey())) return 20;
    if (InventoryBar()->GetSlots().Size() != 2) return 21;

    RefPtr<CoreUI::Element> column = InventoryBar()->GetWindows()[0]->GetCanvas()->FindChildById("inventory_bar");
    if (!column.IsValid()) return 30;
    const float2 centre = column->GetPosition(), size = column->GetSize();
    const float rim = size.x() * 6.0f / 192.0f, margin = 6.0f;
    const float left = centre.x() - size.x() / 2.0f + rim + margin, right = centre.x() + size.x() / 2.0f - rim - margin;
    const float top = centre.y() - size.y() / 2.0f + rim + margin, bottom = centre.y() + size.y() / 2.0f - rim - margin;
    int step = 40;
    for (const auto& slot : InventoryBar()->GetSlots()) {
        const float2 at = slot.element->GetPosition(), picture = slot.element->GetSize();
        if (at.x() - picture.x() / 2.0f < left || at.x() + picture.x() / 2.0f > right || at.y() - picture.y() / 2.0f < top ||
            at.y() + picture.y() / 2.0f > bottom) {
            std::fprintf(stderr, "%s: %g by %g at (%g, %g) runs past the bar's face (%g, %g) to (%g, %g)\n",
                         slot.element->GetId().AsCharPtr(), picture.x(), picture.y(), at.x(), at.y(), left, top, right, bottom);
            return step;
        }
        step++;
    }
    app.Close();
    return 0;
}

TEST(InventoryGameTest, TheBarsItemsLieClearOfItsRimInEitherColumn) {
    const std::string home = InProcessGame::DemoHome();
    ASSERT_TRUE(std::filesystem::exists(home + "/export/db/game.db4")) << "no demo content in " << home;
    for (const bool keyFirst : {true, false}) {
        SCOPED_TRACE(keyFirst ? "the key first, in the left column" : "the amulet first, the key in the right column");
        const InProcessGame::ChildRun run = InProcessGame::RunInChild(home, [=] { return PutTheKeyAndTheAmuletInTheBar(keyFirst); });
        ASSERT_TRUE(run.exited) << run.output;
        EXPECT_EQ(run.code, 0) << run.output.substr(run.output.size() > 4000 ? run.output.size() - 4000 : 0);
    }
}

TEST(InventoryGameTest, ASaveKeepsTheHallsItemsScriptsAndSound) {
    const std::string home = InProcessGame::DemoHome();
    ASSERT_TRUE(std::filesystem::exists(home + "/export/db/game.db4")) << "no demo content in " << home;
    const InProcessGame::ChildRun run = InProcessGame::RunInChild(home, PlayASaveInTheHall);
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output;
}

TEST(InventoryGameTest, AKeyGivenInTheStudyIsHeldOnceAndLeavesTheHall) {
    const std::string home = InProcessGame::DemoHome();
    ASSERT_TRUE(std::filesystem::exists(home + "/export/db/game.db4")) << "no demo content in " << home;
    const InProcessGame::ChildRun run = InProcessGame::RunInChild(home, PlayTheKeyGivenFromTheStudy);
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output;
}

TEST(InventoryGameTest, TheHallKeyIsGivenCarriedToTheStudyAndReleased) {
    const std::string home = InProcessGame::DemoHome();
    ASSERT_TRUE(std::filesystem::exists(home + "/export/db/game.db4")) << "no demo content in " << home;
    const InProcessGame::ChildRun run = InProcessGame::RunInChild(home, PlayTheKey);
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output;
}

}  // namespace
