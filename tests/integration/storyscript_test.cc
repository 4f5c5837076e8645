// The demo's story on "demo_hall", played by the game itself in a child process on the null
// window back end: mouse moves and clicks on the door, the key and the clock go the way of
// the window's events (input server, the scene input manager's hit test with the click
// masks, Clicked to the entity), the triggers run their blocks (show the key, count the
// found items, complete the task at the counter's maximum; the key dropped on the lock fades
// the door open and an if-then-else shows it), and a last click on the open door's way
// switches to "demo_study",
// which saves the world. A second run continues on the saved world and finds the story
// where it was left. Game time follows the frame clock that the graphics handler keeps.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app/gameapp.h"
#include "db/attr/attributes.h"
#include "coreui/uimanager.h"
#include "foundation/core/coreserver.h"
#include "game/basegamefeatureunit.h"
#include "game/entitymanager.h"
#include "game/gameserver.h"
#include "platform/display/nullwindowsystem.h"
#include "platform/display/windowsystem.h"
#include "game/messages/q2dgamefeature/closetutor.h"
#include "game/messages/q2dinputfeature/drop.h"
#include "scene2d/q2dinputmanager.h"
#include "script/partners.h"
#include "screens/messages/messagemanager.h"
#include "script/countermanager.h"
#include "script/tasksmanager.h"
#include "script/triggersmanager.h"
#include "tests/db/dbfixture.h"
#include "tests/integration/inprocessgame.h"

namespace {

const char* const kDoor = "de300000-0000-4000-8000-000000000003";
const char* const kKey = "de300000-0000-4000-8000-000000000004";
const char* const kClock = "de300000-0000-4000-8000-000000000006";
// The open door's way to the study, over the door.
const char* const kWay = "69000000-0000-4000-8000-000000000005";
const char* const kFound = "000000f1-5c00-4000-8000-000000000000";
const char* const kTask = "000000f2-5c00-4000-8000-000000000000";

class StoryScriptTest : public InProcessGame::SavedWorldTest {
protected:
    // The 2D game unit attaches the story managers named in the blueprints.
    int RunStory(const std::function<int()>& body) {
        return RunGame([&] { return TriggersManager::HasInstance() && Q2DInputManager::HasInstance() ? body() : 91; });
    }
};

// One frame as the main loop runs it.
void Frame() {
    Core::CoreServer::Instance()->Trigger();
    Game::GameServer::Instance()->OnFrame();
}

// Frames until the condition holds; false after 20 s of real time (the story waits one
// second of game time, which follows the frame clock).
template <class Condition>
bool FramesUntil(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

/// Switches and waits until the loading screen has faded out (it takes the mouse while up).
bool SwitchTo(const char* level) {
    BaseGameFeatureUnit* unit = BaseGameFeatureUnit::Instance();
    unit->SetLevelToSwitch(level);
    return FramesUntil([&] {
        return unit->GetCurrentLevel() == level && unit->GetLevelToSwitch().IsEmpty() &&
               !CoreUI::UIManager::Instance()->IsLoadScreenShown();
    });
}

RefPtr<Game::Entity> EntityOf(const char* entityGuid) {
    return EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, Guid::FromString(entityGuid)));
}

// A point of the entity's input rectangle where the scene's hit test finds the entity
// (its click mask and the entities in front of it decide), or false.
bool PointOn(Game::Entity* entity, int& x, int& y) {
    const float4 at = entity->GetMatrix44(Attr::Transform).get_position();
    const float4 size = entity->GetFloat4(Attr::Q2DInputSize);
    for (int dy = 2; dy < int(size.y()); dy += 3) {
        for (int dx = 2; dx < int(size.x()); dx += 3) {
            x = int(at.x()) + dx;
            y = int(at.y()) + dy;
            if (Q2DInputManager::Instance()->HitTest(float(x), float(y)) == entity) return true;
        }
    }
    return false;
}

// Moves the mouse onto the entity and presses and releases the left button there, as the
// window reports it; each event reaches the scene a frame after it was pushed.
void Click(const char* entityGuid) {
    RefPtr<Game::Entity> entity = EntityOf(entityGuid);
    if (!entity) _exit(80);
    int x = 0, y = 0;
    if (!PointOn(entity.Get(), x, y)) _exit(81);
    auto push = [&](Platform::WindowEvent::Kind kind) {
        InProcessGame::PushMouse(kind, float(x), float(y), 0);
        Frame();
        Frame();
    };
    push(Platform::WindowEvent::MouseMove);
    if (Q2DInputManager::Instance()->GetUnderMouse() != entity) _exit(82);
    push(Platform::WindowEvent::MouseButtonDown);
    push(Platform::WindowEvent::MouseButtonUp);
}

/// Waits until the message showing may be dismissed, then clicks it away where no window is
/// (the message manager takes that click).
void DismissMessage() {
    MessageManager* messages = MessageManager::Instance();
    if (!FramesUntil([&] { return messages->GetCurrentTextId().IsValid(); })) _exit(86);
    RefPtr<CoreUI::BaseTextWindow> shown = messages->GetWindow(messages->GetCurrentCategory());
    if (!shown.IsValid()) _exit(83);
    if (!FramesUntil([&] { return shown->IsDone(); })) _exit(84);
    for (Platform::WindowEvent::Kind kind : {Platform::WindowEvent::MouseMove, Platform::WindowEvent::MouseButtonDown,
                                             Platform::WindowEvent::MouseButtonUp}) {
        InProcessGame::PushMouse(kind, 512.0f, 20.0f, 0);
        Frame();
        Frame();
    }
    if (messages->GetCurrentTextId().IsValid()) _exit(85);
}

int32_t TriggerState(const char* name) { return TriggersManager::Instance()->GetStateByName(name); }

TEST_F(StoryScriptTest, TheHallsStoryPlaysAndItsStateSurvivesARestart) {
    const int first = RunStory([] {
        if (!SwitchTo("demo_hall")) return 10;
        // The intro gives the task of finding the items, then waits on its tutorial note,
        // which the player closes.
        if (!FramesUntil([] { return MessageManager::Instance()->GetCurrentCategory() == "Tutorial"; })) return 17;
        Script::Partners::Send("MessageManager", RefPtr<Messaging::Message>(Q2DGameFeature::CloseTutor::Create()));
        if (!FramesUntil([] { return TriggerState("hall_intro") == Trigger::Completed; })) return 11;
        if (TasksManager::Instance()->GetTask(Guid::FromString(kTask))->GetState() != GameTask::Running) return 12;
        Click(kDoor);  // shows the key
        if (!FramesUntil([] { return TriggerState("show_key") == Trigger::Completed; })) return 13;
        Click(kKey);
        DismissMessage();  // the player's remark on the key
        Click(kClock);
        DismissMessage();
        // Both found: the counter reaches its maximum, the task completes and the block waits
        // a second before it moves and fades the door and chooses its branch.
        if (!FramesUntil([] { return TriggerState("all_found") == Trigger::Completed; })) return 14;
        if (CounterManager::Instance()->GetCounter(Guid::FromString(kFound))->GetValue() != 2) return 15;
        if (TasksManager::Instance()->GetTask(Guid::FromString(kTask))->GetState() != GameTask::Completed) return 16;
        // The door stays shut until its lock takes the key; then it fades open, the if-branch
        // shows it, and a click leads to the study (leaving the hall saves the world).
        Click(kDoor);
        Frame();
        if (BaseGameFeatureUnit::Instance()->GetCurrentLevel() != "demo_hall") return 17;
        RefPtr<Game::Entity> lock = EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Name, "hall_lock"));
        RefPtr<Q2DInputFeature::Drop> drop = Q2DInputFeature::Drop::Create();
        drop->sourceGuid = Guid::FromString(kKey);
        drop->targetGuid = lock->GetGuid(Attr::Guid);
        lock->GetDispatcher()->HandleMessage(drop.Cast<Messaging::Message>());
        if (!FramesUntil([] { return TriggerState("unlock_door") == Trigger::Completed; })) return 19;
        Click(kWay);
        if (!FramesUntil([] { return BaseGameFeatureUnit::Instance()->GetCurrentLevel() == "demo_study"; })) return 18;
        return 0;
    });
    ASSERT_EQ(first, 0) << output;
    // The story's triggers (the sound triggers and the way to the study repeat and stay armed).
    EXPECT_EQ(Sql("SELECT Name, State, CurrentAction FROM _Instance_Trigger WHERE Repeat = 0 AND _Level = 'demo_hall'"
                  " ORDER BY Name;"),
              "all_found|completed|-1\nfind_clock|completed|-1\nfind_key|completed|-1\nhall_intro|completed|-1\n"
              "show_key|completed|-1\nunlock_door|completed|-1");
    // The way to the study repeats: it is armed again for the next visit.
    EXPECT_EQ(Sql("SELECT State FROM _Instance_Trigger WHERE Name = 'to_study';"), "notstarted");
    EXPECT_EQ(Sql("SELECT Value, Maximum FROM _Instance_Counters WHERE Name = 'found_items';"), "2|2");
    EXPECT_EQ(Sql("SELECT State FROM _Instance_Task WHERE Name = 'find_items';"), "completed");
    EXPECT_EQ(Sql("SELECT CurrentLevel FROM _Globals;"), "demo_study");
    // The door was faded to half by the key (the last step may pass the target by a frame's
    // share) and shown by the if-branch.
    EXPECT_EQ(Sql("SELECT BaseOpacity BETWEEN 114 AND 127, Q2DVisible FROM _Instance_Decoration WHERE Name = 'hall_door';"),
              "1|1");

    // A second run on the saved world: back in the hall nothing of the story runs again.
    const int second = RunStory([] {
        if (!SwitchTo("demo_hall")) return 20;
        Frame();
        if (TriggerState("all_found") != Trigger::Completed) return 21;
        if (TriggersManager::Instance()->FindTriggerByName("show_key")->IsActivated()) return 22;
        if (CounterManager::Instance()->GetCounter(Guid::FromString(kFound))->GetValue() != 2) return 23;
        if (TasksManager::Instance()->GetTask(Guid::FromString(kTask))->GetState() != GameTask::Completed) return 24;
        return 0;
    });
    ASSERT_EQ(second, 0) << output;
    EXPECT_EQ(Sql("SELECT Value FROM _Instance_Counters WHERE Name = 'found_items';"), "2");
}

}  // namespace
