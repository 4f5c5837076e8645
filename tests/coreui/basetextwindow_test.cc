// The framed message window: message counts, placement at a requested point and back, the
// background growing downward to fit the text and shrinking back, the pattern tiles that
// cover it (the last column and row clipped), and the dismissal timer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "coreui/basetextwindow.h"
#include "coreui/canvas.h"
#include "coreui/textwindow.h"
#include "coreui/window.h"
#include "script/partners.h"
#include "script/partners/fontpartner.h"
#include "tests/coreui/uiworld.h"
#include "tests/support/consoleenvironment.h"

namespace TextWindowTest {

// Measures every text as `height` pixels high.
class Fonts : public Core::RefCounted, public Script::FontPartner {
    VANTRIS_DECLARE_CLASS(Fonts)
public:
    float4 MeasureText(float x, float y, float width, float, int32_t, const String&, const String&) override {
        return float4(x, y, width, height);
    }
    float height = 20.0f;
};

}  // namespace TextWindowTest

VANTRIS_IMPLEMENT_CLASS(TextWindowTest::Fonts, "TTWF", Core::RefCounted)
VANTRIS_REGISTER_CLASS(TextWindowTest::Fonts);

namespace {

using CoreUI::Element;

class BaseTextWindowTest : public UiWorld::UiTest {
protected:
    void SetUp() override {
        UiWorld::UiTest::SetUp();
        fonts = TextWindowTest::Fonts::Create();
        Script::Partners::RegisterService("FontManager", fonts.Get());
    }
    void TearDown() override {
        Script::Partners::UnregisterService("FontManager");
        if (message.IsValid()) message->ReleaseWindow();
        message = nullptr;
        UiWorld::UiTest::TearDown();
    }
    /// A window titled `title` whose canvas sits at (512, 384) with a background of
    /// `background` pixels centred there, a text template 100 high, a pattern piece of
    /// `pattern` pixels, a "click" piece and the four tails.
    void Bind(const char* title, float2 background, float2 pattern) {
        RefPtr<CoreUI::Window> window = CoreUI::Window::Create();
        window->SetTitle(title);
        RefPtr<CoreUI::Canvas> canvas = CoreUI::Canvas::Create();
        canvas->SetId("canvas");
        canvas->SetPosition(float2(512, 384));
        canvas->SetSize(float2(1024, 768));
        canvas->SetWindow(window);
        window->SetCanvas(canvas);
        canvas->Register();
        Add(canvas, "background", float2(512, 384), background);
        Add(canvas, "text", float2(512, 384), float2(background.x() - 40, 100));
        RefPtr<Element> piece = Add(canvas, "patern", float2(512, 384), pattern);
        piece->SetUV(float4(0.2f, 0.0f, 0.6f, 0.5f));
        Add(canvas, "click", float2(600, 450), float2(20, 20));
        for (const char* tail : {"lefttop", "righttop", "leftbottom", "rightbottom"}) Add(canvas, tail, float2(300, 500), float2(10, 10));
        message = CoreUI::TextWindow::Create();
        message->SetWindow(window);
    }
    RefPtr<Element> Add(const RefPtr<CoreUI::Canvas>& canvas, const char* id, float2 at, float2 size) {
        RefPtr<Element> element = Element::Create();
        element->SetId(id);
        element->SetPosition(at);
        element->SetSize(size);
        canvas->AddChild(element);
        return element;
    }
    RefPtr<Element> Child(const char* id) const { return message->GetWindow()->GetCanvas()->FindChildById(id); }
    int32_t Tiles() const {
        int32_t count = 0;
        for (const RefPtr<Element>& child : message->GetWindow()->GetCanvas()->GetChildren())
            count += child->GetId().FindStringIndex("tile_", 0) != -1;
        return count;
    }

    RefPtr<TextWindowTest::Fonts> fonts;
    RefPtr<CoreUI::BaseTextWindow> message;
};

TEST_F(BaseTextWindowTest, MessagesAreCountedAndShownAtTheRequestedPoint) {
    Bind("NPC", float2(400, 200), float2(100, 100));
    EXPECT_TRUE(message->IsDone());
    EXPECT_NEAR(message->GetLayoutSize().y(), 200.0f, 1e-3);
    message->SetTail("rightbottom");
    message->SetPosition(100, 50);
    EXPECT_EQ(message->ShowMessage("Hello", 0.0f), 0);
    EXPECT_FALSE(message->IsDone());
    const RefPtr<CoreUI::Canvas>& canvas = message->GetWindow()->GetCanvas();
    EXPECT_NEAR(canvas->GetPosition().x(), 300.0f, 1e-3);  // top-left (100, 50) of a 400 x 200 body
    EXPECT_NEAR(canvas->GetPosition().y(), 150.0f, 1e-3);
    EXPECT_TRUE(message->GetWindow()->IsAttached());
    EXPECT_TRUE(Child("rightbottom")->GetVisibleFlag());
    EXPECT_FALSE(Child("lefttop")->GetVisibleFlag());
    RefPtr<Element> text = Child("temp_text");
    ASSERT_TRUE(text.IsValid());
    EXPECT_EQ(text->drawOrder, 230000);
    EXPECT_EQ(message->GetWindow()->GetDrawBase(), 220000);
    EXPECT_EQ(message->GetTextFont(), "default");
    EXPECT_NEAR(message->GetTextColor().x(), 1.0f, 1e-3);

    message->SetPosition(-1, -1);
    EXPECT_EQ(message->ShowMessage("Again", 0.0f), 1);
    EXPECT_NEAR(canvas->GetPosition().x(), 512.0f, 1e-3);  // hidden first: back at the layout's place
    EXPECT_NEAR(canvas->GetPosition().y(), 384.0f, 1e-3);
    message->HideText();
    EXPECT_FALSE(Child("temp_text").IsValid());
    EXPECT_TRUE(message->GetWindow()->IsHidden());
}

TEST_F(BaseTextWindowTest, TheBackgroundGrowsDownwardToFitAndShrinksBack) {
    Bind("NPC", float2(400, 200), float2(100, 100));
    fonts->height = 130.0f;  // 30 more than the template's 100
    message->ShowMessage("A long text", 0.0f);
    RefPtr<Element> background = Child("background");
    EXPECT_NEAR(background->GetSize().y(), 240.0f, 1e-3);
    EXPECT_NEAR(background->GetPosition().y(), 404.0f, 1e-3);  // 20 lower: the top edge stays
    EXPECT_NEAR(background->GetSize().x(), 400.0f, 1e-3);
    EXPECT_NEAR(Child("click")->GetPosition().y(), 490.0f, 1e-3);  // follows the bottom by the growth
    EXPECT_EQ(Tiles(), 4 * 3);  // 400 / 100 columns, 240 / 100 rows rounded up

    fonts->height = 60.0f;
    message->ShowMessage("Short", 0.0f);
    EXPECT_NEAR(background->GetSize().y(), 200.0f, 1e-3);
    EXPECT_NEAR(background->GetPosition().y(), 384.0f, 1e-3);
    EXPECT_NEAR(Child("click")->GetPosition().y(), 450.0f, 1e-3);
    EXPECT_EQ(Tiles(), 4 * 2);  // the old grid is gone
}

TEST_F(BaseTextWindowTest, PatternTilesCoverTheBackgroundClippedAtItsEdges) {
    Bind("NPC", float2(250, 150), float2(100, 100));
    message->ShowMessage("Tiles", 0.0f);
    ASSERT_EQ(Tiles(), 3 * 2);
    EXPECT_FALSE(Child("patern")->GetVisibleFlag());
    std::vector<RefPtr<Element>> tiles;
    for (const RefPtr<Element>& child : message->GetWindow()->GetCanvas()->GetChildren())
        if (child->GetId() == "tile_2_3") tiles.push_back(child);
    ASSERT_EQ(tiles.size(), 6u);
    // The background's top-left is (387, 309). Columns 100, 100, 50 wide; rows 100, 50.
    const RefPtr<Element>& last = tiles[2];
    EXPECT_NEAR(last->GetSize().x(), 50.0f, 1e-3);
    EXPECT_NEAR(last->GetPosition().x(), 387.0f + 250.0f - 25.0f, 1e-3);  // 25 left of its grid place
    EXPECT_NEAR(last->GetUV().z(), 0.4f, 1e-3);                          // halfway across the pattern
    const RefPtr<Element>& corner = tiles[5];
    EXPECT_NEAR(corner->GetSize().x(), 50.0f, 1e-3);
    EXPECT_NEAR(corner->GetSize().y(), 50.0f, 1e-3);
    EXPECT_NEAR(corner->GetUV().w(), 0.25f, 1e-3);
    EXPECT_NEAR(corner->GetPosition().y(), 309.0f + 125.0f, 1e-3);
    EXPECT_EQ(tiles[0]->drawOrder, Child("patern")->ComputeDrawOrder() + 1);
}

// A layout's background beyond any screen (or no number) is reported and brought into
// range before it is counted in whole pixels; one that would need endless tiles stays bare.
TEST_F(BaseTextWindowTest, OutOfRangeBackgroundsAreReportedAndClamped) {
    const struct {
        float2 background;
        float2 pattern;
        float2 size;
        int32_t tiles;
        const char* warning;
    } cases[] = {
        {float2(400, 1e33f), float2(100, 100), float2(400, 16384), 4 * 164,
         "the background of window 'NPC' is 400 x 1e+33 pixels, not 0 to 16384; it is 400 x 16384"},
        {float2(std::nanf(""), 200), float2(100, 100), float2(0, 200), 0, "of window 'NPC' is nan x 200 pixels"},
        {float2(4000, 4000), float2(1, 1), float2(4000, 4000), 0,
         "window 'NPC' would need 4000 x 4000 tiles of its pattern; the background is not tiled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning);
        testing::internal::CaptureStderr();
        Bind("NPC", c.background, c.pattern);
        message->SetPosition(100, 50);
        message->ShowMessage("Hello", 0.0f);
        const std::string warnings = testing::internal::GetCapturedStderr();
        EXPECT_NE(warnings.find(c.warning), std::string::npos) << warnings;
        EXPECT_NEAR(message->GetLayoutSize().x(), c.size.x(), 1e-2);
        EXPECT_NEAR(message->GetLayoutSize().y(), c.size.y(), 1e-2);
        EXPECT_EQ(Tiles(), c.tiles);
        const float2 at = message->GetWindow()->GetCanvas()->GetPosition();
        EXPECT_NEAR(at.x(), 100.0f + c.size.x() / 2.0f, 1e-2);  // the top-left point asked for
        EXPECT_NEAR(at.y(), 50.0f + c.size.y() / 2.0f, 1e-2);
        message->ReleaseWindow();
    }
}

TEST_F(BaseTextWindowTest, ShowsWithoutText) {
    struct Case {
        const char* title;
        bool text;
    };
    for (const Case c : {Case{"CloseUp", false}, Case{"Cinematic", true}}) {
        Bind(c.title, float2(400, 200), float2(100, 100));
        message->ShowMessage("Words", 0.0f);
        EXPECT_EQ(Child("temp_text").IsValid(), c.text) << c.title;
        EXPECT_FALSE(message->GetWindow()->IsHidden()) << c.title;
        message->ReleaseWindow();
    }
}

TEST_F(BaseTextWindowTest, ReferencesComeAndGoWithoutUnbindingTheWindow) {
    Bind("NPC", float2(400, 200), float2(100, 100));
    { RefPtr<CoreUI::BaseTextWindow> copy = message; }
    EXPECT_TRUE(message->GetWindow().IsValid());
    EXPECT_EQ(message->GetRefCount(), 1);
}

TEST_F(BaseTextWindowTest, DelayedShowsAndTheDismissalTimer) {
    Bind("NPC", float2(400, 200), float2(100, 100));
    Frame(10.0);  // game time 10
    message->ShowMessage("Later", 2.0f);
    EXPECT_TRUE(message->IsShowPending());
    EXPECT_FALSE(Child("temp_text").IsValid());
    Frame(1.5);
    message->OnFrame();
    EXPECT_FALSE(Child("temp_text").IsValid());
    Frame(0.5);  // 2 s since the request
    message->OnFrame();
    EXPECT_TRUE(Child("temp_text").IsValid());
    EXPECT_FALSE(message->IsDone());
    // The timer adds the whole time since the show each frame: 1, then 1 + 2 = 3, then 6.
    const bool doneAfter[] = {false, false, true};
    for (bool done : doneAfter) {
        Frame(1.0);
        message->OnFrame();
        EXPECT_EQ(message->IsDone(), done);
    }
}

}  // namespace
