// The hall's door as the way to the study, played by the game in child processes on the
// null window back end with mouse events as the window reports them: the locked door shows
// the key but leads nowhere; the key, taken from the inventory bar onto the pointer and
// dropped on the lock's knob, leaves the pointer and opens the door (it fades), and the next
// click on the door (the way to the study over it from then on) takes the player to the
// study. The door and the study's arch then lead back and forth on every visit, and after a
// restart that continues in the hall too.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "coreui/uimanager.h"
#include "db/attr/attributes.h"
#include "game/basegamefeatureunit.h"
#include "game/messages/q2dgamefeature/closetutor.h"
#include "managers/cursormanager.h"
#include "managers/inventorymanager.h"
#include "scene2d/q2dinputmanager.h"
#include "screens/interfacemanager.h"
#include "screens/messages/messagemanager.h"
#include "screens/views/quarvelworldinventoryview.h"
#include "screens/views/quarvelworldplayscreenview.h"
#include "script/partners.h"
#include "tests/integration/inprocessgame.h"
#include "tests/integration/screenelements.h"

namespace {

using InProcessGame::ByName;
using InProcessGame::FramesUntil;
using InProcessGame::ClickEntity;
using InProcessGame::InventoryBar;
using Platform::WindowEvent;

const char* const kKey = "de300000-0000-4000-8000-000000000004";

int Fail(int code, const std::string& why) {
    std::fprintf(stderr, "hall door: step %d: %s\n", code, why.c_str());
    return code;
}

std::string Level() { return BaseGameFeatureUnit::Instance()->GetCurrentLevel().AsCharPtr(); }

/// The key's picture in the bar once it has landed there, else null.
RefPtr<CoreUI::Element> KeyInBar() {
    QuarvelWorldInventoryView* bar = InventoryBar();
    if (!bar) return nullptr;
    for (const auto& slot : bar->GetSlots()) {
        if (slot.itemGuid == Guid::FromString(kKey) && slot.committed && !slot.moving && !slot.element->animator.IsValid())
            return slot.element;
    }
    return nullptr;
}

/// Clicks the door (or the study's arch) and waits for the level it leads to.
int Through(const char* entity, const char* level, int code) {
    if (!ClickEntity(entity)) return Fail(code, std::string(entity) + " not on screen in " + Level());
    if (!FramesUntil([&] { return Level() == level && InProcessGame::LoadScreenGone(); }))
        return Fail(code + 1, std::string(entity) + " did not lead to " + level + "; still in " + Level());
    return 0;
}

class HallDoorTest : public InProcessGame::SavedWorldTest {};

TEST_F(HallDoorTest, TheKeyOpensTheDoorAndTheWayHoldsOnEveryVisitAndAfterARestart) {
    const int first = RunGame([] {
        if (!InProcessGame::SwitchTo("demo_hall")) return Fail(10, "no hall");
        if (!FramesUntil([] { return MessageManager::Instance()->GetCurrentCategory() == "Tutorial"; }))
            return Fail(11, "no tutorial note");
        Script::Partners::Send("MessageManager", RefPtr<Messaging::Message>(Q2DGameFeature::CloseTutor::Create()));
        RefPtr<Game::Entity> key = ByName("hall_key_complete");
        if (!key || key->GetBool(Attr::Q2DVisible)) return Fail(12, "the key lies in view before the door showed it");

        // The locked door shows the key and leads nowhere, now or later.
        if (!ClickEntity("hall_door")) return Fail(20, "no door");
        if (!FramesUntil([&] { return key->GetBool(Attr::Q2DVisible) && key->GetBool(Attr::Q2DEnabled); }))
            return Fail(21, "the door did not show the key");
        if (!ClickEntity("hall_key_complete")) return Fail(22, "key not clickable");
        if (!InProcessGame::DismissMessage()) return Fail(23, "no remark on the key");
        if (!ClickEntity("hall_clock")) return Fail(24, "no clock");
        if (!InProcessGame::DismissMessage()) return Fail(25, "no remark on the clock");
        if (!ClickEntity("hall_door")) return Fail(26, "door gone");
        InProcessGame::Frames(30);
        if (Level() != "demo_hall") return Fail(27, "the locked door led to " + Level());
        RefPtr<Game::Entity> door = ByName("hall_door");
        if (door->GetInt(Attr::BaseOpacity) != 255) return Fail(28, "the locked door faded");

        // The key from the bar onto the pointer, then dropped on the lock's knob.
        if (!FramesUntil([] { return KeyInBar().IsValid(); })) return Fail(30, "the key is not in the bar");
        const float2 atKey = KeyInBar()->GetPosition();
        InProcessGame::PushMouse(WindowEvent::MouseMove, atKey.x(), atKey.y());
        InProcessGame::PushMouse(WindowEvent::MouseButtonDown, atKey.x(), atKey.y());
        InProcessGame::PushMouse(WindowEvent::MouseButtonUp, atKey.x(), atKey.y());
        CoreUI::UIManager* ui = CoreUI::UIManager::Instance();
        if (!ui->GetCursorItem().IsValid()) return Fail(31, "the key is not on the pointer");
        const float knobX = 795.0f, knobY = 345.0f;  // where the door's picture draws the knob
        RefPtr<Game::Entity> atKnob = Q2DInputManager::Instance()->HitTest(knobX, knobY);
        if (!atKnob || atKnob->GetString(Attr::Name) != "hall_lock") return Fail(32, "the knob is not the lock");
        InProcessGame::ClickAt(knobX, knobY);
        if (!FramesUntil([] { return !InventoryManager::Instance()->HasItem(Guid::FromString(kKey)); }))
            return Fail(33, "the lock did not take the key");
        if (ui->GetCursorItem().IsValid()) return Fail(34, "the key stayed on the pointer");
        InProcessGame::PushMouse(WindowEvent::MouseMove, 560.0f, 520.0f);
        if (CursorManager::Instance()->GetCurrentCursorName() != "default")
            return Fail(35, "pointer " + std::string(CursorManager::Instance()->GetCurrentCursorName().AsCharPtr()));
        // The door swings open where the player sees it.
        if (!FramesUntil([&] { return door->GetInt(Attr::BaseOpacity) < 140; })) return Fail(36, "the door did not open");
        if (!door->GetBool(Attr::Q2DVisible)) return Fail(37, "the open door is hidden");

        // The first click after the key leads on; the way holds both ways, twice.
        if (int code = Through("hall_to_study", "demo_study", 40)) return code;
        if (int code = Through("study_to_hall", "demo_hall", 50)) return code;
        if (int code = Through("hall_to_study", "demo_study", 60)) return code;
        if (int code = Through("study_to_hall", "demo_hall", 70)) return code;
        return 0;
    });
    ASSERT_EQ(first, 0) << output;

    // A restart that continues in the hall: the door still opens on the study.
    const int second = RunGame([] {
        if (!InProcessGame::SwitchTo("demo_hall")) return Fail(80, "no hall");
        if (ByName("hall_door")->GetInt(Attr::BaseOpacity) > 140) return Fail(81, "the door closed again");
        if (int code = Through("hall_to_study", "demo_study", 82)) return code;
        if (int code = Through("study_to_hall", "demo_hall", 90)) return code;
        return Through("hall_to_study", "demo_study", 100);
    });
    ASSERT_EQ(second, 0) << output;
    EXPECT_EQ(Sql("SELECT Name, State FROM _Instance_Trigger WHERE Name IN ('to_study', 'unlock_door') ORDER BY Name;"),
              "to_study|notstarted\nunlock_door|completed");
}

}  // namespace
