// The image elements: the label's mask, the flip-book's frame clock, the slide show's
// cross-fades, the flat quad's record and the frame of four edges.
#include <gtest/gtest.h>

#include "coreui/elements/animatedblendinglabel.h"
#include "coreui/elements/animatedlabel.h"
#include "coreui/elements/equad.h"
#include "coreui/elements/label.h"
#include "coreui/elements/rect.h"
#include "tests/coreui/elements/elementfixture.h"

using namespace CoreUI;
using ElementTests::ElementTest;

namespace {

// A mask that takes every point, whatever its visibility.
class EverywhereMask : public Element {
public:
    bool HitTest(const float2&) override { return true; }
    int32_t HitBounds(FloatRect&) const override { return HitAnywhere; }
};

using ImageElementTest = ElementTest;

/// A flip-book's children: `count` labels with distinct texture rectangles.
std::string Frames(int count) {
    std::string nodes;
    for (int i = 0; i < count; i++) {
        const std::string u = std::to_string(i * 0.25);
        nodes += "<Label id=\"f" + std::to_string(i) + "\" size=\"64,64\" defaultUV=\"" + u + ",0," + u + ",1\"/>";
    }
    return nodes;
}

}  // namespace

TEST_F(ImageElementTest, LabelMaskDecidesTheHitEvenWhileTheLabelIsHidden) {
    RefPtr<Canvas> canvas = Load(
        "<Label id=\"plain\" position=\"-200,0\" size=\"100,100\"/>"
        "<Label id=\"masked\" position=\"200,0\" size=\"100,100\">"
        "<Element id=\"mask\" position=\"0,0\" size=\"20,20\"/></Label>");
    RefPtr<Label> plain = Child<Label>(canvas, "plain");
    RefPtr<Label> masked = Child<Label>(canvas, "masked");
    const float2 plainCentre(312.0f / 1024, 0.5f);
    const float2 maskedCorner(672.0f / 1024, 0.5f - 45.0f / 768);  // inside the label, outside the mask
    const float2 maskedCentre(712.0f / 1024, 0.5f);
    EXPECT_TRUE(plain->HitTest(plainCentre));
    EXPECT_FALSE(masked->HitTest(maskedCorner));
    EXPECT_TRUE(masked->HitTest(maskedCentre));

    RefPtr<Label> hidden = Child<Label>(canvas, "plain");
    RefPtr<Element> everywhere(new EverywhereMask);
    everywhere->SetId("mask");
    hidden->AddChild(everywhere);
    hidden->SetVisible(false);
    EXPECT_TRUE(hidden->HitTest(float2(0.0f, 0.0f)));
}

TEST_F(ImageElementTest, AnimatedLabelChangesFrameOnlyWhenTheClockPassesTheFrameTime) {
    RefPtr<AnimatedLabel> book =
        Child<AnimatedLabel>(Load("<Animation id=\"a\" position=\"0,0\" animFadeTime=\"0.25\">" + Frames(3) +
                                  "</Animation>"),
                             "a");
    EXPECT_FLOAT_EQ(book->GetFrameTime(), 0.25f);
    // 0.125 s a frame: the clock reaches exactly 0.25 on the second update, which is not
    // more than the frame time, so the change comes with the third.
    const int expected[] = {0, 0, 1, 1, 1, 2, 2, 2, 0, 0, 0, 1};
    for (int frame = 0; frame < 12; frame++) {
        Step(0.125);
        EXPECT_EQ(book->GetCurrentFrame(), expected[frame]) << "update " << frame + 1;
    }
    // The record shows the texture rectangle of the frame shown; the children draw nothing.
    const UIRenderData* record = LastRecord(book->GetRenderId());
    ASSERT_NE(record, nullptr);
    EXPECT_FLOAT_EQ(record->cornerUV[0].x(), 0.25f);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(LastRecord(book->GetChild(i)->GetRenderId()), nullptr) << "frame " << i;
    }
    EXPECT_FLOAT_EQ(book->GetSize().x(), 64.0f) << "the frame's size";

    // Default frame time and an empty flip-book: no frames to show, nothing breaks.
    RefPtr<AnimatedLabel> empty =
        Child<AnimatedLabel>(Load("<Animation id=\"e\" position=\"0,0\" size=\"10,10\"/>"), "e");
    EXPECT_FLOAT_EQ(empty->GetFrameTime(), 0.3f);
    Step(0.5);
    EXPECT_EQ(empty->GetCurrentFrame(), 0);
}

TEST_F(ImageElementTest, BlendingLabelShowsEachChildThenFadesItOutOverTheNext) {
    RefPtr<AnimatedBlendingLabel> show = Child<AnimatedBlendingLabel>(
        Load("<AnimatedBlendingLabel id=\"s\" position=\"0,0\" blendingTime=\"1\" staticShowTime=\"2\" "
             "isCycled=\"no\">" +
             Frames(3) + "</AnimatedBlendingLabel>"),
        "s");
    auto alpha = [&](int child) { return show->GetChild(child)->GetColor().w(); };
    EXPECT_FLOAT_EQ(alpha(0), 1.0f);
    EXPECT_FLOAT_EQ(alpha(1), 0.0f);
    EXPECT_FLOAT_EQ(alpha(2), 0.0f);

    Step(2.0);  // static time over: the cross-fade to child 1 begins
    EXPECT_TRUE(show->IsBlending());
    EXPECT_FLOAT_EQ(alpha(1), 1.0f);
    EXPECT_GT(show->GetChild(0)->drawOrder, show->GetChild(1)->drawOrder) << "the outgoing child lies on top";
    Step(0.25);
    EXPECT_FLOAT_EQ(alpha(0), 0.75f);
    Step(0.75);  // blend over
    EXPECT_FALSE(show->IsBlending());
    EXPECT_EQ(show->GetCurrentChild(), 1);

    Step(2.0);
    Step(1.0);
    EXPECT_EQ(show->GetCurrentChild(), 2);
    // Not cycled: the last child fades into the first, then the show stops on child 0.
    Step(2.0);
    EXPECT_FLOAT_EQ(alpha(0), 1.0f);
    Step(1.0);
    EXPECT_FALSE(show->IsPlaying());
    EXPECT_EQ(show->GetCurrentChild(), 2);
    Step(10.0);
    EXPECT_FALSE(show->IsBlending());
}

TEST_F(ImageElementTest, BlendingLabelTimesAreRequiredAndItsBoolStrict) {
    EXPECT_DEATH(Load("<AnimatedBlendingLabel id=\"s\" staticShowTime=\"2\"/>"),
                 "XmlReader: attribute 'blendingTime' doesn't exist on node 'AnimatedBlendingLabel'!");
    EXPECT_DEATH(Load("<AnimatedBlendingLabel id=\"s\" blendingTime=\"1\" staticShowTime=\"2\" isCycled=\"1\"/>"),
                 "Invalid string value for bool!");
}

TEST_F(ImageElementTest, QuadSendsAFlatColouredRecordAtItsDerivedOrder) {
    RefPtr<EQuad> quad =
        Child<EQuad>(Load("<EQuad id=\"q\" position=\"0,0\" size=\"1024,768\" defaultColor=\"0,0,0,0.6\"/>"), "q");
    Frame();
    const UIRenderData* record = LastRecord(quad->GetRenderId());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->kind, UIRenderData::ColouredQuad);
    EXPECT_EQ(record->drawOrder, window_->GetDrawBase() + 2);
    EXPECT_FLOAT_EQ(record->color.w(), 0.6f);
    EXPECT_TRUE(record->texture.IsEmpty());
    // The whole screen, with the half-pixel shift.
    EXPECT_NEAR(record->corners[0].x(), -1.0f - 1.0f / 1024, 1e-5);
    EXPECT_NEAR(record->corners[0].y(), 1.0f + 1.0f / 768, 1e-5);
}

TEST_F(ImageElementTest, RectDrawsFourEdgesOnlyWhileItsFrameIsShown) {
    RefPtr<Rect> frame = Child<Rect>(Load("<Rect id=\"r\" position=\"0,0\" size=\"100,50\"/>"), "r");
    Frame();
    for (const char* edge : {"left", "right", "top", "bottom"}) {
        EXPECT_EQ(LastRecord(frame->GetPiece(edge)->GetRenderId()), nullptr) << edge;
    }
    frame->SetFrameShown(true);
    frame->SetThickness(2.0f);
    Frame();
    struct Edge {
        const char* name;
        float x, y, w, h;
    };
    const Edge edges[] = {{"left", 462, 384, 2, 52},
                          {"right", 562, 384, 2, 52},
                          {"top", 512, 359, 102, 2},
                          {"bottom", 512, 409, 102, 2}};
    for (const Edge& e : edges) {
        RefPtr<EQuad> piece = frame->GetPiece(e.name);
        EXPECT_NEAR(piece->GetPosition().x(), e.x, 1e-3) << e.name;
        EXPECT_NEAR(piece->GetPosition().y(), e.y, 1e-3) << e.name;
        EXPECT_NEAR(piece->GetSize().x(), e.w, 1e-3) << e.name;
        EXPECT_NEAR(piece->GetSize().y(), e.h, 1e-3) << e.name;
        const UIRenderData* record = LastRecord(piece->GetRenderId());
        ASSERT_NE(record, nullptr) << e.name;
        EXPECT_EQ(record->drawOrder, window_->GetDrawBase() + 2) << "the frame lends its derived order";
    }
}
