/*
 * Checks the credits view: FadeAlpha dims items fully over 20 pixels past a region's edge, the
 * items scroll up while "rect" and "pressanykey" stay put, OnLoad starts the scroll over, and a
 * press asks for the "menu_final" level. Windows are given to the view directly instead of being
 * loaded from a layout.
 */
#include "screens/views/basecreditsview.h"

#include "game/basegamefeatureunit.h"
#include "tests/screens/views/screensworld.h"

namespace {

class TestCredits : public BaseCreditsView {
public:
    // Appends straight to the own windows, so OnActivate finds the window without a layout file.
    void Give(const RefPtr<CoreUI::Window>& window) { ownWindows_.Append(window); }
};

TEST(CreditsFade, ItemsFadeOverTwentyPixelsOutsideTheRegion) {
    // Region centred at y 300, 200 high: edges at 200 and 400.
    const struct {
        float y;
        float alpha;
    } cases[] = {{300.0f, 1.0f}, {200.0f, 1.0f}, {400.0f, 1.0f}, {190.0f, 0.5f}, {410.0f, 0.5f},
                 {180.0f, 0.0f}, {420.0f, 0.0f}, {1000.0f, 0.0f}};
    // Outside the region alpha falls linearly: 10 pixels past an edge gives 0.5, and 20 or more
    // gives 0.
    for (const auto& c : cases) EXPECT_FLOAT_EQ(BaseCreditsView::FadeAlpha(c.y, 300.0f, 200.0f), c.alpha) << c.y;
}

class CreditsTest : public ViewsTest::ScreensWorld {};

TEST_F(CreditsTest, ItemsScrollAndFadeWhileRectAndPressAnyKeyStay) {
    RefPtr<BaseGameFeatureUnit> game = BaseGameFeatureUnit::Create();
    RefPtr<CoreUI::Window> window = MakeWindow("credits");
    RefPtr<CoreUI::Element> rect = Add(window, "rect", 512.0f, 384.0f, 600.0f, 400.0f);
    RefPtr<CoreUI::Element> press = Add(window, "pressanykey", 512.0f, 700.0f, 300.0f, 30.0f);
    RefPtr<CoreUI::Element> inside = Add(window, "title", 512.0f, 384.0f, 300.0f, 30.0f);
    RefPtr<CoreUI::Element> below = Add(window, "name", 512.0f, 700.0f, 300.0f, 30.0f);
    RefPtr<TestCredits> view(new TestCredits);
    view->Give(window);
    view->OnActivate();
    // Only "title" and "name" are items; "rect" and "pressanykey" are not.
    ASSERT_EQ(view->GetCreditItems().Size(), 2);
    EXPECT_EQ(inside->GetDrawOrder(), BaseCreditsView::ItemDrawOrder);

    view->OnLoad();
    view->OnFrame();
    EXPECT_TRUE(inside->GetVisibleFlag());
    EXPECT_FALSE(below->GetVisibleFlag());  // 116 pixels below the region
    // 5000 pixels in 200 seconds: 25 a second. After 4.4 seconds "name" is 6 pixels below
    // the region's bottom edge (584).
    for (int i = 0; i < 44; i++) {
        Tick(0.1);
        window->GetCanvas()->Update();
    }
    view->OnFrame();
    // The rect, centred at 384 and 400 high, sets the region; 700 less 4.4 times 25 is 590, and 6
    // pixels past 584 gives alpha 1 - 6/20 = 0.7.
    EXPECT_NEAR(below->GetPosition().y(), 590.0f, 0.5f);
    EXPECT_NEAR(below->GetColor().w(), 0.7f, 0.05f);
    EXPECT_TRUE(below->GetVisibleFlag());
    EXPECT_EQ(rect->GetPosition(), float2(512.0f, 384.0f));
    EXPECT_EQ(press->GetPosition(), float2(512.0f, 700.0f));

    view->OnLoad();  // the level again: from the start
    EXPECT_EQ(below->GetPosition(), float2(512.0f, 700.0f));

    ScreensWorld::Press(view.Get(), press);
    EXPECT_EQ(game->GetLevelToSwitch(), "menu_final");
    view->OnDeactivate();
}

}  // namespace
