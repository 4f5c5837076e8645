// The text element: what a layout node gives it (text and font from the texts manager, the
// alignment and angle), the text record it sends, and its hit test from the measured text.
#include "coreui/elements/text.h"

#include <gtest/gtest.h>

#include <functional>

#include "coreui/elements/label.h"
#include "foundation/util/guid.h"
#include "script/partners.h"
#include "script/partners/fontpartner.h"
#include "script/partners/textspartner.h"
#include "tests/coreui/elements/elementfixture.h"

using namespace CoreUI;
using ElementTests::ElementTest;

namespace {

// The one id the fake texts manager recognises; any other id gets the not-found text.
const char* const KnownId = "7e570000-0000-4000-8000-0000000000a1";

// The texts manager as the element sees it: one known text with its font.
class FakeTexts : public Core::RefCounted, public Script::TextsPartner {
public:
    String GetLocalisation() override { return "English"; }
    void LoadLocalisation() override {}
    // GetText returns a reference, so both answers are function statics that outlive the call.
    const String& GetText(const Guid& id) const override {
        static const String known("Hello");
        static const String notFound("!TEXT ID NOT FOUND!");
        return id == Guid::FromString(KnownId) ? known : notFound;
    }
    String GetNotFoundText() const override { return "!TEXT ID NOT FOUND!"; }
    // An unknown id has no font of its own and gets the empty string, which the element turns into
    // default in the cases below.
    String GetTextFont(const Guid& id) const override {
        return id == Guid::FromString(KnownId) ? String("demo_serif_24") : String();
    }
};

// Measures every text as a fixed rectangle.
class FakeFonts : public Core::RefCounted, public Script::FontPartner {
public:
    // The answer reads as a top-left corner (100, 50) and a size of 40 by 20, so the hit test
    // later covers (100, 50) to (140, 70).
    float4 MeasureText(float, float, float, float, int32_t, const String&, const String&) override {
        return float4(100, 50, 40, 20);
    }
};

class TextTest : public ElementTest {
protected:
    // A texts manager is registered for each test; TearDown removes it along with the font
    // manager, which some tests register themselves.
    void SetUp() override {
        ElementTest::SetUp();
        texts_ = RefPtr<FakeTexts>(new FakeTexts);
        Script::Partners::RegisterService("TextsManager", texts_.Get());
    }
    void TearDown() override {
        Script::Partners::UnregisterService("TextsManager");
        Script::Partners::UnregisterService("FontManager");
        ElementTest::TearDown();
    }
    // Wraps the attributes in a Text node with id t, loads it and returns that child.
    RefPtr<Text> LoadText(const std::string& attributes) {
        return Child<Text>(Load("<Text id=\"t\" " + attributes + "/>"), "t");
    }

    RefPtr<FakeTexts> texts_;
};

}  // namespace

// Each row loads one Text node; align and angle are read as numbers, and an empty align gives 0.
TEST_F(TextTest, LayoutAttributesGiveTextFontAlignmentAndAngle) {
    struct Case {
        const char* attributes;
        const char* text;
        const char* font;
        int32_t align;
        float angle;
    };
    const Case cases[] = {
        // An empty id asks for the all-zero id: the not-found text in the default font.
        {"guid=\"\" align=\"\"", "!TEXT ID NOT FOUND!", "default", 0, 0.0f},
        {"guid=\"7e570000-0000-4000-8000-0000000000a1\" align=\"10\"", "Hello", "demo_serif_24", 10, 0.0f},
        {"guid=\"\" align=\"5\" angle=\"90\"", "!TEXT ID NOT FOUND!", "default", 5, 90.0f},
        // Text that is not a number reads as 0.
        {"guid=\"\" align=\"middle\" angle=\"steep\"", "!TEXT ID NOT FOUND!", "default", 0, 0.0f},
    };
    // DetachAllWindows between cases lets each row load its own window with a fresh t.
    for (const Case& c : cases) {
        RefPtr<Text> text = LoadText(c.attributes);
        EXPECT_STREQ(text->GetText().AsCharPtr(), c.text) << c.attributes;
        EXPECT_STREQ(text->GetFontName().AsCharPtr(), c.font) << c.attributes;
        EXPECT_EQ(text->GetAlign(), c.align) << c.attributes;
        EXPECT_FLOAT_EQ(text->GetTextAngle(), c.angle) << c.attributes;
        manager_->DetachAllWindows();
    }
}

TEST_F(TextTest, WithoutTextsManagerTheTextIsEmptyInTheDefaultFont) {
    // With no texts manager at all, even the known id gives empty text and the default font.
    Script::Partners::UnregisterService("TextsManager");
    RefPtr<Text> text = LoadText("guid=\"7e570000-0000-4000-8000-0000000000a1\" align=\"10\"");
    EXPECT_TRUE(text->GetText().IsEmpty());
    EXPECT_STREQ(text->GetFontName().AsCharPtr(), "default");
}

TEST_F(TextTest, RecordCarriesTheBoxInPixelsAndOrderTwentyAboveTheTree) {
    // Position 0,-284 is an offset from the canvas centre (512, 384), so the text is centred at
    // (512, 100). Unlike the particle record, these corners are in pixels: corners[0] is the
    // top-left and corners[1] the size.
    RefPtr<Canvas> canvas = Load(
        "<Text id=\"t\" guid=\"7e570000-0000-4000-8000-0000000000a1\" align=\"10\" position=\"0,-284\" "
        "size=\"200,40\" defaultColor=\"255,128,0,255\"/>"
        "<Label id=\"l\" position=\"0,-284\" size=\"200,40\"/>");
    RefPtr<Text> text = Child<Text>(canvas, "t");
    Frame();
    const int32_t base = window_->GetDrawBase();
    const UIRenderData* record = LastRecord(text->GetRenderId());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->kind, UIRenderData::Text);
    // Centred at (512, 100): the box starts at (412, 80) and measures 200 by 40.
    EXPECT_FLOAT_EQ(record->corners[0].x(), 412.0f);
    EXPECT_FLOAT_EQ(record->corners[0].y(), 80.0f);
    EXPECT_FLOAT_EQ(record->corners[0].z(), 0.0f);
    EXPECT_FLOAT_EQ(record->corners[1].x(), 200.0f);
    EXPECT_FLOAT_EQ(record->corners[1].y(), 40.0f);
    EXPECT_STREQ(record->Extras().text.AsCharPtr(), "Hello");
    EXPECT_STREQ(record->Extras().fontName.AsCharPtr(), "demo_serif_24");
    EXPECT_EQ(record->Extras().align, 10);
    // The colour's 0 to 255 channels become fractions: 128 gives 128/255.
    EXPECT_FLOAT_EQ(record->color.y(), 128.0f / 255.0f);
    // First child of the canvas: base + 1 (index 0, one ancestor) + 20; the image beside it
    // (second child) base + 2 + 1.
    EXPECT_EQ(record->drawOrder, base + 21);
    const UIRenderData* image = LastRecord(Child<Label>(canvas, "l")->GetRenderId());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->drawOrder, base + 3);

    // A drawOrder set on the element replaces the computed one; the next record, sent because the
    // text changed, carries 5.
    text->drawOrder = 5;
    text->SetText("Changed");
    renderer_->sent.clear();
    Frame();
    record = LastRecord(text->GetRenderId());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->drawOrder, 5);
    EXPECT_STREQ(record->Extras().text.AsCharPtr(), "Changed");
}

TEST_F(TextTest, HitTestAnswersFromTheMeasuredTextOnlyAndIgnoresTheElementTest) {
    RefPtr<FakeFonts> fonts(new FakeFonts);
    Script::Partners::RegisterService("FontManager", fonts.Get());
    // ignoreInput="false" is overridden: the element hit test misses even at the screen centre.
    RefPtr<Text> text = LoadText("guid=\"\" align=\"0\" position=\"0,0\" size=\"300,300\" ignoreInput=\"false\"");
    EXPECT_TRUE(text->IsIgnoringInput()) << "a parsed text never takes the mouse in the element hit test";
    EXPECT_FALSE(text->HitTest(float2(0.5f, 0.5f)));
    // The frame measures the text; HitTestPixels then uses only the measured rectangle, with both
    // edges included, and turns false once the text is hidden.
    Frame();
    // Measured (100, 50) to (140, 70), edges included.
    EXPECT_TRUE(text->HitTestPixels(float2(100, 50)));
    EXPECT_TRUE(text->HitTestPixels(float2(140, 70)));
    EXPECT_FALSE(text->HitTestPixels(float2(141, 60)));
    EXPECT_FALSE(text->HitTestPixels(float2(512, 384))) << "the element's own rectangle plays no part";
    text->SetVisible(false);
    EXPECT_FALSE(text->HitTestPixels(float2(120, 60)));
}

TEST_F(TextTest, MissingRequiredAttributeIsTheReadersFatalError) {
    // Text needs both guid and align; the reader stops the process naming whichever is absent.
    EXPECT_DEATH(LoadText("align=\"0\""), "XmlReader: attribute 'guid' doesn't exist on node 'Text'!");
    EXPECT_DEATH(LoadText("guid=\"\""), "XmlReader: attribute 'align' doesn't exist on node 'Text'!");
}

TEST_F(TextTest, ASteadyTextIsSentAndMeasuredAgainOnlyWhenItChangesOrWasDropped) {
    // Counts the measures: a steady frame must not lay the text out again.
    struct CountingFonts : FakeFonts {
        int measures = 0;
        float4 MeasureText(float x, float y, float w, float h, int32_t a, const String& t, const String& f) override {
            measures++;
            return FakeFonts::MeasureText(x, y, w, h, a, t, f);
        }
    };
    RefPtr<CountingFonts> fonts(new CountingFonts);
    Script::Partners::RegisterService("FontManager", fonts.Get());
    RefPtr<Text> text = LoadText("guid=\"7e570000-0000-4000-8000-0000000000a1\" align=\"0\" position=\"0,0\" size=\"300,40\"");
    Frame();
    ASSERT_NE(LastRecord(text->GetRenderId()), nullptr);
    // The first frame sends the record and measures once.
    EXPECT_EQ(fonts->measures, 1);

    const struct {
        const char* what;
        std::function<void()> change;
        bool sent;
    } cases[] = {
        {"nothing changed", [] {}, false},
        {"a new text", [&] { text->SetText("Changed"); }, true},
        {"the same text set again", [&] { text->SetText("Changed"); }, false},
        {"moved", [&] { text->SetPosition(float2(300, 200)); }, true},
        {"a new colour", [&] { text->SetColor(float4(1, 0, 0, 1)); }, true},
    };
    // Each case makes its change, clears the sent log, runs one frame and expects both a send and
    // exactly one measure, or neither; setting the same text again counts as no change.
    for (const auto& c : cases) {
        const int measuresBefore = fonts->measures;
        c.change();
        renderer_->sent.clear();
        Frame();
        EXPECT_EQ(SentUpdate(text->GetRenderId()), c.sent) << c.what;
        EXPECT_EQ(fonts->measures - measuresBefore, c.sent ? 1 : 0) << c.what;
    }

    // Hidden, the renderer drops the record; shown again, the text is a new record.
    text->SetVisible(false);
    Frame();
    EXPECT_FALSE(renderer_->Holds(text->GetRenderId()));
    // Showing again needs no other change to send the record anew under the same render id.
    text->SetVisible(true);
    Frame();
    EXPECT_TRUE(renderer_->Holds(text->GetRenderId()));
}
