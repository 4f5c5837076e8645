/*
 * Checks the escape overlay: its buttons and their "text" captions get fixed draw orders, only a
 * full left press acts, "back" closes the overlay, "options" swaps it for the options screen, and
 * "quit" asks for the "menu_final" level. The fixture registers the view as the escape overlay and
 * a bare container as the options screen, opens the overlay, then clears the log so each test
 * reads only its own entries.
 */
#include "screens/views/baseescapeview.h"

#include "game/basegamefeatureunit.h"
#include "tests/screens/views/screensworld.h"

namespace {

using ViewsTest::Log;

class TestEscape : public BaseEscapeView {
public:
    // Appends the window to the own windows, so OnActivate sets it up without a layout.
    void Give(const RefPtr<CoreUI::Window>& window) { ownWindows_.Append(window); }
};

class EscapeTest : public ViewsTest::ScreensWorld {
protected:
    void SetUp() override {
        ScreensWorld::SetUp();
        game = BaseGameFeatureUnit::Create();
        window = MakeWindow("escape");
        for (const char* id : {"back", "options", "quit"}) {
            RefPtr<CoreUI::Element> button = Add(window, id, 512.0f, 384.0f, 200.0f, 50.0f);
            RefPtr<CoreUI::Element> caption = CoreUI::Text::Create();
            caption->SetId("text");
            button->AddChild(caption);
        }
        view = RefPtr<TestEscape>(new TestEscape);
        view->Give(window);
        // Activated before the window is attached and before the overlay is shown.
        view->OnActivate();
        window->Attach();
        // The real manager opens and closes the overlay; a bare screen stands for the options.
        interface->RegisterView(InterfaceManagerBase::Escape, view.Cast<ViewContainer>());
        interface->RegisterView(InterfaceManagerBase::Options, ViewContainer::Create());
        interface->ShowEscape();
        Log().clear();
    }
    void TearDown() override {
        // Deactivated before the world tears down, while the UI is still open.
        view->OnDeactivate();
        view = nullptr;
        game = nullptr;
        ScreensWorld::TearDown();
    }

    RefPtr<BaseGameFeatureUnit> game;
    RefPtr<CoreUI::Window> window;
    RefPtr<TestEscape> view;
};

TEST_F(EscapeTest, ButtonsCloseTheOverlayThenActOnALeftPressOnly) {
    ASSERT_TRUE(interface->IsEscapeShown());
    EXPECT_FALSE(window->IsHidden());
    EXPECT_EQ(Child(window, "back")->GetDrawOrder(), BaseEscapeView::ButtonOrder);
    EXPECT_EQ(Child(window, "back")->FindChildById("text")->GetDrawOrder(), BaseEscapeView::CaptionOrder);

    for (int32_t button : {CoreUI::UIEvent::RightButton, CoreUI::UIEvent::MiddleButton}) {
        // Right and middle downs, and then a lone ButtonUp, must not act.
        Event(view.Get(), Child(window, "quit"), CoreUI::UIEvent::ButtonDown, button);
    }
    Event(view.Get(), Child(window, "quit"), CoreUI::UIEvent::ButtonUp);
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(interface->IsEscapeShown());

    Press(view.Get(), Child(window, "back"));
    EXPECT_EQ(Log(), (std::vector<std::string>{"escape 0", "effect click_button"}));
    EXPECT_FALSE(interface->IsEscapeShown());
    EXPECT_TRUE(window->IsHidden());
}

TEST_F(EscapeTest, OptionsReplaceTheEscapeOverlay) {
    Press(view.Get(), Child(window, "options"));
    EXPECT_FALSE(interface->IsEscapeShown());
    EXPECT_TRUE(interface->IsOptionsShown());
    interface->HideOptions();  // closing the options returns to the game, not to this screen
    EXPECT_FALSE(interface->IsEscapeShown());
}

TEST_F(EscapeTest, QuitLeavesForTheMenuLevelAtTheEndOfTheFrame) {
    Press(view.Get(), Child(window, "quit"));
    EXPECT_EQ(game->GetLevelToSwitch(), "menu_final");
    // The switch is only requested; the current level stays empty until it happens.
    EXPECT_EQ(game->GetCurrentLevel(), "");
    EXPECT_FALSE(interface->IsEscapeShown());
}

TEST_F(EscapeTest, ASecondShowChangesNothing) {
    // The overlay is already shown, so Show leaves it shown and a single Hide is enough to hide
    // the window.
    view->Show();
    EXPECT_TRUE(view->IsShown());
    view->Hide();
    EXPECT_FALSE(view->IsShown());
    EXPECT_TRUE(window->IsHidden());
}

}  // namespace
