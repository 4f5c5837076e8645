// The concrete conditions on a loaded level: event conditions that hear their entity, the
// widget manager or a manager through a forwarder at the front of its dispatcher (and
// stop hearing after deactivation), the button conditions on the mini-games manager's
// listener list, and the state queries of the managers, the keyboard and the globals.
#include <gtest/gtest.h>

#include "game/globalattrsmanager.h"
#include "game/messages/q2dgamefeature/hintclicked.h"
#include "game/messages/q2dgamefeature/hotspotfeeded.h"
#include "game/messages/q2dgamefeature/itemfound.h"
#include "game/messages/q2dgamefeature/levelstarted.h"
#include "game/messages/q2dgamefeature/levelstartedatonce.h"
#include "game/messages/q2dgamefeature/minigamefinished.h"
#include "game/messages/q2dgamefeature/minigamestarted.h"
#include "game/messages/q2dgamefeature/skipclicked.h"
#include "game/messages/q2dgamefeature/starteffect.h"
#include "game/messages/q2dgamefeature/wrongitemplaced.h"
#include "game/messages/q2dinputfeature/mousein.h"
#include "game/messages/q2dinputfeature/mouseout.h"
#include "game/messages/q2dinputfeature/stopdrag.h"
#include "tests/script/scriptworld.h"
#include "tests/support/consoleenvironment.h"

namespace {

using namespace ScriptTest;

// Each test runs on level "A", started with an empty script and a one-row _Globals table where
// Tutorial is 1. Every condition made through Active is deactivated again in TearDown.
class ConditionsTest : public ScriptWorldTest {
protected:
    void SetUp() override {
        ScriptWorldTest::SetUp();
        Start("", "CREATE TABLE _Globals (Tutorial INTEGER); INSERT INTO _Globals VALUES (1);", "A", true);
    }
    /// Built from its line and activated, as its trigger does.
    RefPtr<Conditions::Condition> Active(const std::string& line) {
        RefPtr<Conditions::Condition> condition = Conditions::Condition::CreateFromArgs(line.c_str());
        // Activation attaches an event condition to its source. The SkipClicked test shows that a
        // message sent before activation is never heard.
        condition->OnActivate();
        // Kept for TearDown. onA1 in the first test is deactivated in the test body and again
        // here.
        active_.push_back(condition);
        return condition;
    }
    void TearDown() override {
        // Runs before the base teardown, so the conditions detach while the entities and managers
        // they listen on still exist.
        for (auto& condition : active_) condition->OnDeactivate();
        active_.clear();
        ScriptWorldTest::TearDown();
    }
    // inInterface marks a click on the interface inventory rather than one in the scene; IsClicked
    // ininventory=true waits for that kind.
    static RefPtr<Q2DInputFeature::Clicked> Click(const std::string& guid, bool inInterface = false) {
        RefPtr<Q2DInputFeature::Clicked> click = Q2DInputFeature::Clicked::Create();
        click->guid = Guid::FromString(guid.c_str());
        click->inInterface = inInterface;
        return click;
    }
    // Goes through the entity's own dispatcher, so both the conditions on it and the entity's
    // properties see the message.
    void ToEntity(int n, const RefPtr<Messaging::Message>& msg) { Entity(n)->GetDispatcher()->HandleMessage(msg); }
    // The route that inventory clicks and drops take in these tests.
    void ToWidgets(const RefPtr<Messaging::Message>& msg) { services->widgets->HandleMessage(msg); }

    std::vector<RefPtr<Conditions::Condition>> active_;
};

TEST_F(ConditionsTest, IsClickedFollowsEnabledStateAndTakesTheClickOver) {
    // a1 is enabled, a2 disabled.
    RefPtr<Conditions::Condition> onA1 = Active("IsClicked entity=" + E(1));
    RefPtr<Conditions::Condition> onA2 = Active("IsClicked entity=" + E(2));
    // disabled=true is what lets a condition on the disabled a2 hear its click.
    RefPtr<Conditions::Condition> onA2Disabled = Active("IsClicked disabled=true entity=" + E(2));
    RefPtr<Conditions::Condition> onD1 = Active("IsClicked entity=" + E(3));
    // Same entity as onA1, but it waits only for clicks made in the inventory.
    RefPtr<Conditions::Condition> inInventory = Active("IsClicked ininventory=true entity=" + E(1));

    RefPtr<Q2DInputFeature::Clicked> click = Click(E(1));
    ToEntity(1, click.Get());
    // Two clicks arrive before one evaluation. The first Evaluate returns true and the second
    // false, so the flag is consumed rather than counted.
    ToEntity(1, Click(E(1)).Get());  // two clicks satisfy one evaluation
    EXPECT_TRUE(click->Handled());
    EXPECT_EQ(LogOf("a1"), (std::vector<std::string>{"a1: Clicked", "a1: Clicked"}));  // the properties still hear it
    EXPECT_TRUE(onA1->Evaluate());
    EXPECT_FALSE(onA1->Evaluate());

    RefPtr<Q2DInputFeature::Clicked> disabledClick = Click(E(2));
    ToEntity(2, disabledClick.Get());
    EXPECT_TRUE(disabledClick->Handled());
    // The click on disabled a2 is still marked handled, yet only the disabled=true condition
    // holds.
    EXPECT_FALSE(onA2->Evaluate());
    EXPECT_TRUE(onA2Disabled->Evaluate());

    // A click on the item in the interface inventory comes through the widget manager.
    RefPtr<Q2DInputFeature::Clicked> itemClick = Click(E(1), true);
    ToWidgets(itemClick.Get());
    EXPECT_TRUE(inInventory->Evaluate());
    // Unlike a scene click, the inventory click is left unhandled.
    EXPECT_FALSE(itemClick->Handled());
    EXPECT_FALSE(onA1->Evaluate());  // a click in the inventory is not one in the scene
    // Sent to entity 3's dispatcher but carrying entity 1's guid, so onD1 ignores it: the guid in
    // the message has to name the condition's entity.
    ToEntity(3, Click(E(1)).Get());  // a click naming another entity
    EXPECT_FALSE(onD1->Evaluate());

    // After deactivation nothing is heard.
    onA1->OnDeactivate();
    // onA1 was deactivated just above, so this click no longer reaches it.
    ToEntity(1, Click(E(1)).Get());
    EXPECT_FALSE(onA1->Evaluate());
}

TEST_F(ConditionsTest, PointerConditionsFilterByEntity) {
    RefPtr<Conditions::Condition> in = Active("MouseIn entity=" + E(1));
    RefPtr<Conditions::Condition> inDisabled = Active("MouseIn entity=" + E(2));
    RefPtr<Conditions::Condition> out = Active("MouseOut entity=" + E(1));
    RefPtr<Conditions::Condition> drag = Active("StopDrag entity=" + E(1));
    RefPtr<Q2DInputFeature::MouseIn> enter = Q2DInputFeature::MouseIn::Create();
    enter->guid = Guid::FromString(E(1).c_str());
    ToEntity(1, enter.Get());
    EXPECT_TRUE(in->Evaluate());
    RefPtr<Q2DInputFeature::MouseIn> enterDisabled = Q2DInputFeature::MouseIn::Create();
    enterDisabled->guid = Guid::FromString(E(2).c_str());
    ToEntity(2, enterDisabled.Get());
    // Entity 2 is disabled, and a plain MouseIn on it does not hold.
    EXPECT_FALSE(inDisabled->Evaluate());
    // MouseOut is sent with no guid set and still satisfies out.
    ToEntity(1, RefPtr<Messaging::Message>(Q2DInputFeature::MouseOut::Create()));
    EXPECT_TRUE(out->Evaluate());
    RefPtr<Q2DInputFeature::StopDrag> nilDrop = Q2DInputFeature::StopDrag::Create();
    // A StopDrag without a guid, sent to the entity, does not satisfy drag. The one below,
    // carrying the guid and coming through the widget manager, does.
    ToEntity(1, nilDrop.Get());
    EXPECT_FALSE(drag->Evaluate());
    RefPtr<Q2DInputFeature::StopDrag> drop = Q2DInputFeature::StopDrag::Create();
    drop->guid = Guid::FromString(E(1).c_str());
    ToWidgets(drop.Get());
    EXPECT_TRUE(drag->Evaluate());
}

TEST_F(ConditionsTest, KeyPressedAsksTheKeyboardAndDNeedsTheCheats) {
    RefPtr<Conditions::Condition> any = Active("KeyPressed key=AnyKey");
    RefPtr<Conditions::Condition> space = Active("KeyPressed key=Space");
    RefPtr<Conditions::Condition> d = Active("KeyPressed key=D");
    RefPtr<Conditions::Condition> unknown = Active("KeyPressed key=NoSuchKey");
    // Before any release nothing holds: a key counts once it is released in the current frame.
    EXPECT_FALSE(any->Evaluate());
    ReleaseKey(Input::Key::Space);
    ReleaseKey(Input::Key::D);
    EXPECT_TRUE(any->Evaluate());
    EXPECT_TRUE(space->Evaluate());
    // Releasing D is not enough; D holds only once interface->cheats is set.
    EXPECT_FALSE(d->Evaluate());
    // A key name the keyboard does not know never holds.
    EXPECT_FALSE(unknown->Evaluate());
    interface->cheats = true;
    EXPECT_TRUE(d->Evaluate());
    Frame();  // the release belonged to the last frame
    EXPECT_FALSE(any->Evaluate());
    EXPECT_FALSE(space->Evaluate());
}

TEST_F(ConditionsTest, InventoryAndHotspotConditions) {
    RefPtr<Conditions::Condition> found = Active("ItemFound itemguid=" + G(7) + " entity=" + E(1));
    RefPtr<Q2DGameFeature::ItemFound> other = Q2DGameFeature::ItemFound::Create();
    other->itemGuid = Guid::FromString(G(8).c_str());
    // ItemFound matches on itemGuid, so an item under G(8) leaves the G(7) condition false.
    inventory->HandleMessage(other.Get());
    EXPECT_FALSE(found->Evaluate());
    RefPtr<Q2DGameFeature::ItemFound> key = Q2DGameFeature::ItemFound::Create();
    key->itemGuid = Guid::FromString(G(7).c_str());
    inventory->HandleMessage(key.Get());
    EXPECT_TRUE(found->Evaluate());
    // Heard, but not taken over.
    EXPECT_FALSE(key->Handled());

    RefPtr<Conditions::Condition> held = Active("ConditionItemInInventory itemguid=" + G(7));
    EXPECT_FALSE(held->Evaluate());
    inventory->items.insert(G(7));
    EXPECT_TRUE(held->Evaluate());
    // A state query, not an event: it keeps holding on every evaluation while G(7) stays in the
    // inventory.
    EXPECT_TRUE(held->Evaluate());

    RefPtr<Conditions::Condition> feeded = Active("ConditionHotSpotFeeded entity=" + E(4));
    EXPECT_FALSE(feeded->Evaluate());
    // Reads the HotSpotFeeded attribute of entity 4 at each evaluation.
    Entity(4)->SetBool(Attr::HotSpotFeeded, true);
    EXPECT_TRUE(feeded->Evaluate());
}

TEST_F(ConditionsTest, HotspotEventsTakeThePlacementOverAndPlayTheirSound) {
    // Names the sound played for a wrong placement; the right-placement effect uses
    // "placed_right".
    config->values["sounds/wrong_placed"] = "buzz";
    // Needs both G(1) and G(2) among the fed items.
    RefPtr<Conditions::Condition> both = Active("IsHotSpotFeeded items=" + G(1) + "|" + G(2) + " entity=" + E(4));
    RefPtr<Conditions::Condition> quiet = Active("IsHotSpotFeeded usedefaulteffects=false entity=" + E(4));
    // G(3) is listed twice, and each listing plays the sound once.
    RefPtr<Conditions::Condition> wrong = Active("HotSpotWrongPlaced item=" + G(3) + "|" + G(3) + " entity=" + E(4));
    // Builds a HotSpotFeeded listing the given items and delivers it to entity 4.
    auto fed = [&](std::initializer_list<int> items, bool isNew) {
        RefPtr<Q2DGameFeature::HotSpotFeeded> msg = Q2DGameFeature::HotSpotFeeded::Create();
        for (int item : items) msg->fedItems.Append(Guid::FromString(G(item).c_str()));
        msg->isNew = isNew;
        ToEntity(4, msg.Get());
        return msg;
    };
    RefPtr<Q2DGameFeature::HotSpotFeeded> first = fed({1}, true);
    EXPECT_TRUE(first->Handled());  // the quiet condition takes it over
    // Only item 1 is fed so far, and no sound has played.
    EXPECT_TRUE(LogOf("sound").empty());
    fed({2, 1}, true);
    fed({2}, true);  // a later message without item 1 clears the unread flag
    EXPECT_FALSE(both->Evaluate());
    fed({1, 2}, false);  // restored at load: fires without a sound
    EXPECT_TRUE(both->Evaluate());
    // The single effect comes from the isNew {2, 1} message. The restored {1, 2} message set both
    // again without adding one.
    EXPECT_EQ(LogOf("sound"), (std::vector<std::string>{"sound: StartEffect"}));
    EXPECT_STREQ(static_cast<Q2DGameFeature::StartEffect*>(Received().back().Get())->name.AsCharPtr(), "placed_right");
    // With no items listed, quiet was satisfied by the feeds and played nothing itself.
    EXPECT_TRUE(quiet->Evaluate());

    RefPtr<Q2DGameFeature::WrongItemPlaced> misplaced = Q2DGameFeature::WrongItemPlaced::Create();
    misplaced->itemGuid = Guid::FromString(G(3).c_str());
    ToEntity(4, misplaced.Get());
    EXPECT_TRUE(misplaced->Handled());
    EXPECT_TRUE(wrong->Evaluate());
    // One placed_right plus two plays of "buzz" give three.
    EXPECT_EQ(LogOf("sound").size(), 3u);  // listed twice: played twice, by its configured name
    EXPECT_STREQ(static_cast<Q2DGameFeature::StartEffect*>(Received().back().Get())->name.AsCharPtr(), "buzz");

    // A condition naming an entity that is not in the level aborts at creation, and the message
    // quotes the script line.
    EXPECT_DEATH(Conditions::Condition::CreateFromArgs(("IsHotSpotFeeded entity=" + E(77)).c_str()),
                 "GetEntityByAttr failed, no entity found \\(attr: Guid=" + E(77) + "\\)!.*line 'IsHotSpotFeeded");
}

TEST_F(ConditionsTest, LevelTriggerAndMiniGameConditions) {
    RefPtr<Conditions::Condition> started = Active("LevelStarted levelname=A");
    RefPtr<Conditions::Condition> firstTime = Active("LevelStartedAtOnce levelname=A");
    // Level names are matched case-sensitively, so "a" does not match level A.
    RefPtr<Conditions::Condition> wrongCase = Active("LevelStarted levelname=a");
    RefPtr<Q2DGameFeature::LevelStartedAtOnce> once = Q2DGameFeature::LevelStartedAtOnce::Create();
    once->name = "A";
    levels->HandleMessage(once.Get());
    RefPtr<Q2DGameFeature::LevelStarted> entry = Q2DGameFeature::LevelStarted::Create();
    entry->name = "A";
    levels->HandleMessage(entry.Get());
    EXPECT_TRUE(started->Evaluate());
    EXPECT_TRUE(firstTime->Evaluate());
    EXPECT_FALSE(wrongCase->Evaluate());

    RefPtr<Conditions::Condition> gameStarted = Active("MiniGameStarted gamename=lock");
    RefPtr<Conditions::Condition> gameFinished = Active("MiniGameFinished gamename=lock");
    RefPtr<Q2DGameFeature::MiniGameStarted> start = Q2DGameFeature::MiniGameStarted::Create();
    start->name = "lock";
    miniGames->HandleMessage(start.Get());
    // MiniGameStarted takes the message over.
    EXPECT_TRUE(start->Handled());
    EXPECT_TRUE(gameStarted->Evaluate());
    RefPtr<Q2DGameFeature::MiniGameFinished> finish = Q2DGameFeature::MiniGameFinished::Create();
    finish->name = "Lock";
    // "Lock" differs in case from "lock", so the message is neither handled nor counted.
    miniGames->HandleMessage(finish.Get());
    EXPECT_FALSE(finish->Handled());
    EXPECT_FALSE(gameFinished->Evaluate());
    gameFinished->OnDeactivate();
    finish->name = "lock";
    // Now the name matches, but the condition was deactivated above and hears nothing.
    miniGames->HandleMessage(finish.Get());
    EXPECT_FALSE(gameFinished->Evaluate());

    RefPtr<Conditions::Condition> running = Active("ConditionMiniGameStarted minigame=lock");
    RefPtr<Conditions::Condition> done = Active("ConditionMiniGameFinished minigame=lock");
    EXPECT_FALSE(running->Evaluate());
    // ConditionMiniGameStarted holds for state 1, and ConditionMiniGameFinished holds for state 2.
    miniGames->states["lock"] = 1;
    EXPECT_TRUE(running->Evaluate());
    EXPECT_FALSE(done->Evaluate());
    miniGames->states["lock"] = 2;
    EXPECT_TRUE(done->Evaluate());

    RefPtr<Conditions::Condition> completed = Active("TriggerCompleted triggerguid=" + G(1));
    // No trigger with that guid exists, so the query is false.
    EXPECT_FALSE(completed->Evaluate());  // no such trigger
}

TEST_F(ConditionsTest, ButtonConditionsListenOnlyWhileActive) {
    // Built without Active, so it is neither activated now nor deactivated by TearDown.
    RefPtr<Conditions::Condition> skip = Conditions::Condition::CreateFromArgs("SkipClicked");
    // Sent before activation and lost.
    miniGames->Tell(RefPtr<Messaging::Message>(Q2DGameFeature::SkipClicked::Create()));
    skip->OnActivate();
    EXPECT_FALSE(skip->Evaluate());
    miniGames->Tell(RefPtr<Messaging::Message>(Q2DGameFeature::SkipClicked::Create()));
    miniGames->Tell(RefPtr<Messaging::Message>(Q2DGameFeature::SkipClicked::Create()));
    EXPECT_TRUE(skip->Evaluate());
    // Two clicks gave one true evaluation; the next is false.
    EXPECT_FALSE(skip->Evaluate());
    skip->OnDeactivate();
    // Deactivation takes it off the mini-games listener list, which then holds nothing.
    EXPECT_TRUE(miniGames->listeners.empty());

    RefPtr<Conditions::Condition> hint = Active("HintClicked");
    RefPtr<Q2DGameFeature::HintClicked> click = Q2DGameFeature::HintClicked::Create();
    miniGames->Tell(click.Get());
    EXPECT_FALSE(click->Handled());  // only an evaluation consumes the click
    EXPECT_TRUE(hint->Evaluate());
    EXPECT_TRUE(click->Handled());
}

TEST_F(ConditionsTest, StateQueriesOfLevelsGlobalsAndTexts) {
    RefPtr<Conditions::Condition> idle = Active("Idle");
    RefPtr<Conditions::Condition> noClick = Active("DontClick");
    RefPtr<Conditions::Condition> empty = Active("EmptyClick");
    // All three flags are set at once.
    levels->idle = levels->dontClick = levels->emptyClick = true;
    EXPECT_TRUE(idle->Evaluate() && noClick->Evaluate() && empty->Evaluate());
    // Each evaluation clears its level-manager flag, so a second round finds all three false.
    EXPECT_FALSE(idle->Evaluate() || noClick->Evaluate() || empty->Evaluate());

    // Holds because of the Tutorial=1 row in _Globals.
    EXPECT_TRUE(Active("UseTutorial")->Evaluate());
    RefPtr<Conditions::Condition> easy = Active("EasyMode");
    RefPtr<Conditions::Condition> expert = Active("ExpertMode");
    EXPECT_FALSE(easy->Evaluate());
    EXPECT_TRUE(expert->Evaluate());  // no recorded mode counts as expert
    struct Case {
        const char* mode;
        bool easy;
        bool expert;
    };
    const Case cases[] = {{"EasyMode", true, false}, {"HardMode", false, true}, {"Normal", false, false}};
    for (const Case& c : cases) {
        // Written to the global attributes and read at each evaluation. "HardMode" counts as
        // expert, and "Normal" counts as neither.
        GlobalAttrsManager::Instance()->SetString(Attr::GameMode, c.mode);
        EXPECT_EQ(easy->Evaluate(), c.easy) << c.mode;
        EXPECT_EQ(expert->Evaluate(), c.expert) << c.mode;
    }

    // With no locale argument, IsLocalisation holds while the texts have a locale. locale=en does
    // not match the current one.
    EXPECT_TRUE(Active("IsLocalisation")->Evaluate());
    EXPECT_FALSE(Active("IsLocalisation locale=en")->Evaluate());
    // An empty locale makes the plain query false as well.
    texts->locale = "";
    EXPECT_FALSE(Active("IsLocalisation")->Evaluate());
    // Across the three IsLocalisation conditions, FakeTexts logs exactly one LoadLocalisation.
    EXPECT_EQ(LogOf("FakeTexts"), (std::vector<std::string>{"FakeTexts: LoadLocalisation"}));
}

}  // namespace
