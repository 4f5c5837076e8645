// A save refused at a level switch loses nothing, played by the game in a child process on
// the demo content (null window back end): the player takes the moon amulet's first part in
// the hall, the disk then takes no byte more, and the switch to the study is given up, the
// player kept in the hall with the part; once the disk takes writes again the study and the
// hall are visited and the game closes. Every table of the saved world then holds what the
// same play without the refusal holds: the part is in the inventory, not on the hall's floor.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/gameapp.h"
#include "db/sqlite3vfs.h"
#include "game/basegamefeatureunit.h"
#include "managers/inventorymanager.h"
#include "screens/messages/messagemanager.h"
#include "tests/db/dbfixture.h"
#include "tests/integration/inprocessgame.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using InProcessGame::FramesUntil;

const char* const kFirstPart = "de300000-0000-4000-8000-000000000021";

int Failed(int code, const char* why) {
    std::fprintf(stderr, "refused save play failed at step %d: %s\n", code, why);
    return code;
}

/// Takes the amulet's first part in the hall; with `refuse` the switch to the study is
/// asked for while the disk is full. Then the study, the hall and the close, with writes.
int TakeThePartAndMoveOn(bool refuse) {
    GameApp app;
    app.SetCmdLineArgs(CmdLine(String("")));
    if (!app.Open()) return Failed(1, "the game did not open");
    InProcessGame::Frames(2);
    BaseGameFeatureUnit* unit = BaseGameFeatureUnit::Instance();
    if (!InProcessGame::SwitchTo("demo_hall")) return Failed(2, "no hall");
    MessageManager* messages = MessageManager::Instance();
    if (!FramesUntil([&] { return messages->GetCurrentTextId().IsValid(); })) return Failed(3, "no tutorial note");
    messages->CloseCurrentNow();
    InProcessGame::Frames(2);
    const Guid part = Guid::FromString(kFirstPart);
    if (!InProcessGame::ClickEntity("amulet_1")) return Failed(4, "the part does not show");
    if (!FramesUntil([&] { return InventoryManager::Instance()->HasItem(part); })) return Failed(5, "the part was not taken");
    if (refuse) {
        Db::Sqlite3Vfs::FailNthWrite(1, true, true);
        unit->SetLevelToSwitch("demo_study");
        const bool ended = FramesUntil([&] { return unit->GetLevelToSwitch().IsEmpty() && InProcessGame::LoadScreenGone(); });
        Db::Sqlite3Vfs::ClearFaults();
        if (!ended) return Failed(6, "the switch did not end");
        // Told on standard error for the parent: where the player is and what is held.
        std::fprintf(stderr, "after the refused switch: level %s, part held %s, part on the floor %s\n",
                     unit->GetCurrentLevel().AsCharPtr(), InventoryManager::Instance()->HasItem(part) ? "yes" : "no",
                     InProcessGame::ByName("amulet_1").IsValid() ? "yes" : "no");
    }
    if (!InProcessGame::SwitchTo("demo_study")) return Failed(7, "no study");
    if (!InProcessGame::SwitchTo("demo_hall")) return Failed(8, "no hall again");
    app.Close();
    return 0;
}

std::string WorldOf(const TestSupport::TempDir& data) {
    return data.File("data") + "/Tamblix/QuarvelWorld/player_1/world.db4";
}

/// The table's rows, each quoted as SQL, in a fixed order.
std::string Rows(const std::string& world, const std::string& table) {
    std::istringstream lines(DbTest::Sqlite(world, ".mode quote\nSELECT * FROM \"" + table + "\";"));
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    std::sort(rows.begin(), rows.end());
    std::string joined;
    for (const std::string& row : rows) joined += row + "\n";
    return joined;
}

TEST(RefusedSaveTest, ASwitchWhoseSaveIsRefusedKeepsThePlayerWhereHeIsAndLosesNothing) {
    const std::string home = InProcessGame::DemoHome();
    ASSERT_TRUE(fs::exists(home + "/export/db/game.db4")) << "no demo content in " << home;
    TestSupport::TempDir control, refused;
    const InProcessGame::ChildRun plain = InProcessGame::RunInChild(home, control, [] { return TakeThePartAndMoveOn(false); });
    ASSERT_TRUE(plain.exited) << plain.output;
    ASSERT_EQ(plain.code, 0) << plain.output.substr(plain.output.size() > 4000 ? plain.output.size() - 4000 : 0);
    const InProcessGame::ChildRun run = InProcessGame::RunInChild(home, refused, [] { return TakeThePartAndMoveOn(true); });
    ASSERT_TRUE(run.exited) << run.output;
    ASSERT_EQ(run.code, 0) << run.output.substr(run.output.size() > 4000 ? run.output.size() - 4000 : 0);

    // The player stayed in the hall as it was, and was told why and what comes next.
    EXPECT_NE(run.output.find("after the refused switch: level demo_hall, part held yes, part on the floor no"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("The game could not be saved. The disk is full"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("You stay here"), std::string::npos) << run.output;

    // Every table the saves write holds what the play without the refusal left; the clocks
    // alone count the frames played, which differ.
    const std::string tables = "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name;";
    ASSERT_EQ(DbTest::Sqlite(WorldOf(refused), tables), DbTest::Sqlite(WorldOf(control), tables));
    std::istringstream names(DbTest::Sqlite(WorldOf(control), tables));
    int compared = 0;
    for (std::string table; std::getline(names, table);) {
        if (table == "TimeSources") continue;
        EXPECT_EQ(Rows(WorldOf(refused), table), Rows(WorldOf(control), table)) << table;
        compared++;
    }
    EXPECT_GT(compared, 20);
    EXPECT_EQ(DbTest::Sqlite(WorldOf(refused), "SELECT count(*) FROM TimeSources;"),
              DbTest::Sqlite(WorldOf(control), "SELECT count(*) FROM TimeSources;"));
    // The part is in exactly one place: the inventory.
    EXPECT_EQ(DbTest::Sqlite(WorldOf(refused), "SELECT count(*) FROM _Inventory WHERE Name='amulet_1';"), "1");
    EXPECT_EQ(DbTest::Sqlite(WorldOf(refused), "SELECT count(*) FROM _Instance_Item WHERE Name='amulet_1';"), "0");
}

}  // namespace
