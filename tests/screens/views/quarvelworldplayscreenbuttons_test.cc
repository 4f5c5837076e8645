// The play screen's buttons: the hint button asks the game for a hint, recharges for 45 (or
// 5) seconds behind a growing bar only when someone gave one, follows the script's SetHint,
// and keeps its visibility in "HintSave" across saves.
#include "screens/views/quarvelworldplayscreenbuttons.h"

#include <gtest/gtest.h>

#include "db/attr/attributes.h"
#include "game/messages/q2dgamefeature/sethint.h"
#include "tests/screens/views/playscreenfixture.h"
#include "tests/support/consoleenvironment.h"

namespace {

using PlayScreenTests::PlayScreenTest;

const char* const ButtonsLayout =
    "<Label id=\"menu\" position=\"-400,300\" size=\"80,40\"/>"
    "<Label id=\"frame_hint\" position=\"400,300\" size=\"90,90\"/>"
    "<Label id=\"talisman\" position=\"400,300\" size=\"80,80\"/>"
    "<Label id=\"hint_fill\" position=\"400,300\" size=\"80,80\" defaultUV=\"0.5,0.25,0.75,0.5\"/>"
    "<Label id=\"popup_background_left\" position=\"0,0\" size=\"10,10\"/>"
    "<Label id=\"popup_background_right\" position=\"0,0\" size=\"10,10\"/>"
    "<Label id=\"popup_background_top\" position=\"0,0\" size=\"10,10\"/>"
    "<Label id=\"popup_background_bottom\" position=\"0,0\" size=\"10,10\"/>";

class ButtonsTest : public PlayScreenTest {
protected:
    void SetUp() override {
        PlayScreenTest::SetUp();
        LoadWindow("buttons", ButtonsLayout);
        view = QuarvelWorldPlayScreenButtons::Create();
        view->AddWindow(window_);
        view->OnActivate();
        view->Show();
        talisman = Find("talisman");
        fill = Find("hint_fill");
        fullSize = fill->GetSize();
        fullCentre = fill->GetPosition();
    }
    void TearDown() override {
        view->OnDeactivate();
        view = nullptr;
        PlayScreenTest::TearDown();
    }
    void SetHint(bool visible, bool enabled) {
        RefPtr<Q2DGameFeature::SetHint> msg = Q2DGameFeature::SetHint::Create();
        msg->visible = visible;
        msg->enabled = enabled;
        view->HandleMessage(msg.Cast<Messaging::Message>());
    }
    void PressHint() { view->HandleMessage(Press(talisman).Cast<Messaging::Message>()); }
    /// A game frame of the interface and of the view.
    void Frame(double seconds) {
        Step(seconds);
        view->OnFrame();
    }

    RefPtr<QuarvelWorldPlayScreenButtons> view;
    RefPtr<CoreUI::Element> talisman, fill;
    float2 fullSize, fullCentre;
};

TEST_F(ButtonsTest, ActivationHidesTheHintButtonAndPreparesThePopupPieces) {
    EXPECT_FALSE(talisman->GetVisibleFlag());
    EXPECT_FALSE(talisman->IsEnabled());
    EXPECT_EQ(talisman->GetDrawOrder(), 1900000);
    EXPECT_EQ(Find("frame_hint")->GetDrawOrder(), 1800000);
    EXPECT_TRUE(Find("frame_hint")->IsIgnoringInput());
    EXPECT_EQ(fill->GetDrawOrder(), 1900020);
    EXPECT_FALSE(fill->GetVisibleFlag());
    RefPtr<CoreUI::Element> quad = Find("popup_background_quad");
    ASSERT_TRUE(quad.IsValid());
    EXPECT_FALSE(quad->GetVisibleFlag());
    EXPECT_FLOAT_EQ(Find("popup_background_top")->GetColor().w(), 0.0f);
}

TEST_F(ButtonsTest, AGivenHintRechargesForFortyFiveSeconds) {
    SetHint(true, true);
    screen_->givesHint = true;
    PressHint();
    EXPECT_EQ(screen_->hintRequests, 1);
    EXPECT_EQ(sound_->effects, (std::vector<std::string>{"hint_active"}));
    EXPECT_TRUE(view->IsRefilling());
    EXPECT_FALSE(talisman->IsEnabled());
    EXPECT_TRUE(fill->GetVisibleFlag());

    // Half way the bar is about half as high, its bottom edge where the full bar's is.
    double elapsed = 0.0;
    while (elapsed < 22.5) {
        Frame(0.5);
        elapsed += 0.5;
    }
    EXPECT_NEAR(fill->GetSize().y(), fullSize.y() / 2.0f, fullSize.y() / 40.0f);
    EXPECT_NEAR(fill->GetPosition().y() + fill->GetSize().y() / 2.0f, fullCentre.y() + fullSize.y() / 2.0f, 0.5f);
    // A press while it recharges does nothing, not even a sound.
    PressHint();
    EXPECT_EQ(screen_->hintRequests, 1);
    EXPECT_EQ(sound_->effects.size(), 1u);

    // Ready again on the first frames after 45 seconds, not before.
    while (view->IsRefilling() && elapsed < 60.0) {
        EXPECT_FALSE(talisman->IsEnabled());
        Frame(0.5);
        elapsed += 0.5;
    }
    EXPECT_GE(elapsed, 45.0);
    EXPECT_LE(elapsed, 46.0);
    EXPECT_FALSE(view->IsRefilling());
    EXPECT_TRUE(talisman->IsEnabled());
    EXPECT_FALSE(fill->GetVisibleFlag());
    EXPECT_EQ(sound_->effects.back(), "hint_restored");
    ASSERT_TRUE(view->GetReadyEffect().IsValid());
    EXPECT_NE(std::string(view->GetReadyEffect()->GetEffectName().AsCharPtr()).find("hint_ready"), std::string::npos);

    // A second recharge (the short one of the cheats) keeps the one ready effect.
    RefPtr<CoreUI::ParticleElement> first = view->GetReadyEffect();
    view->StartRefill(QuarvelWorldPlayScreenButtons::CheatRefillSeconds);
    elapsed = 0.0;
    while (view->IsRefilling() && elapsed < 60.0) {
        Frame(0.5);
        elapsed += 0.5;
    }
    EXPECT_GE(elapsed, 5.0);
    EXPECT_LE(elapsed, 6.0);
    EXPECT_EQ(view->GetReadyEffect().Get(), first.Get());
}

TEST_F(ButtonsTest, AHintNobodyGivesCostsNothing) {
    SetHint(true, true);
    PressHint();
    EXPECT_EQ(screen_->hintRequests, 1);
    EXPECT_FALSE(view->IsRefilling());
    EXPECT_TRUE(talisman->IsEnabled());
    EXPECT_EQ(sound_->effects, (std::vector<std::string>{"b_s05"}));
    // A disabled button asks nobody.
    SetHint(true, false);
    PressHint();
    EXPECT_EQ(screen_->hintRequests, 1);
}

TEST_F(ButtonsTest, SetHintCancelsARechargeOnlyWhenItChangesSomething) {
    SetHint(true, true);
    screen_->givesHint = true;
    PressHint();
    for (int i = 0; i < 10; i++) Frame(0.5);
    SetHint(true, true);
    EXPECT_TRUE(view->IsRefilling());
    SetHint(false, false);
    EXPECT_FALSE(view->IsRefilling());
    EXPECT_FALSE(fill->GetVisibleFlag());
    EXPECT_FALSE(fill->animator.IsValid());
    EXPECT_FLOAT_EQ(fill->GetSize().y(), fullSize.y());
    EXPECT_FALSE(talisman->GetVisibleFlag());
    EXPECT_FALSE(Find("frame_hint")->GetVisibleFlag());
}

TEST_F(ButtonsTest, SavedStateIsRestoredFromItsText) {
    struct Case {
        const char* saved;
        bool restored;
        bool on;
    } cases[] = {
        {"true;", true, true},   {"false;", true, false}, {"Yes;", true, true},
        {"damaged;", true, false},  // no bool text: false, and the game goes on
        {"", false, false},      // empty: tried again next frame
    };
    for (const Case& c : cases) {
        view->OnResetGame();
        attrs_->SetString(Attr::HintSave, c.saved);
        view->OnLoad();
        EXPECT_EQ(view->IsStateRestored(), c.restored) << c.saved;
        EXPECT_EQ(view->IsHintVisible(), c.on) << c.saved;
        EXPECT_EQ(view->IsHintEnabled(), c.on) << c.saved;
        EXPECT_EQ(talisman->GetVisibleFlag(), c.on) << c.saved;
        EXPECT_EQ(talisman->IsEnabled(), c.on) << c.saved;
    }
    // The empty text is read again on a later frame, once it has a value.
    attrs_->SetString(Attr::HintSave, "true;");
    Frame(0.1);
    EXPECT_TRUE(view->IsStateRestored());
    EXPECT_TRUE(talisman->GetVisibleFlag());
}

TEST_F(ButtonsTest, SavingFollowsTheVisibilityChainAndSkipsMenuLevels) {
    // Before the saved state was read nothing is written.
    attrs_->SetString(Attr::CurrentLevel, "demo_hall");
    SetHint(true, true);
    view->OnSave();
    EXPECT_FALSE(attrs_->HasAttr(Attr::HintSave));

    view->OnLoad();  // nothing saved yet: restored as it is
    ASSERT_TRUE(view->IsStateRestored());
    SetHint(true, true);
    view->OnSave();
    EXPECT_EQ(String(attrs_->GetString(Attr::HintSave)), "true;");
    // A hidden window hides the button too, whatever the script last set.
    window_->GetCanvas()->SetVisible(false);
    view->OnSave();
    EXPECT_EQ(String(attrs_->GetString(Attr::HintSave)), "false;");
    window_->GetCanvas()->SetVisible(true);

    for (const char* level : {"menu_final", "credits"}) {
        attrs_->SetString(Attr::CurrentLevel, level);
        view->OnSave();
        EXPECT_EQ(String(attrs_->GetString(Attr::HintSave)), "false;") << level;
    }
}

}  // namespace
