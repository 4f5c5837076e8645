// The lock of the demo hall's door, a hotspot, in the game itself (a child process on the
// built demo content): the key from the inventory dropped on it is taken, the lock is fed
// and disabled and stays so when the player comes back; anything else is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/gameapp.h"
#include "db/attr/attributes.h"
#include "game/basegamefeatureunit.h"
#include "game/entitymanager.h"
#include "game/gameserver.h"
#include "game/messages/q2dinputfeature/drop.h"
#include "managers/inventorymanager.h"
#include "script/actions/action.h"
#include "tests/integration/inprocessgame.h"

namespace {

using InProcessGame::ByName;
using InProcessGame::Frames;

const char* const kKey = "de300000-0000-4000-8000-000000000004";
const char* const kClock = "de300000-0000-4000-8000-000000000006";

bool SwitchTo(const char* level) {
    return InProcessGame::SwitchTo(level);
}

void DropOnLock(const char* item) {
    RefPtr<Game::Entity> lock = ByName("hall_lock");
    RefPtr<Q2DInputFeature::Drop> drop = Q2DInputFeature::Drop::Create();
    drop->sourceGuid = Guid::FromString(item);
    drop->targetGuid = lock->GetGuid(Attr::Guid);
    lock->GetDispatcher()->HandleMessage(drop.Cast<Messaging::Message>());
}

// 0 when the lock took the key; else the step that failed.
int PlayTheLock() {
    GameApp app;
    app.SetCmdLineArgs(CmdLine(String("")));
    if (!app.Open()) return 10;
    Frames(2);
    if (!SwitchTo("demo_hall")) return 11;
    RefPtr<Game::Entity> lock = ByName("hall_lock");
    if (!lock || !lock->GetBool(Attr::Q2DEnabled) || lock->GetBool(Attr::HotSpotFeeded)) return 12;

    RefPtr<Actions::Action> give = Actions::Action::CreateFromArgs((std::string("GiveItem entity=") + kKey).c_str());
    if (!give) return 20;
    give->Execute();
    Frames(1);
    InventoryManager* inventory = InventoryManager::Instance();
    const Guid key = Guid::FromString(kKey);
    if (!inventory->HasItem(key)) return 21;

    DropOnLock(kClock);
    if (lock->GetBool(Attr::HotSpotFeeded) || !lock->GetBool(Attr::Q2DEnabled)) return 30;
    if (!ByName("hall_clock")) return 31;

    DropOnLock(kKey);
    if (inventory->HasItem(key)) return 40;
    if (!lock->GetBool(Attr::HotSpotFeeded) || lock->GetBool(Attr::Q2DEnabled)) return 41;
    if (lock->GetString(Attr::ItemsAlreadyFeeded) != Guid::FromString(kKey).AsString()) return 42;
    Frames(2);

    if (!SwitchTo("demo_study") || !SwitchTo("demo_hall")) return 50;
    lock = ByName("hall_lock");
    if (!lock || !lock->GetBool(Attr::HotSpotFeeded) || lock->GetBool(Attr::Q2DEnabled)) return 51;
    if (inventory->HasItem(key)) return 52;
    app.Close();
    return 0;
}

TEST(HotSpotLockGameTest, TheHallLockTakesTheKeyAndRefusesTheClock) {
    const std::string home = InProcessGame::DemoHome();
    ASSERT_TRUE(std::filesystem::exists(home + "/export/db/game.db4")) << "no demo content in " << home;
    const InProcessGame::ChildRun run = InProcessGame::RunInChild(home, PlayTheLock);
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output;
}

}  // namespace
