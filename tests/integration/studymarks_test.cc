// The study's seals of completed mini-games, in the game itself (child processes on the
// built demo content and one saved world, mouse events through the null window back end):
// each of the fifteen door panels carries a seal that lies on that panel, leaves its clicks
// to the panel's switch spot and shows only once the panel's game is completed. A game
// skipped through its room's Skip panel shows its seal back in the study; after a restart
// the seal is still there, and games marked completed in the saved world show theirs too.
// A room entered through its door shows no tooltip left from the study (neither shown nor
// still drawn), and its way back names the study in its tooltip.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

#include "db/attr/attributes.h"
#include "game/basegamefeatureunit.h"
#include "minigames/minigamesmanagerbase.h"
#include "properties/areaswitchspotproperty.h"
#include "screens/views/screenelementadapter.h"
#include "script/partners.h"
#include "script/partners/playscreenpartner.h"
#include "scene2d/q2dinputmanager.h"
#include "tests/integration/inprocessgame.h"

namespace {

using InProcessGame::ByName;
using InProcessGame::ClickAt;
using InProcessGame::Frames;
using InProcessGame::FramesUntil;
using InProcessGame::ClickEntity;
using InProcessGame::EnterThrough;
using InProcessGame::HeldRecord;

struct Panel {
    const char* game;
    const char* spot;  // the study's switch spot into the game's room
    const char* seal;
};

const Panel kPanels[] = {
    {"hiddenScene", "study_to_hidden", "study_mark_hidden"},
    {"interimSoup", "study_to_soup", "study_mark_soup"},
    {"invisibleItems", "study_to_invisible", "study_mark_invisible"},
    {"shake", "study_to_shake", "study_mark_shake"},
    {"micro", "study_to_micro", "study_mark_micro"},
    {"script", "study_to_script", "study_mark_script"},
    {"drag", "study_to_drag", "study_mark_drag"},
    {"painting", "study_to_painting", "study_mark_painting"},
    {"magicDust", "study_to_magicdust", "study_mark_magicdust"},
    {"puzzleBlocksBase", "study_to_sliding", "study_mark_slidingblocks"},
    {"lightPuzzleBlocks", "study_to_light", "study_mark_lightblocks"},
    {"lock", "study_to_lock", "study_mark_lock"},
    {"mahjong", "study_to_mahjong", "study_mark_mahjong"},
    {"sequence", "study_to_sequence", "study_mark_sequence"},
    {"clock", "study_to_clock", "study_mark_clock"},
};

// Games the second run finds completed in the saved world, besides the skipped lock.
const char* const kMarkedCompleted[] = {"hiddenScene", "drag", "mahjong", "clock"};

class StudyMarksTest : public InProcessGame::SavedWorldTest {
protected:
    StudyMarksTest() : SavedWorldTest(2) {}
};

bool Shown(const char* name) {
    RefPtr<Game::Entity> entity = ByName(name);
    return entity.IsValid() && entity->GetBool(Attr::Q2DVisible);
}

// Whether the play screen's one tooltip of the switch spots is shown or still drawn.
bool SwitchTooltipShown() {
    auto* screen = Script::Partners::FindAs<Script::PlayScreenPartner>("QuarvelWorldPlayScreenView");
    if (screen == nullptr) return false;
    RefPtr<Script::ScreenElement> tooltip = screen->FindViewElement("buttons", "switchlevel_tooltip");
    if (!tooltip.IsValid()) return false;
    const RefPtr<CoreUI::Element>& element = static_cast<ScreenElementAdapter*>(tooltip.Get())->GetElement();
    return element->GetVisibleFlag() || HeldRecord(element->GetRenderId()) != nullptr;
}

MiniGame* GameNamed(const char* name) { return MiniGamesManagerBase::Instance()->FindGame(name).Get(); }

// 0 when every seal lies on its own panel, under that panel's switch spot, which the scene's
// hit test finds at the seal's centre; else the failing panel's number from 1.
int SealsLieOnTheirPanels() {
    int number = 0;
    for (const Panel& panel : kPanels) {
        number++;
        RefPtr<Game::Entity> seal = ByName(panel.seal);
        if (!seal.IsValid()) return number;
        const float4 at = seal->GetMatrix44(Attr::Transform).get_position();
        RefPtr<Game::Entity> hit = Q2DInputManager::Instance()->HitTest(at.x() + 15.0f, at.y() + 15.0f);
        if (!hit.IsValid() || hit->GetString(Attr::Name) != panel.spot) return number;
    }
    return 0;
}

// 0 when exactly the seals of the completed games show (after the study's start has been
// given frames to show them); else 100 + the panel's number of a seal shown wrongly, or
// 200 + that of a seal missing.
int SealsShowExactly(const std::set<std::string>& completed) {
    FramesUntil([&] {
        for (const Panel& panel : kPanels) {
            if (completed.count(panel.game) && !Shown(panel.seal)) return false;
        }
        return true;
    });
    Frames(5);
    int number = 0;
    for (const Panel& panel : kPanels) {
        number++;
        if (completed.count(panel.game) != 0 && !Shown(panel.seal)) return 200 + number;
        if (completed.count(panel.game) == 0 && Shown(panel.seal)) return 100 + number;
    }
    return 0;
}

TEST_F(StudyMarksTest, APanelShowsItsSealOnceItsGameIsCompletedAlsoAfterARestart) {
    const int first = RunGame([] {
        if (!InProcessGame::SwitchTo("demo_study")) return 10;
        if (const int panel = SealsLieOnTheirPanels()) return 20 + panel;
        if (const int wrong = SealsShowExactly({})) return wrong;

        // The dial lock skipped through its room's Skip panel.
        if (!EnterThrough("study_to_lock", "room_lock")) return 40;
        if (!FramesUntil([] { return GameNamed("lock") && GameNamed("lock")->GetState() == MiniGame::Running; })) return 41;
        // The door's tooltip stayed in the study.
        Frames(5);
        if (SwitchTooltipShown()) return 47;
        // The way back names the study in its tooltip.
        auto* back = InProcessGame::PropertyOf<Q2DGameFeature::AreaSwitchSpotProperty>(ByName("lock_to_study"));
        if (!back || back->GetTargetLevelTitle() != "The Study") return 46;
        if (!ClickEntity("lock_skip")) return 42;
        if (!FramesUntil([] { return GameNamed("lock")->GetState() == MiniGame::Completed; })) return 43;
        if (!EnterThrough("lock_to_study", "demo_study")) return 44;
        if (const int wrong = SealsShowExactly({"lock"})) return wrong;
        // Back to the hall: the study is saved with the seal shown.
        if (!InProcessGame::SwitchTo("demo_hall")) return 45;
        return 0;
    });
    ASSERT_EQ(first, 0) << output;
    EXPECT_EQ(Sql("SELECT Q2DVisible FROM _Instance_Decoration WHERE Name = 'study_mark_lock';"), "1");

    std::string completed;
    for (const char* game : kMarkedCompleted) completed += std::string(completed.empty() ? "'" : ", '") + game + "'";
    Sql("UPDATE _Instance_MiniGame SET GameStatus = 'completed' WHERE Name IN (" + completed + ");");

    // A restart on the saved world: the lock's seal is still there, and the games completed
    // meanwhile show theirs when the study starts.
    std::set<std::string> expected(std::begin(kMarkedCompleted), std::end(kMarkedCompleted));
    expected.insert("lock");
    const int second = RunGame([&] {
        if (!InProcessGame::SwitchTo("demo_study")) return 10;
        if (const int wrong = SealsShowExactly(expected)) return wrong;
        return 0;
    });
    ASSERT_EQ(second, 0) << output;
}

}  // namespace
