// The button: its four looks as the real mouse moves over it, presses, leaves and comes
// back (through the widget manager's input pass), the interface events it raises in order,
// the disabled look, the mask, and the layout script run while the left button is held.
#include "coreui/elements/button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coreui/uievent.h"
#include "foundation/messaging/dispatcher.h"
#include "foundation/messaging/port.h"
#include "tests/coreui/elements/elementfixture.h"

using namespace CoreUI;
using ElementTests::ElementTest;

namespace ButtonTests {

// A script action that counts its frames and keeps its argument (registered as
// "CountingAction").
class CountingAction : public Actions::Action {
    VANTRIS_DECLARE_CLASS(CountingAction)
    bool Execute() override {
        executed++;
        return true;
    }
    void ParseArgs(const CmdLine& args) override { x = args.GetInt("x", -1); }
    int executed = 0;
    int x = -1;
};
VANTRIS_IMPLEMENT_CLASS(CountingAction, "TCNA", Actions::Action)

}  // namespace ButtonTests

VANTRIS_REGISTER_CLASS(ButtonTests::CountingAction);

namespace {

using ButtonTests::CountingAction;

// The screen's side: the types of the interface events of the button "b" that reach the
// window.
class EventLog : public Messaging::Port {
public:
    EventLog() { RegisterMessage(UIEvent::Id); }
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        const auto* event = static_cast<const UIEvent*>(msg.Get());
        if (event->GetSender()->GetId() != "b") return;
        types.push_back(event->GetType());
        buttons.push_back(event->GetButton());
    }
    std::vector<int> types;
    std::vector<int> buttons;
};

// Looks told apart by the left edge of their texture rectangle.
const char* const Looks =
    "defaultUV=\"0,0,0.25,1\" pressedUV=\"0.25,0,0.5,1\" mouseOverUV=\"0.5,0,0.75,1\" disabledUV=\"0.75,0,1,1\"";

class ButtonTest : public ElementTest {
protected:
    void SetUp() override {
        ElementTest::SetUp();
        log_ = RefPtr<EventLog>(new EventLog);
        dispatcher_ = Messaging::Dispatcher::Create();
        dispatcher_->AttachPort(log_.Cast<Messaging::Port>());
    }
    /// A button "b" of 200 by 50 in the middle of the screen, over a backdrop that keeps the
    /// window under the mouse wherever it goes.
    RefPtr<Button> LoadButton(const std::string& attributes, const std::string& children = "") {
        RefPtr<Canvas> canvas = Load("<Label id=\"backdrop\" position=\"0,0\" size=\"1024,768\"/><Button id=\"b\" position=\"0,0\" size=\"200,50\" " + std::string(Looks) + " " +
                                     attributes + ">" + children + "</Button>");
        window_->SetDispatcher(dispatcher_);
        return Child<Button>(canvas, "b");
    }
    void Move(float x, float y) { mouse_.pixels = float2(x, y); }
    /// The left button goes down (true) or up (false) in the next frame.
    void Left(bool down) {
        mouse_.wentDown[0] = down;
        mouse_.wentUp[0] = !down;
        held_ = down;
    }
    /// One frame of the mouse through the manager's input pass; the button's events.
    std::vector<int> InputFrame() {
        log_->types.clear();
        log_->buttons.clear();
        mouse_.held[0] = held_;
        manager_->ProcessInput(mouse_);
        mouse_.wentDown[0] = mouse_.wentUp[0] = false;
        for (int32_t i = 0; i < manager_->GetAttachedWindows().Size(); i++) manager_->GetAttachedWindows()[i]->Update();
        manager_->Render();
        renderer_->Flush();
        return log_->types;
    }
    /// Left edge of the texture rectangle in the button's last record.
    float Look(const RefPtr<Button>& button) const {
        const UIRenderData* record = LastRecord(button->GetRenderId());
        return record ? record->cornerUV[0].x() : -1.0f;
    }

    UIManager::MouseState mouse_;
    bool held_ = false;
    RefPtr<EventLog> log_;
    RefPtr<Messaging::Dispatcher> dispatcher_;
};

using Events = std::vector<int>;

}  // namespace

TEST_F(ButtonTest, LooksAndEventsFollowHoverPressLeaveReturnAndRelease) {
    RefPtr<Button> button = LoadButton("");
    Move(50, 50);
    EXPECT_EQ(InputFrame(), Events{});
    EXPECT_FLOAT_EQ(Look(button), 0.0f) << "normal";

    struct Step {
        const char* what;
        float x, y;  // where the mouse goes (-1: stays)
        int left;    // 1 press, 0 release, -1 nothing
        float look;
        Events events;
    };
    const Step steps[] = {
        {"move onto it", 512, 384, -1, 0.5f, {7, 9}},
        {"press", -1, -1, 1, 0.25f, {7, 9, 11}},
        {"hold", -1, -1, -1, 0.25f, {7, 9}},
        {"leave while holding", 50, 50, -1, 0.0f, {8}},
        {"come back still holding", 512, 384, -1, 0.5f, {7, 9}},
        {"release", -1, -1, 0, 0.5f, {7, 9, 12}},
        {"leave", 900, 700, -1, 0.0f, {8}},
    };
    for (const Step& s : steps) {
        if (s.x >= 0) Move(s.x, s.y);
        if (s.left >= 0) Left(s.left == 1);
        EXPECT_EQ(InputFrame(), s.events) << s.what;
        EXPECT_FLOAT_EQ(Look(button), s.look) << s.what;
    }
    // A press names the left button; hover events name none.
    Move(512, 384);
    Left(true);
    InputFrame();
    EXPECT_EQ(log_->buttons, (std::vector<int>{4, 4, 0}));
}

TEST_F(ButtonTest, DisabledButtonShowsDisabledYetStillRaisesItsEvents) {
    RefPtr<Button> button = LoadButton("enabled=\"false\"");
    Frame();
    EXPECT_FLOAT_EQ(Look(button), 0.75f);
    Move(512, 384);
    Left(true);
    EXPECT_EQ(InputFrame(), (Events{7, 9, 11}));
    EXPECT_FLOAT_EQ(Look(button), 0.75f) << "disabled even while pressed";
    EXPECT_EQ(button->GetVisualState(), Button::Normal) << "the look falls back after each record";
    EXPECT_STREQ(Button::VisualStateToString(Button::Disabled), "Disabled");
    EXPECT_STREQ(Button::VisualStateToString(7), "Normal");
}

TEST_F(ButtonTest, MaskNarrowsTheButtonAndAHiddenButtonIsNeverHit) {
    RefPtr<Button> button = LoadButton("", "<Element id=\"mask\" position=\"0,0\" size=\"20,20\"/>");
    const float2 centre(0.5f, 0.5f);
    const float2 edge(0.5f + 90.0f / 1024, 0.5f);
    EXPECT_TRUE(button->HitTest(centre));
    EXPECT_FALSE(button->HitTest(edge)) << "inside the button, outside its mask";
    button->SetVisible(false);
    EXPECT_FALSE(button->HitTest(centre));
}

TEST_F(ButtonTest, ScriptPiecesMakeOneActionEachAndRunEveryHeldFrame) {
    RefPtr<Button> button = LoadButton("script=\";;CountingAction x=1;  CountingAction ;;\"");
    const Array<RefPtr<Actions::Action>>& actions = button->GetActions();
    ASSERT_EQ(actions.Size(), 2);
    auto counting = [&](int i) { return static_cast<CountingAction*>(actions[i].Get()); };
    EXPECT_EQ(counting(0)->x, 1);
    EXPECT_EQ(counting(1)->x, -1) << "no arguments: not parsed";
    Move(512, 384);
    Left(true);
    InputFrame();
    InputFrame();
    InputFrame();
    Left(false);
    InputFrame();
    EXPECT_EQ(counting(0)->executed, 3);
    EXPECT_EQ(counting(1)->executed, 3);
}

TEST_F(ButtonTest, DamagedButtonNodesGiveTheirFatalTexts) {
    EXPECT_DEATH(LoadButton("script=\"CountingAction; ;CountingAction\""),
                 "Factory::Create\\(''\\): unknown class name!");
    EXPECT_DEATH(Load("<Button id=\"b\" defaultUV=\"0,0,1,1\" pressedUV=\"0,0,1,1\" mouseOverUV=\"0,0,1,1\"/>"),
                 "XmlReader: attribute 'disabledUV' doesn't exist on node 'Button'!");
}
