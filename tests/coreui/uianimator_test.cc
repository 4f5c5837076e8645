// Animators at fixed frame times: straight, Bezier and overshooting moves, colour fades,
// texture-rectangle scrolls, angles, sizes and the sequence of animators.
#include "coreui/uianimator.h"

#include <gtest/gtest.h>

#include "coreui/seaquenceanimator.h"

using namespace CoreUI;

namespace {

void ExpectPoint(const float2& p, float x, float y) {
    EXPECT_NEAR(p.x(), x, 1e-3f);
    EXPECT_NEAR(p.y(), y, 1e-3f);
}

TEST(UIAnimatorTest, StraightMoveAtQuarterSteps) {
    RefPtr<UIAnimator> a = UIAnimator::Create();
    a->SetMove(0, 0, 100, 0, 1.0f);
    for (float x : {25.0f, 50.0f, 75.0f, 100.0f}) {
        a->Step(0.25f);
        EXPECT_TRUE(a->IsRunning());
        ExpectPoint(a->GetPosition(), x, 0);
    }
    a->Step(0.25f);
    EXPECT_FALSE(a->IsRunning());
    EXPECT_TRUE(a->IsFinished());
    ExpectPoint(a->GetEndPosition(), 100, 0);
}

TEST(UIAnimatorTest, DelayHoldsTheStartAndNegativeDelayIsZero) {
    RefPtr<UIAnimator> a = UIAnimator::Create();
    a->SetDelay(-1.0f);
    a->SetMove(0, 0, 100, 0, 1.0f);
    a->Step(0.5f);
    ExpectPoint(a->GetPosition(), 50, 0);

    RefPtr<UIAnimator> b = UIAnimator::Create();
    b->SetDelay(0.5f);
    b->SetMove(0, 0, 100, 0, 1.0f);
    b->Step(0.25f);
    EXPECT_TRUE(b->IsRunning());
    ExpectPoint(b->GetPosition(), 0, 0);
}

TEST(UIAnimatorTest, OvershootPassesTheEndAndComesBack) {
    const struct {
        float duration;
        float k;  // overshoot time: 0.4 T, at least 0.2
    } cases[] = {{1.0f, 0.4f}, {0.25f, 0.2f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration);
        RefPtr<UIAnimator> a = UIAnimator::Create();
        a->SetMove(0, 0, 100, 0, c.duration);
        a->SetShake(true);
        a->Step(c.duration);
        ExpectPoint(a->GetPosition(), 100, 0);
        a->Step(c.k / 2);  // half-way: 5 % of the move past the end
        ExpectPoint(a->GetPosition(), 105, 0);
        a->Step(c.k / 2 + 1e-4f);  // a little past k, whatever the rounding of the sums
        ExpectPoint(a->GetPosition(), 100, 0);
        a->Step(0.1f);  // the overshoot is over: nothing left to do
        EXPECT_FALSE(a->IsRunning());
    }
}

TEST(UIAnimatorTest, BezierControlPoints) {
    // Automatic control points from (100,300) to (300,300): p1 (50,220), p2 (200,300).
    RefPtr<UIAnimator> a = UIAnimator::Create();
    a->SetMove(100, 300, 300, 300, 1.0f);
    a->SetBezier(true);
    a->Step(0.5f);
    ExpectPoint(a->GetPosition(), 143.75f, 270.0f);

    // Which control points count as supplied: any coordinate above 0.
    const struct {
        float c1x, c1y, c2x, c2y;
        bool supplied;
    } cases[] = {
        {0, 0, 0, 0, false},
        {-10, 5, 0, 0, true},
        {-10, -5, -1, -1, false},
    };
    for (const auto& c : cases) {
        RefPtr<UIAnimator> b = UIAnimator::Create();
        b->SetMove(100, 300, 300, 300, 1.0f);
        b->SetBezier(true);
        b->SetBezierControlPoints(c.c1x, c.c1y, c.c2x, c.c2y);
        b->Step(0.5f);
        const float u = 0.5f;
        const float x = u * u * u * 100 + 3 * u * u * u * c.c1x + 3 * u * u * u * c.c2x + u * u * u * 300;
        const float y = u * u * u * 300 + 3 * u * u * u * c.c1y + 3 * u * u * u * c.c2y + u * u * u * 300;
        if (c.supplied) {
            ExpectPoint(b->GetPosition(), x, y);
        } else {
            ExpectPoint(b->GetPosition(), 143.75f, 270.0f);
        }
    }
}

TEST(UIAnimatorTest, ColourFades) {
    const float4 start(0.2f, 0.4f, 0.6f, 1.0f);
    const float4 end(1.0f, 0.0f, 0.0f, 0.0f);
    const struct {
        bool alpha, colour;
        float4 half;
    } cases[] = {
        {false, false, start},                             // nothing selected: no change
        {true, false, float4(0.2f, 0.4f, 0.6f, 0.5f)},     // alpha only keeps r, g, b
        {false, true, float4(0.6f, 0.2f, 0.3f, 1.0f)},     // colour only keeps alpha
        {true, true, float4(0.6f, 0.2f, 0.3f, 1.0f)},      // the colour fade runs last
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.alpha << c.colour);
        RefPtr<UIAnimator> a = UIAnimator::Create();
        a->SetColor(start, end, 1.0f);
        a->SetAlphaFade(c.alpha);
        a->SetColorFade(c.colour);
        a->Step(0.5f);
        const float4 got = a->GetColor();
        EXPECT_NEAR(got.x(), c.half.x(), 1e-5f);
        EXPECT_NEAR(got.y(), c.half.y(), 1e-5f);
        EXPECT_NEAR(got.z(), c.half.z(), 1e-5f);
        EXPECT_NEAR(got.w(), c.half.w(), 1e-5f);
        EXPECT_TRUE(a->HasColor());
    }
}

TEST(UIAnimatorTest, ColourFadeEndingShortensTheStepOfTheMove) {
    // The fade ends 0.1 s into a 0.3 s frame: the move advances by 0.1 s in that frame.
    RefPtr<UIAnimator> a = UIAnimator::Create();
    a->SetColor(float4(0, 0, 0, 0), float4(0, 0, 0, 1), 0.5f);
    a->SetAlphaFade(true);
    a->SetMove(0, 0, 100, 0, 1.0f);
    a->Step(0.4f);
    ExpectPoint(a->GetPosition(), 40, 0);
    a->Step(0.3f);
    EXPECT_NEAR(a->GetColor().w(), 1.0f, 1e-6f);
    ExpectPoint(a->GetPosition(), 50, 0);
}

TEST(UIAnimatorTest, TextureRectangleFollowsTheMoveAndKeepsItsLastValue) {
    RefPtr<UIAnimator> a = UIAnimator::Create();
    a->SetUV(float4(0, 0, 0.5f, 1), float4(0.5f, 0, 1, 1));
    a->SetMove(0, 0, 0, 0, 1.0f);
    a->Step(0.5f);
    EXPECT_NEAR(a->GetUV().x(), 0.25f, 1e-6f);
    EXPECT_NEAR(a->GetUV().z(), 0.75f, 1e-6f);
    // In the frame the move reaches its duration the rectangle keeps the previous value.
    a->Step(0.5f);
    EXPECT_NEAR(a->GetUV().x(), 0.25f, 1e-6f);
}

TEST(UIAnimatorTest, AngleAndSize) {
    RefPtr<UIAnimator> a = UIAnimator::Create();
    a->SetAngle(90.0f, 1.0f, 10.0f);
    a->Step(0.5f);
    EXPECT_NEAR(a->GetAngle(), 55.0f, 1e-4f);
    a->Step(0.5f);
    EXPECT_NEAR(a->GetAngle(), 100.0f, 1e-4f);

    // A size without its own duration follows the move time, one frame late.
    RefPtr<UIAnimator> s = UIAnimator::Create();
    s->SetSize(10, 10, 110, 60, 0);
    s->SetMove(0, 0, 0, 0, 1.0f);
    s->Step(0.5f);
    ExpectPoint(s->GetSize(), 10, 10);
    s->Step(0.25f);
    ExpectPoint(s->GetSize(), 35, 22.5f);

    RefPtr<UIAnimator> own = UIAnimator::Create();
    own->SetSize(10, 10, 110, 60, 2.0f);
    own->Step(1.0f);
    ExpectPoint(own->GetSize(), 60, 35);
}

TEST(UIAnimatorTest, ZeroDurationMoveEndsAtOnce) {
    RefPtr<UIAnimator> a = UIAnimator::Create();
    a->SetMove(5, 6, 50, 60, 0.0f);
    a->Step(0.1f);
    EXPECT_FALSE(a->IsRunning());
    EXPECT_TRUE(a->IsFinished());
    ExpectPoint(a->GetPosition(), 5, 6);
    ExpectPoint(a->GetEndPosition(), 50, 60);
}

// A used animator that is reset runs a new move exactly as a new animator does: nothing of
// its finished overshooting, fading, sized move is left over.
TEST(UIAnimatorTest, AResetAnimatorRunsANewMoveAsANewOneDoes) {
    RefPtr<UIAnimator> used = UIAnimator::Create();
    used->SetDelay(0.1f);
    used->SetMove(0, 0, 100, 0, 0.5f);
    used->SetShake(true);
    used->SetBezier(true);
    used->SetSize(10, 10, 20, 20, 0.5f);
    used->SetColor(float4(1, 1, 1, 0), float4(1, 1, 1, 1), 0.5f);
    used->SetAlphaFade(true);
    for (int i = 0; i < 10; i++) used->Step(0.25f);
    ASSERT_TRUE(used->IsFinished());
    used->Reset();

    RefPtr<UIAnimator> fresh = UIAnimator::Create();
    EXPECT_FALSE(used->IsFinished());
    EXPECT_FALSE(used->HasPosition() || used->HasSize() || used->HasColor() || used->IsAlphaFade());
    for (UIAnimator* a : {used.Get(), fresh.Get()}) {
        a->SetMove(0, 200, 0, 290, 0.6f);
        a->SetShake(true);
    }
    for (int i = 0; i < 6; i++) {
        used->Step(0.2f);
        fresh->Step(0.2f);
        EXPECT_EQ(used->IsRunning(), fresh->IsRunning()) << i;
        ExpectPoint(used->GetPosition(), fresh->GetPosition().x(), fresh->GetPosition().y());
    }
}

TEST(SeaquenceAnimatorTest, SecondMoveStartsInTheFrameTheFirstEnds) {
    RefPtr<SeaquenceAnimator> seq = SeaquenceAnimator::Create();
    RefPtr<UIAnimator> first = UIAnimator::Create();
    first->SetMove(0, 0, 100, 0, 0.5f);
    RefPtr<UIAnimator> second = UIAnimator::Create();
    second->SetMove(100, 0, 100, 100, 0.5f);
    seq->Add(first);
    seq->Add(second);
    EXPECT_TRUE(seq->HasPosition());
    ExpectPoint(seq->GetPosition(), 0, 0);

    const struct {
        float x, y;
    } frames[] = {{50, 0}, {100, 0}, {100, 50}, {100, 100}};
    for (const auto& f : frames) {
        seq->Step(0.25f);
        EXPECT_TRUE(seq->IsRunning());
        ExpectPoint(seq->GetPosition(), f.x, f.y);
    }
    EXPECT_EQ(seq->GetQueueSize(), 1);
    seq->Step(0.25f);
    EXPECT_FALSE(seq->IsRunning());
    EXPECT_EQ(seq->GetQueueSize(), 0);
    ExpectPoint(seq->GetEndPosition(), 100, 100);
}

TEST(SeaquenceAnimatorTest, TrackSettersCopyTheHeadAgain) {
    RefPtr<SeaquenceAnimator> seq = SeaquenceAnimator::Create();
    RefPtr<UIAnimator> head = UIAnimator::Create();
    head->SetColor(float4(1, 0, 0, 1), float4(0, 0, 1, 1), 1.0f);
    seq->Add(head);
    seq->SetMove(1, 2, 3, 4, 5);  // ignored: the head has no move
    EXPECT_FALSE(seq->HasPosition());
    EXPECT_TRUE(seq->HasColor());
    EXPECT_NEAR(seq->GetColor().x(), 1.0f, 1e-6f);
}

}  // namespace
