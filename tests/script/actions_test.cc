// The concrete actions on a loaded level: what they send to their entity (a1 and a2 carry
// the scene's graphics property, d1 its input property, the hotspot h1 only a recorder),
// what they hand to their partners when those are present, that they do nothing when a
// partner is absent, and how the waiting ones hold their sequence.
#include <gtest/gtest.h>

#include "game/messages/q2dgamefeature/giveitem.h"
#include "game/messages/q2dgamefeature/setcursor.h"
#include "game/messages/q2dgamefeature/pausesound.h"
#include "game/messages/q2dgraphicsfeature/blend.h"
#include "game/messages/q2dgraphicsfeature/rotate.h"
#include "coreui/render/messages/effectfinished.h"
#include "scene2d/scenerenderer.h"
#include "script/actions/sequenceaction.h"
#include "tests/script/scriptworld.h"
#include "tests/support/consoleenvironment.h"

namespace {

using namespace ScriptTest;

class ActionsTest : public ScriptWorldTest {
protected:
    // Builds an action from a script line: the action's name first, then its key=value arguments.
    RefPtr<Actions::Action> Make(const std::string& line) { return Actions::Action::CreateFromArgs(line.c_str()); }
    /// Runs the action once.
    bool Run(const std::string& line) { return Make(line)->Execute(); }
    /// Executes the action frame by frame (game time `step`) until it is done; the number
    /// of calls it took.
    int RunToEnd(const RefPtr<Actions::Action>& action, double step = 0.1, int limit = 100) {
        // Counts the Execute calls, the last included. The loop ends when Execute returns false,
        // meaning the action is done, or when the limit is reached. Game time moves on only after
        // a call that returned true. For example, Wait time=1.5 with a 0.5 step ends on its fourth
        // call, at times 0, 0.5, 1.0 and 1.5.
        int calls = 0;
        while (calls < limit) {
            calls++;
            if (!action->Execute()) break;
            // Each time update gets a fresh frame id.
            GameTimeSource::Instance()->UpdateTime(step, ++frameId_);
        }
        return calls;
    }
    template <class T>
    T* Last() const {
        // Walks Received() from the newest message back to the oldest and returns the first one
        // whose RTTI is T, or nullptr if there is none. Counting with i-- > 0 reaches index 0
        // without wrapping the unsigned index, and an empty list gives no pass. Callers
        // dereference the result directly, so a matching message must have been received.
        for (size_t i = Received().size(); i-- > 0;) {
            if (Received()[i]->IsA(T::RTTI)) return static_cast<T*>(Received()[i].Get());
        }
        return nullptr;
    }
};

TEST_F(ActionsTest, VisibilityAndEnableActionsReachTheirEntity) {
    Start("", "");
    const std::string d1 = " entity=" + E(3);
    Run("SetHidden faded=true" + d1);
    Run("SetVisible" + d1);
    Run("SetVisible entity=" + E(4));  // a hotspot gets the action itself
    Run("SetEnable state=true" + d1);
    // Finishing a SetEnable that has no state sends the entity an "off", the last entry expected
    // below.
    Make("SetEnable" + d1)->Finish();
    Run("SetHidden entity=" + E(5));  // an entity of another level: unbound, nothing
    // Without an entity argument nothing is logged.
    Run("SetVisible");
    EXPECT_EQ(Log(), (std::vector<std::string>{"d1: SetVisibilityMsg hide faded", "d1: SetVisibilityMsg show",
                                               "h1: Actions::SetVisible", "d1: Actions::SetEnable on",
                                               "d1: Actions::SetEnable off"}));
    // The scene's input property reads the action's flag.
    EXPECT_FALSE(Entity(3)->GetBool(Attr::Q2DEnabled));
    Run("SetEnable state=true" + d1);
    EXPECT_TRUE(Entity(3)->GetBool(Attr::Q2DEnabled));
}

TEST_F(ActionsTest, PositionAndTweenActionsWaitForTheGraphicsPropertyWhenAsked) {
    Start("", "");
    const std::string a1 = " entity=" + E(1);
    struct Case {
        std::string line;
        bool waits;
    };
    // The waits column is the Execute result expected while the graphics property's animation is
    // still running.
    const Case cases[] = {
        {"SetPosition startx=1 starty=2 endx=30 endy=40 time=2" + a1, true},
        {"SetPosition sequence=false" + a1, false},
        {"Rotate angle=90 time=1" + a1, false},
        {"Rotate angle=90 time=1 sequence=true" + a1, true},
        {"Blend tovalue=0 time=1 sequence=true" + a1, true},
        {"Blend tovalue=0 time=1" + a1, false},
        {"Move" + a1, true},
        {"StopAnimation stopblend=true" + a1, true},
    };
    for (const Case& c : cases) {
        RefPtr<Actions::Action> action = Make(c.line);
        EXPECT_EQ(action->Execute(), c.waits) << c.line;
        // A second call before the animation ends gives the same answer and does not end the wait.
        EXPECT_EQ(action->Execute(), c.waits) << c.line;
        // The size is taken before the animations end, so the check below proves that the later
        // run sent something new.
        const size_t sent = Log().size();
        // Once the animations of entity 1 have ended, every case reports done.
        FinishAnimations(1);
        EXPECT_FALSE(action->Execute()) << c.line;
        // A later run sends a new request.
        action->Execute();
        EXPECT_GT(Log().size(), sent) << c.line;
        FinishAnimations(1);
    }
    // The move ran on the graphics property and stored its end (a2 never turned).
    Run("SetPosition startx=1 starty=2 endx=30 endy=40 time=0.5 entity=" + E(2));
    FinishAnimations(2);
    EXPECT_EQ(Entity(2)->GetMatrix44(Attr::Transform).get_position().x(), 30.0f);
    EXPECT_EQ(Entity(2)->GetMatrix44(Attr::Transform).get_position().y(), 40.0f);
    // Fields of the requests.
    Run("Blend tovalue=20 fromvalue=80 time=3" + a1);
    // Without usefromvalue the given fromvalue is ignored and -1 goes out.
    EXPECT_FLOAT_EQ(Last<Q2DGraphicsFeature::Blend>()->fromValue, -1.0f);
    Run("Blend tovalue=20 fromvalue=80 usefromvalue=true time=3" + a1);
    EXPECT_FLOAT_EQ(Last<Q2DGraphicsFeature::Blend>()->fromValue, 80.0f);
    Run("Rotate angle=45 pivotX=7" + a1);
    // Without usemypivot, pivotX is not used.
    EXPECT_FLOAT_EQ(Last<Q2DGraphicsFeature::Rotate>()->pivot.x(), 0.0f);
    Run("Rotate angle=45 pivotX=7 pivotY=9 usemypivot=yes" + a1);
    EXPECT_FLOAT_EQ(Last<Q2DGraphicsFeature::Rotate>()->pivot.y(), 9.0f);
    EXPECT_TRUE(Last<Q2DGraphicsFeature::Rotate>()->relative);
    EXPECT_TRUE(Last<Q2DGraphicsFeature::Rotate>()->usePivot);

    // Without a graphics property: set-position hands the entity the action too and ends.
    Log().clear();
    // Entity 3 has no graphics property, so the action ends on its first call and logs both the
    // position message and the action itself.
    EXPECT_FALSE(Run("SetPosition endx=5 entity=" + E(3)));
    EXPECT_EQ(Log(), (std::vector<std::string>{"d1: SetPosition", "d1: Actions::SetPosition"}));
    EXPECT_FALSE(Run("Move entity=" + E(3)));
}

TEST_F(ActionsTest, EntityActionsClickPrioritiseAndDelete) {
    Start("", "");
    Run("ClickItem entity=" + E(1));
    ASSERT_EQ(Log(), (std::vector<std::string>{"a1: Clicked"}));
    // The click names entity 1 by its Guid, as a click in the scene rather than in the interface.
    EXPECT_EQ(Last<Q2DInputFeature::Clicked>()->guid, Guid::FromString(E(1).c_str()));
    EXPECT_FALSE(Last<Q2DInputFeature::Clicked>()->inInterface);

    Run("SetRenderPriority transform=7 entity=" + E(1));  // through the graphics property
    EXPECT_EQ(Log().back(), "a1: SetRenderPriority");
    // The priority goes into element (3, 2) of the matrix, both in the entity's Transform and in
    // the scene entity's transform.
    EXPECT_FLOAT_EQ(Entity(1)->GetMatrix44(Attr::Transform)(3, 2), 7.0f);
    EXPECT_FLOAT_EQ(Graphics(1)->GetQ2DEntity()->GetTransform()(3, 2), 7.0f);
    Run("SetRenderPriority transform=9 entity=" + E(3));  // written into Transform
    EXPECT_FLOAT_EQ(Entity(3)->GetMatrix44(Attr::Transform)(3, 2), 9.0f);
    // Only (3, 2) is written; (3, 0) stays 0.
    EXPECT_FLOAT_EQ(Entity(3)->GetMatrix44(Attr::Transform)(3, 0), 0.0f);

    Run("SetMovableState state=true movableguid=" + E(3));
    // An unknown movable guid sends nothing, so the last log entry is still the one from entity 3.
    Run("SetMovableState movableguid=" + E(77));
    EXPECT_EQ(Log().back(), "d1: SetMovableState");

    RefPtr<Actions::Action> remove = Make("DeleteEntity entity=" + E(2));
    remove->Execute();
    // Entity 2 is gone from the level at once. A second Execute on the same action is still
    // allowed.
    EXPECT_FALSE(Entity(2));
    remove->Execute();
    Stop();
    // After Stop, the instance table lists only a1 and b1, so a2 was also removed from the
    // database.
    EXPECT_EQ(Sql("SELECT Id FROM _Instance_Item ORDER BY Id;"), "a1\nb1");
}

TEST_F(ActionsTest, PartnerActionsSendWhatTheirPartnersExpect) {
    Start("", "", "A", true);
    // The texture list of level B, separated by semicolons. Preloading skips the empty entry, and
    // unloading also leaves out picto_c, as the expected logs show.
    levels->textures["B"] = "a;b;;picto_c";
    inventory->items.insert(G(1));
    struct Case {
        std::string line;
        std::vector<std::string> log;
        // Whether the scene input manager is muted after the line: 1 muted, 0 not, -1 not checked.
        int muted = -1;  // the scene input manager's state after the line; -1 not checked
    };
    const std::vector<Case> cases = {
        {"GiveItem settomouse=true entity=" + G(1), {"FakeInventory: GiveItem"}},
        {"ReturnItem entity=" + G(1), {"FakeInventory: ReturnItem"}},
        {"ReleaseItemFromInventory guid=" + G(1) + " entity=" + E(1), {"FakeInventory: RemoveItem " + G(1)}},
        {"CloseWindow", {"FakeMessages: CloseCurrentMessage"}},
        {"CloseTutorMessage", {"FakeMessages: CloseTutor"}},
        {"SetInterface", {"FakeInterface: SetInterface"}},
        {"SetInterface inventory=NotSet", {"FakeInterface: SetInterface"}},
        {"SetInterface visible=false inventory=Quest", {"FakeInterface: SetInterface", "FakeInterface: SetInventory"}},
        {"SetSkip", {"FakeInterface: SetSkip"}},
        {"SetTask", {"FakeInterface: SetTask"}},
        {"SetHint visible=no", {"FakeInterface: SetHint"}},
        {"SetMenu", {"FakeInterface: SetMenu"}},
        {"SetEscape enabled=true", {"FakeInterface: SetEscape"}},
        {"ShowSurveyWindow", {"FakeInterface: SetSurveyWindow"}},
        {"AddGrimoirePage id=" + G(9) + " entity=" + E(1), {"FakeInterface: AddGrimoirePage"}},
        {"QuarvelWorldStartTest", {"FakeInterface: StartTest"}},
        {"InputMute state=true global=true", {"FakeServices: widget input off"}, 1},
        {"InputMute state=false global=true", {"FakeServices: widget input on"}, 0},
        {"InputMute state=true", {"FakeMiniGames: InputMute"}, 0},
        {"SetCursor enabled=false", {"cursor: SetCursor"}, 1},
        {"SetCursor type=hand offsety=4", {"cursor: SetCursor"}, 0},
        {"StartMiniGame gamename=lock entity=" + E(1), {"FakeMiniGames: Start lock"}},
        {"FinishMiniGame gamename=lock", {"FakeMiniGames: Finish lock"}},
        {"PreLoadScreen target=B",
         {"FakeServices: preload levels/B/a", "FakeServices: preload levels/B/b", "FakeServices: preload levels/B/picto_c"}},
        {"UnLoadScreen target=B", {"FakeServices: unload levels/B/a", "FakeServices: unload levels/B/b"}},
        {"PreLoadScreen target=Z", {"FakeServices: preload levels/Z/no textures"}},
        {"StartMusic sound=theme", {"sound: StartMusic"}},
        {"StartEffect sound=click", {"sound: StartEffect"}},
        {"StartAmbient sound=rain", {"sound: StartAmbient"}},
        {"StopMusic now=yes", {"sound: StopMusic"}},
        {"StopAmbient", {"sound: StopAmbient"}},
        {"StopEffect", {"sound: StopEffect"}},
        {"FadeMusic louder=true percent=50", {"sound: FadeMusic"}},
        {"FadeAmbient", {"sound: FadeAmbient"}},
        {"PauseSound", {"sound: PauseSound"}},
        {"PauseVideo video=" + E(1) + " entity=" + E(3), {"a1: PauseVideo"}},
        {"StartCharacterVideo video=talk character=" + E(1), {"a1: SetVideo"}},
    };
    for (const Case& c : cases) {
        Log().clear();
        // Each partner action hands its request over and ends on the first call.
        EXPECT_FALSE(Run(c.line)) << c.line;
        EXPECT_EQ(Log(), c.log) << c.line;
        if (c.muted != -1) {
            EXPECT_EQ(input->IsMuted(), c.muted == 1) << c.line;
        }
    }
    // A few fields.
    Run("GiveItem settomouse=true entity=" + G(1));
    EXPECT_TRUE(Last<Q2DGameFeature::GiveItem>()->toCursor);
    Run("GiveItem");
    // GiveItem without an entity sends an invalid Guid and does not go to the cursor.
    EXPECT_FALSE(Last<Q2DGameFeature::GiveItem>()->itemGuid.IsValid());
    EXPECT_FALSE(Last<Q2DGameFeature::GiveItem>()->toCursor);
    Run("SetCursor type=hand offsety=4");
    // An offset that is not given goes out as 0.
    EXPECT_EQ(Last<Q2DGameFeature::SetCursor>()->offsetX, 0);
    EXPECT_EQ(Last<Q2DGameFeature::SetCursor>()->offsetY, 4);
    Run("PauseSound type=music continue=true");
    EXPECT_TRUE(Last<Q2DGameFeature::PauseSound>()->resume);
    EXPECT_STREQ(Last<Q2DGameFeature::PauseSound>()->category.AsCharPtr(), "music");
    Run("PauseSound");
    // Without a type, PauseSound uses the "effect" category.
    EXPECT_STREQ(Last<Q2DGameFeature::PauseSound>()->category.AsCharPtr(), "effect");

    Run("SwitchScreen target=B");
    // SwitchScreen does not switch on the spot. It records the target level with the base unit.
    EXPECT_STREQ(baseUnit_->GetLevelToSwitch().AsCharPtr(), "B");
}

TEST_F(ActionsTest, PartnerActionsDoNothingWhenTheirPartnerIsAbsent) {
    // Started without partners, so each action below finds nobody to send to.
    Start("", "");
    const char* const lines[] = {"GiveItem", "ReturnItem", "ReleaseItemFromInventory", "CloseWindow", "CloseTutorMessage",
                                 "SetInterface inventory=Quest", "SetSkip", "SetTask", "SetHint", "SetMenu", "SetEscape",
                                 "ShowSurveyWindow", "AddGrimoirePage", "QuarvelWorldStartTest", "InputMute global=true",
                                 "InputMute", "SetCursor", "StartMiniGame", "FinishMiniGame", "PreLoadScreen target=B",
                                 "UnLoadScreen target=B", "StartMusic", "StopEffect", "FadeMusic", "PauseSound",
                                 "ForseTrigger", "StopTrigger", "PauseVideo"};
    for (const char* line : lines) {
        RefPtr<Actions::Action> action = Make(line);
        EXPECT_FALSE(action->Execute()) << line;
        // Finish is also called on every absent-partner action and must not log anything.
        action->Finish();
    }
    EXPECT_TRUE(Log().empty());
    // An effect that no renderer answers never ends.
    EXPECT_EQ(RunToEnd(Make("ShowEffect type=PageLeaf"), 0.1, 5), 5);
    // A message window that cannot open ends the wait in the next frame.
    EXPECT_EQ(RunToEnd(Make("ShowMessage id=" + G(1))), 2);
}

TEST_F(ActionsTest, ShowMessageWaitsForItsWindowToClose) {
    Start("", "", "A", true);
    RefPtr<Actions::Action> show = Make("ShowMessage id=" + G(1) + " x=10 tail=bye");
    // The message stays open, so Execute keeps returning true until some other action closes it.
    EXPECT_TRUE(show->Execute());
    // With x alone, the position goes out as (-1, -1). The category is "default" when none is
    // given.
    EXPECT_EQ(Log().back(), "FakeMessages: ShowMessageAt " + G(1) + " (-1, -1) 'bye' 'category=default'");
    EXPECT_TRUE(show->Execute());
    EXPECT_TRUE(show->Execute());
    Run("CloseWindow");  // another trigger closes it
    EXPECT_FALSE(show->Execute());
    // Run again, it opens its window again; a refused window ends the wait one frame later.
    EXPECT_TRUE(show->Execute());
    EXPECT_EQ(LogOf("FakeMessages: ShowMessageAt").size(), 2u);
    // The fake now reports no open window (-1), and that ends the wait.
    messages->current = -1;
    EXPECT_FALSE(show->Execute());
    messages->refuse = true;
    // A refused window still sends the request and ends on the next call.
    EXPECT_EQ(RunToEnd(Make("ShowMessage x=5 y=6 category=")), 2);
    // With no id, the null Guid's text goes out, and an empty category= stays empty.
    EXPECT_EQ(Log().back(), std::string("FakeMessages: ShowMessageAt ") + Guid().AsString().AsCharPtr() + " (5, 6) '' 'category='");
    RunToEnd(Make("ShowMessage category=hint"));
    EXPECT_NE(Log().back().find("'category=hint'"), std::string::npos);
}

// Takes the effect records and the finish queries the scene hands the renderer.
class EffectRenderer : public Q2D::SceneRenderer {
public:
    // Records the effect class and the draw layer it was given, for example "PageLeaf at 2000000".
    void AddEffectRecord(int32_t, int32_t layer, const float4[4], const String& effectClass) override {
        effects.push_back(std::string(effectClass.AsCharPtr()) + " at " + std::to_string(layer));
    }
    // Keeps the finish query so that the test can answer it by hand.
    void PostFinishQuery(const RefPtr<Messaging::Message>& query) override { queries.push_back(query); }
    std::vector<std::string> effects;
    std::vector<RefPtr<Messaging::Message>> queries;
};

TEST_F(ActionsTest, ShowEffectWaitsForItsEffectAndStartsANewOneWhenRunAgain) {
    Start("", "");
    EffectRenderer renderer;
    // The renderer lives on the stack, so it is unset again at the end of the test.
    Q2D::SceneRenderer::Set(&renderer);
    RefPtr<Actions::Action> effect = Make("ShowEffect type=PageLeaf");
    EXPECT_TRUE(effect->Execute());
    // In the scene frame the effect posts its finish query and then draws its record.
    sceneUnit_->OnEndFrame();  // the scene's frame: the effect asks, then draws
    EXPECT_TRUE(effect->Execute());
    ASSERT_EQ(renderer.queries.size(), 1u);
    EXPECT_EQ(renderer.effects, (std::vector<std::string>{"PageLeaf at 2000000"}));
    sceneUnit_->OnEndFrame();
    EXPECT_TRUE(effect->Execute());  // not answered yet
    // The query is marked as finished and handled. The next scene frame removes the effect, and
    // only after that does Execute report done.
    static_cast<CoreUI::EffectFinished*>(renderer.queries[0].Get())->finished = true;
    renderer.queries[0]->SetHandled();
    sceneUnit_->OnEndFrame();  // the effect leaves the stage
    EXPECT_FALSE(effect->Execute());
    // Run again, it shows a new effect.
    EXPECT_TRUE(effect->Execute());
    sceneUnit_->OnEndFrame();
    // The second run adds a second effect record and a second query.
    EXPECT_EQ(renderer.effects.size(), 2u);
    EXPECT_EQ(renderer.queries.size(), 2u);
    // The action is released before the renderer is unset.
    effect = nullptr;
    Q2D::SceneRenderer::Set(nullptr);
}

TEST_F(ActionsTest, WaitCountsGameTimeAndStandsStillWhileItIsPaused) {
    Start("", "");
    // No time, a time of 0 and the text "soon" all end on the first call.
    EXPECT_EQ(RunToEnd(Make("Wait")), 1);
    EXPECT_EQ(RunToEnd(Make("Wait time=0")), 1);
    EXPECT_EQ(RunToEnd(Make("Wait time=soon")), 1);
    EXPECT_EQ(RunToEnd(Make("Wait time=1.5"), 0.5), 4);  // 0, 0.5, 1.0, 1.5
    RefPtr<Actions::Action> wait = Make("Wait time=1");
    EXPECT_TRUE(wait->Execute());
    GameTimeSource::Instance()->Pause();
    // While game time is paused, the wait gets no closer to its end, however many frames pass.
    EXPECT_EQ(RunToEnd(wait, 0.5, 10), 10);  // still waiting
    GameTimeSource::Instance()->Continue();
    // Once time runs again, the one-second wait ends on its third call here, at 0, 0.5 and 1.0
    // seconds.
    EXPECT_EQ(RunToEnd(wait, 0.5), 3);
}

TEST_F(ActionsTest, ScrollAndWipeRewriteTheModelFrameByFrame) {
    Start("", "");
    const Q2D::Q2DModel* model = Graphics(1)->GetQ2DEntity()->GetModel().Get();
    ASSERT_NE(model, nullptr);
    RefPtr<Actions::Action> scroll = Make("MoveUV time=1 entity=" + E(1));
    GameTimeSource::Instance()->UpdateTime(0.5, ++frameId_);
    // Half of the one-second scroll has passed, so every u coordinate is 0.5 higher: 0 becomes 0.5
    // and 1 becomes 1.5.
    EXPECT_TRUE(scroll->Execute());
    EXPECT_FLOAT_EQ(model->GetTextureCoord(0).x(), 0.5f);  // shifted by half a width to the left
    EXPECT_FLOAT_EQ(model->GetTextureCoord(1).x(), 1.5f);
    EXPECT_TRUE(scroll->Execute());
    // When the scroll ends, the model's original coordinates are put back.
    EXPECT_FALSE(scroll->Execute());  // restored
    EXPECT_FLOAT_EQ(model->GetTextureCoord(0).x(), 0.0f);

    RefPtr<Actions::Action> wipe = Make("MedbAnimation time=1 direction=HideDownUp entity=" + E(1));
    EXPECT_TRUE(wipe->Execute());  // 0.5 s of 1: the bottom edge halfway up
    EXPECT_FLOAT_EQ(model->GetCorner(2).y(), 45.0f);
    EXPECT_FLOAT_EQ(model->GetTextureCoord(2).y(), 0.5f);
    EXPECT_TRUE(wipe->Execute());
    EXPECT_FLOAT_EQ(model->GetCorner(3).y(), 20.0f);  // wiped out
    EXPECT_FALSE(wipe->Execute());
    RefPtr<Actions::Action> show = Make("MedbAnimation time=1 direction=ShowUpDown entity=" + E(1));
    show->Execute();
    show->Execute();
    EXPECT_FLOAT_EQ(model->GetCorner(2).y(), 20.0f);  // captured when the line was parsed
    // Direction names are matched case by case, so this lowercase name is unknown.
    Make("MedbAnimation time=1 direction=showupdown entity=" + E(1))->Execute();
    EXPECT_FLOAT_EQ(model->GetCorner(2).y(), 20.0f);  // an unknown direction leaves the model
    // An entity without a picture: nothing to scroll, done at once.
    EXPECT_FALSE(Run("MoveUV time=1 entity=" + E(2)));
}

TEST_F(ActionsTest, AMissingCharacterIsFatal) {
    Start("", "");
    // An unknown character entity ends the process with the entity lookup's message. The
    // parenthesis is escaped because the expected text is a regular expression.
    EXPECT_DEATH(Run("StartCharacterVideo video=talk character=" + E(77)),
                 "GetEntityByAttr failed, no entity found \\(attr: Guid=" + E(77));
}

}  // namespace
