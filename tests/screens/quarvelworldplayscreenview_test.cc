// The play screen: it creates the child views whose classes exist, hands each its window by
// title (the rest stay its own), keeps game messages of its own from the children, switches
// the inventory bar by type, hides the switch tooltip, and answers the scene properties.
#include "screens/views/quarvelworldplayscreenview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/core/factory.h"
#include "game/messages/q2dgamefeature/minigamefinished.h"
#include "game/messages/q2dgamefeature/minigamestarted.h"
#include "game/messages/q2dgamefeature/setinventory.h"
#include "game/messages/q2dgamefeature/setmap.h"
#include "game/messages/q2dgamefeature/setmenu.h"
#include "game/messages/q2dgamefeature/setpunish.h"
#include "script/partners.h"
#include "tests/screens/screensworld.h"

namespace ScreensTest {

// Stands in for a child view class the game does not have yet; notes the messages it gets.
class ChildProbe : public ViewManager {
    VANTRIS_DECLARE_CLASS(ChildProbe)
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        // Keeps the type name of each message in arrival order, so a test can compare exactly
        // which messages the screen passed on.
        messages.push_back(msg->GetTypeRecord()->GetName().AsCharPtr());
    }
    std::vector<std::string> messages;
};

}  // namespace ScreensTest

// Registers ChildProbe with the class system under its own four-character code; the factory
// registrations in SetUpTestSuite point at this RTTI.
VANTRIS_IMPLEMENT_CLASS(ScreensTest::ChildProbe, "TSCP", ViewManager)

namespace {

using ScreensTest::ChildProbe;

// Class names the play screen asks the factory for when it builds its children; the tests check
// them with ClassExists to tell probes from the game's own views.
const char* const ButtonsClass = "QuarvelWorldPlayScreenButtons";
const char* const PartsClass = "QuarvelWorldPartsInventoryView";
const char* const InventoryClass = "QuarvelWorldInventoryView";

class PlayScreenTest : public ScreensTest::ScreensWorld {
protected:
    static void SetUpTestSuite() {
        // The buttons and the parts bar stand in when the game has none of its own; the item
        // inventory view is left as it is, so a build without it shows the skipped child.
        Factory* factory = Factory::Instance();
        // Registered only when missing, so a game view of that name wins; each name gets its own
        // four-character code, and either one then creates a ChildProbe.
        if (!factory->ClassExists(ButtonsClass)) factory->Register(&ChildProbe::RTTI, ButtonsClass, FourCC("TSCB"));
        if (!factory->ClassExists(PartsClass)) factory->Register(&ChildProbe::RTTI, PartsClass, FourCC("TSCQ"));
    }
    void SetUp() override {
        ScreensWorld::SetUp();
        // Four windows: "playscreen" stays the screen's own and the other three are handed to the
        // child views by title; the tooltip and the bars are the elements the later tests look up.
        WriteWindows("playscreen.xml",
                     {{"playscreen", ""},
                      {"buttons", "<Label id=\"switchlevel_tooltip\" position=\"0,0\" size=\"20,20\"/>"},
                      {"parts", "<Label id=\"parts_bar\" position=\"0,0\" size=\"20,20\"/>"},
                      {"inventory", "<Label id=\"inventory_bar\" position=\"0,0\" size=\"20,20\"/>"}});
        play = QuarvelWorldPlayScreenView::Create();
        // The layout must be set before OnActivate, since activation is what loads it; with a file
        // that does not open, no windows are loaded.
        play->SetLayoutFile("playscreen.xml");
        play->OnActivate();
    }
    void TearDown() override {
        // Deactivated before the world tears down, so the screen's windows are detached while the
        // UI manager is still open.
        play->OnDeactivate();
        play = nullptr;
        ScreensWorld::TearDown();
    }
    // Null when the child is a game view rather than a probe, which lets a test that reads probe
    // messages skip.
    ChildProbe* Probe(const RefPtr<ViewManager>& view) {
        return view.IsValid() && view->IsA(ChildProbe::RTTI) ? static_cast<ChildProbe*>(view.Get()) : nullptr;
    }
    // Sends the message through HandleMessage as the game would; the names used are "Quest" and
    // "Secondary", matched case-sensitively.
    void SetInventory(const char* name) {
        RefPtr<Q2DGameFeature::SetInventory> msg = Q2DGameFeature::SetInventory::Create();
        msg->inventoryName = name;
        play->HandleMessage(msg.Cast<Messaging::Message>());
    }

    RefPtr<QuarvelWorldPlayScreenView> play;
};

TEST_F(PlayScreenTest, ItCreatesTheChildViewsThatExistAndHandsThemTheirWindows) {
    ASSERT_TRUE(play->GetButtonsView().IsValid());
    EXPECT_EQ(play->GetButtonsView()->GetName(), "buttons");
    ASSERT_EQ(play->GetButtonsView()->GetWindows().Size(), 1);
    EXPECT_EQ(play->GetButtonsView()->GetWindows()[0]->GetTitle(), "buttons");
    // The window's dispatcher is the buttons view, so events from that window go to it, not to the
    // screen.
    EXPECT_EQ(play->GetButtonsView()->GetWindows()[0]->GetDispatcher().Get(), play->GetButtonsView().Get());
    ASSERT_TRUE(play->GetPartsInventoryView().IsValid());
    EXPECT_EQ(play->GetPartsInventoryView()->GetName(), "Quest");
    EXPECT_TRUE(play->GetPartsInventoryView()->IsActive());

    std::vector<std::string> own;
    for (const RefPtr<CoreUI::Window>& window : play->GetOwnWindows()) own.push_back(window->GetTitle().AsCharPtr());
    // Without the inventory class its child is skipped and the "inventory" window is left with the
    // screen, giving two children and two own windows.
    if (Factory::Instance()->ClassExists(InventoryClass)) {
        ASSERT_TRUE(play->GetInventoryView().IsValid());
        EXPECT_EQ(own, std::vector<std::string>{"playscreen"});
    } else {
        EXPECT_FALSE(play->GetInventoryView().IsValid()) << "skipped";
        EXPECT_EQ(play->GetChildViews().Size(), 2);
        EXPECT_EQ(own, (std::vector<std::string>{"playscreen", "inventory"})) << "its window stays the screen's";
    }
    EXPECT_FALSE(play->IsShown()) << "hidden after activation";
    EXPECT_EQ(QuarvelWorldPlayScreenView::Instance(), play.Get());
    // Activation also makes the screen the class's instance and registers it as the script partner
    // under its class name.
    EXPECT_EQ(Script::Partners::FindAs<Script::PlayScreenPartner>("QuarvelWorldPlayScreenView"),
              static_cast<Script::PlayScreenPartner*>(play.Get()));
}

TEST_F(PlayScreenTest, AMissingLayoutIsNamedOnceOnALineOfItsOwn) {
    // The fixture's screen is deactivated before it is replaced; TearDown then deactivates the
    // replacement.
    play->OnDeactivate();
    play = QuarvelWorldPlayScreenView::Create();
    play->SetLayoutFile("missing.xml");
    // Both streams are captured, since the test does not bind the message to either one.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    play->OnActivate();
    const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("Layout file 'export:ui/missing.xml' cannot be opened; no windows loaded.\n"), std::string::npos)
        << out;
    // The first and last find agree only when the file is named once.
    EXPECT_EQ(out.find("missing.xml"), out.rfind("missing.xml")) << out;
    // After the missing file, no further message complains about each window not being found.
    EXPECT_EQ(out.find("has no window"), std::string::npos) << out;
    EXPECT_TRUE(play->GetOwnWindows().IsEmpty());
}

TEST_F(PlayScreenTest, ShowingAndHidingTakeTheChildrenAndTheSwitchTooltip) {
    play->Show();
    EXPECT_TRUE(play->IsShown());
    EXPECT_TRUE(play->GetButtonsView()->IsShown());
    EXPECT_TRUE(play->GetPartsInventoryView()->IsShown());
    EXPECT_FALSE(play->FindWindow("playscreen")->IsHidden());
    RefPtr<Script::ScreenElement> tooltip = play->FindViewElement("buttons", "switchlevel_tooltip");
    ASSERT_TRUE(tooltip.IsValid());
    // Made visible first, so that Hide switching it off can be observed.
    tooltip->SetVisible(true);

    play->Hide();
    EXPECT_FALSE(play->GetButtonsView()->IsShown());
    EXPECT_TRUE(play->FindWindow("playscreen")->IsHidden());
    EXPECT_FALSE(play->FindWindow("buttons")->GetCanvas()->FindChildById("switchlevel_tooltip")->GetVisibleFlag());
    // An unknown element id or view name gives an invalid element, not a failure.
    EXPECT_FALSE(play->FindViewElement("buttons", "none").IsValid());
    EXPECT_FALSE(play->FindViewElement("nobody", "switchlevel_tooltip").IsValid());
}

TEST_F(PlayScreenTest, TheInventoryTypeShowsTheBarsOfItsName) {
    // OnLoad sets the Quest type and shows the parts bar.
    play->OnLoad();
    EXPECT_EQ(play->GetInventoryType(), QuarvelWorldPlayScreenView::Quest);
    EXPECT_TRUE(play->GetPartsInventoryView()->IsShown());
    SetInventory("Secondary");
    EXPECT_FALSE(play->GetPartsInventoryView()->IsShown());
    SetInventory("Quest");
    EXPECT_TRUE(play->GetPartsInventoryView()->IsShown());
    SetInventory("Secondary");
    // A finished mini-game puts the type back to Quest, which shows the parts bar again.
    play->HandleMessage(Q2DGameFeature::MiniGameFinished::Create());
    EXPECT_EQ(play->GetInventoryType(), QuarvelWorldPlayScreenView::Quest);
    EXPECT_TRUE(play->GetPartsInventoryView()->IsShown());
    // The lower-case name matches no type and aborts with that message.
    EXPECT_DEATH(SetInventory("quest"), "Unknown inventory type!");
}

TEST_F(PlayScreenTest, ItsOwnMessagesStayAndTheRestReachEveryChild) {
    ChildProbe* buttons = Probe(play->GetButtonsView());
    ChildProbe* parts = Probe(play->GetPartsInventoryView());
    if (!buttons || !parts) GTEST_SKIP() << "the game's own child views are linked in";
    // These five messages are handled by the screen itself and reach no child, so the buttons
    // probe stays empty.
    play->HandleMessage(Q2DGameFeature::MiniGameStarted::Create());
    play->HandleMessage(Q2DGameFeature::MiniGameFinished::Create());
    play->HandleMessage(Q2DGameFeature::SetMap::Create());
    RefPtr<Q2DGameFeature::SetPunish> punish = Q2DGameFeature::SetPunish::Create();
    punish->punish = false;
    play->HandleMessage(punish.Cast<Messaging::Message>());
    SetInventory("Quest");
    EXPECT_TRUE(buttons->messages.empty());
    // SetMenu is not one of them, so each child gets it once.
    play->HandleMessage(Q2DGameFeature::SetMenu::Create());
    EXPECT_EQ(buttons->messages, std::vector<std::string>{"Q2DGameFeature::SetMenu"});
    EXPECT_EQ(parts->messages, std::vector<std::string>{"Q2DGameFeature::SetMenu"});
}

TEST_F(PlayScreenTest, ParticleEffectsGoOnItsWindows) {
    EXPECT_TRUE(play->HasWindow("playscreen"));
    EXPECT_FALSE(play->HasWindow("nowhere"));
    // An unknown window gives handle 0; a placed effect gets a positive handle.
    EXPECT_EQ(play->AddParticleEffect("nowhere", "hint", float2(10.0f, 10.0f)), 0);
    const int32_t handle = play->AddParticleEffect("playscreen", "hint", float2(100.0f, 200.0f));
    EXPECT_GT(handle, 0);
    EXPECT_FALSE(play->IsEffectFinished(handle));
    // A handle that was never given out counts as finished.
    EXPECT_TRUE(play->IsEffectFinished(handle + 100)) << "an unknown handle";
    // The effect becomes the only child of the playscreen canvas, whose layout gave it no
    // elements.
    EXPECT_EQ(play->FindWindow("playscreen")->GetCanvas()->GetChildren().Size(), 1);
}

}  // namespace
