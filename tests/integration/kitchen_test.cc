// The kitchen's recipe played by a slow player in the game itself (a child process on the
// built demo content, mouse events through the null window back end): each step's indicator
// runs out once before the player carries the step out, so the steps come in another order
// than the recipe's and the lid goes on the pot before the last step. What a step brings
// onto the pot or into it shows at once and stays through the later steps, until a later
// step takes it away; the lid taken from the shelf lies on the pot from its own step on.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "app/gameapp.h"
#include "db/attr/attributes.h"
#include "minigames/interimsoup.h"
#include "minigames/minigamesmanagerbase.h"
#include "script/triggersmanager.h"
#include "tests/integration/inprocessgame.h"

namespace {

using InProcessGame::ByName;
using InProcessGame::Frames;
using InProcessGame::FramesUntil;

// The shelf's lid and the lid lying on the pot, as the kitchen's pictures draw them.
const char* const kLidOnTheShelf = "hidden/hg_soup_lid";
const char* const kLidOnThePot = "hidden/hg_soup_pot_lid";

InterimSoup* Soup() { return static_cast<InterimSoup*>(MiniGamesManagerBase::Instance()->FindGame("interimSoup").Get()); }

bool Shown(const std::string& entity) {
    RefPtr<Game::Entity> e = ByName(entity.c_str());
    return e && e->GetBool(Attr::Q2DVisible);
}

std::string Picture(const std::string& entity) {
    RefPtr<Game::Entity> e = ByName(entity.c_str());
    return e ? e->GetString(Attr::Q2DGraphics).AsCharPtr() : "";
}

bool LidOnThePot() {
    RefPtr<Game::Entity> lid = EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Q2DGraphics, String(kLidOnThePot)));
    return lid && lid->GetBool(Attr::Q2DVisible);
}

int Fail(int code, const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return code;
}

// 0 when the slow player's soup is won with every step's picture shown as it should be; else
// the step that failed.
int CookSlowly() {
    GameApp app;
    app.SetCmdLineArgs(CmdLine(String("")));
    if (!app.Open()) return 10;
    Frames(2);
    if (!InProcessGame::SwitchTo("room_soup")) return 11;
    if (!FramesUntil([] { return Soup() && Soup()->GetState() == MiniGame::Running; })) return 12;
    InterimSoup* soup = Soup();
    const SortedMap<String, InterimSoup::Element>& elements = soup->GetElements();

    std::set<int32_t> ranOut;         // steps whose indicator has run out once
    std::set<std::string> broughtIn;  // what the steps done so far have shown and not taken away
    int stepsAfterTheLid = -1;        // -1 until the lid is on the pot
    for (int turn = 0; turn < 40 && soup->GetState() == MiniGame::Running; turn++) {
        const int32_t current = soup->GetCurrentOperation();
        if (current < 0) return 20;
        const InterimSoup::Operation& op = soup->GetOperations()[current];
        if (ranOut.insert(current).second) {
            // The player waits: the station's indicator runs out and a later step is offered.
            TriggersManager::Instance()->CompleteTriggerByName(InterimSoup::IndicatorName(op.indicator) + "_start");
            Frames(3);
            continue;
        }
        const std::string clicked = elements.KeyAtIndex(op.element).AsCharPtr();
        const bool lid = Picture(clicked) == kLidOnTheShelf;
        if (!InProcessGame::ClickEntity(clicked.c_str())) return Fail(21, clicked + " cannot be clicked");
        Frames(2);
        if (!op.done) return Fail(22, "the click on " + clicked + " did not carry its step out");
        for (int32_t gone : {op.hideElement, op.hideElement2}) {
            if (gone != -1) broughtIn.erase(elements.KeyAtIndex(gone).AsCharPtr());
        }
        if (op.showElement != -1) broughtIn.insert(elements.KeyAtIndex(op.showElement).AsCharPtr());
        for (const std::string& element : broughtIn) {
            if (!Shown(element)) return Fail(30, "after " + clicked + ": " + element + " does not show");
        }
        if (lid) {
            if (Shown(clicked)) return Fail(40, "the lid stays on the shelf");
            if (!LidOnThePot()) return Fail(41, "the lid left the shelf but is not on the pot");
            stepsAfterTheLid = 0;
        } else if (stepsAfterTheLid >= 0 && soup->GetState() == MiniGame::Running) {
            if (!LidOnThePot()) return Fail(42, "after " + clicked + " the lid is no longer on the pot");
            stepsAfterTheLid++;
        }
    }
    if (soup->GetState() != MiniGame::Completed) return 50;
    if (stepsAfterTheLid < 1) return Fail(51, "no step came after the lid's");
    if (!FramesUntil([] { return Shown("soup_done"); })) return 52;
    if (!LidOnThePot()) return 53;
    app.Close();
    return 0;
}

TEST(KitchenRun, ASlowPlayersLidLiesOnThePotFromItsStepOn) {
    const std::string home = InProcessGame::DemoHome();
    ASSERT_TRUE(std::filesystem::exists(home + "/export/db/game.db4")) << "no demo content in " << home;
    const InProcessGame::ChildRun run = InProcessGame::RunInChild(home, CookSlowly);
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output.substr(run.output.size() > 4000 ? run.output.size() - 4000 : 0);
}

}  // namespace
