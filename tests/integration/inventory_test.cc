// The demo's hall key as the first inventory item, in the game itself (a child process on
// the built demo content): the script lines a content author writes give it to the
// inventory manager that the blueprints create, the key's entity leaves the hall, the item
// goes with the player to "demo_study" through the saved "_Inventory" and is released
// there again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/gameapp.h"
#include "db/attr/attributes.h"
#include "game/basegamefeatureunit.h"
#include "game/entitymanager.h"
#include "game/gameserver.h"
#include "managers/inventorymanager.h"
#include "script/actions/action.h"
#include "script/conditions/condition.h"
#include "tests/integration/inprocessgame.h"

namespace {

using InProcessGame::Frames;

const char* const kKey = "de300000-0000-4000-8000-000000000004";

bool SwitchTo(const char* level) {
    BaseGameFeatureUnit::Instance()->SetLevelToSwitch(level);
    Frames(8);
    return BaseGameFeatureUnit::Instance()->GetCurrentLevel() == level;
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
    if (given.name != "hall_key" || given.displayName != "The hall key") return 22;
    if (given.graphics != "scene/hall_key" || given.pictoGraphics != "scene/hall_key") return 23;
    // The picture's real size, not the 1 x 1 of a model that could not be read.
    if (given.pictoSize.x() <= 1.0f || given.pictoSize.y() <= 1.0f) return 24;
    Frames(1);
    if (EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, key))) return 25;

    RefPtr<Conditions::Condition> held =
        Conditions::Condition::CreateFromArgs((std::string("ConditionItemInInventory itemguid=") + kKey).c_str());
    if (!held) return 30;
    if (!SwitchTo("demo_study")) return 31;
    if (inventory->GetItems().Size() != 1 || !held->Evaluate()) return 32;
    const InventoryItemRecord restored = inventory->GetItems()[0];
    if (!restored.restored || restored.displayName != "The hall key" || restored.name != "hall_key") return 33;

    if (!RunLine(std::string("ReleaseItemFromInventory guid=") + kKey)) return 40;
    if (held->Evaluate() || inventory->GetItems().Size() != 0) return 41;
    held = nullptr;
    app.Close();
    return 0;
}

TEST(InventoryGameTest, TheHallKeyIsGivenCarriedToTheStudyAndReleased) {
    const std::string home = InProcessGame::DemoHome();
    ASSERT_TRUE(std::filesystem::exists(home + "/export/db/game.db4")) << "no demo content in " << home;
    const InProcessGame::ChildRun run = InProcessGame::RunInChild(home, PlayTheKey);
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output;
}

}  // namespace
