// Windows and their canvas: alignment to the virtual screen, show and hide with their
// texture messages, draw bases, canvas animations and what the canvas renders.
#include "coreui/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "coreui/elements/label.h"
#include "coreui/elements/primitive.h"
#include "tests/coreui/uifixture.h"

using namespace CoreUI;
using UITest::UIFixture;

namespace {

// The shared fixture is used unchanged; MakeWindow, MakeElement, Tick, Mouse, Frame, Record and
// the renderer's Sent come from it.
class WindowTest : public UIFixture {};

// Renders whatever its visibility, like a video.
class AlwaysRendered : public Element {
public:
    // renders counts calls to Render, which does nothing else, so a test can see whether the
    // canvas drew the element while it was hidden.
    int renders = 0;
    // True asks for rendering even when the visibility flag is off.
    bool RendersWhileHidden() const override { return true; }
    void Render() override { renders++; }
};

// Finishes like a one-shot particle effect once told.
// Counts the hit tests it is asked (the same answers as any element).
class CountedElement : public Element {
public:
    // The answer is the base class's own, so only how often the element is asked can differ from a
    // plain element.
    int tests = 0;
    bool HitTest(const float2& point) override {
        tests++;
        return Element::HitTest(point);
    }
};

class OneShot : public Element {
public:
    // Starts false and is set by the test. Once it is true, the canvas drops the element on its
    // next update.
    bool done = false;
    bool IsFinishedEffect() const override { return done; }
};

TEST_F(WindowTest, AlignmentPlacesTheCanvasAndItsChildren) {
    // Canvas positions on the 1024×768 virtual screen: the centre is 512,384, the right and bottom
    // edges are 1024 and 768, and the unaligned pair is expected at the centre too.
    const struct {
        const char* x;
        const char* y;
        float cx, cy;
    } cases[] = {
        {"CenterX", "CenterY", 512, 384},
        {"UnalignedX", "UnalignedY", 512, 384},
        {"LeftSide", "UpSide", 0, 0},
        {"RightSide", "DownSide", 1024, 768},
        {"LeftSide", "DownSide", 0, 768},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y);
        RefPtr<Window> w = MakeWindow("w");
        w->SetXAlign(Window::StringToAlignX(c.x));
        w->SetYAlign(Window::StringToAlignY(c.y));
        // Each name must survive the round trip from string to alignment and back unchanged.
        EXPECT_STREQ(Window::AlignXToString(w->GetXAlign()).AsCharPtr(), c.x);
        EXPECT_STREQ(Window::AlignYToString(w->GetYAlign()).AsCharPtr(), c.y);
        RefPtr<Element> child = MakeElement("child", 10, 20, 4, 4);
        w->GetCanvas()->AddChild(child);
        // The child was added before Align and moves with the canvas: its 10,20 offset is added,
        // e.g. 512+10, 384+20 for the centred pair.
        w->Align();
        EXPECT_NEAR(w->GetCanvas()->GetPosition().x(), c.cx, 1e-3f);
        EXPECT_NEAR(w->GetCanvas()->GetPosition().y(), c.cy, 1e-3f);
        EXPECT_NEAR(child->GetPosition().x(), c.cx + 10, 1e-3f);
        EXPECT_NEAR(child->GetPosition().y(), c.cy + 20, 1e-3f);
    }
}

// Whether any child of the canvas takes the pixel, asked of each child (the canvas's kept
// bounds play no part).
bool AnyChildHit(const RefPtr<Window>& w, float x, float y) {
    for (const RefPtr<Element>& child : w->GetCanvas()->GetChildren()) {
        // Points are given in pixels and scaled into the 0–1 range that hit tests take: 512 px
        // becomes 0.5.
        if (child->HitTest(float2(x / 1024.0f, y / 768.0f))) return true;
    }
    return false;
}

// After every kind of change, the window's kept hit answer must agree with asking each child
// directly.
TEST_F(WindowTest, KeptHitBoundsFollowEveryChangeOfTheElements) {
    RefPtr<Window> w = MakeWindow("w");
    w->Attach();
    RefPtr<Canvas> canvas = w->GetCanvas();
    RefPtr<Element> a = MakeElement("a", 100, 100, 40, 40);
    canvas->AddChild(a);
    RefPtr<Label> label = Label::Create();
    label->SetId("label");
    label->SetPosition(float2(300, 300));
    label->SetSize(float2(40, 40));
    canvas->AddChild(label.Cast<Element>());
    RefPtr<Element> mask = MakeElement("mask", 300, 300, 10, 10);
    // Once the label has a mask, the mask decides where the label is hit and the label's own
    // rectangle stops counting.
    label->AddChild(mask);
    // c is made but not added yet; the "added" and "removed" steps use it.
    RefPtr<Element> c = MakeElement("c", 700, 100, 20, 20);

    // The point of each change is asked first, before anything else could make the canvas
    // look at its children again; then a grid of points against the children's answers.
    const struct {
        const char* change;
        std::function<void()> apply;
        float x, y;
        bool hit;
    } steps[] = {
        {"moved", [&] { a->SetPosition(float2(800, 600)); }, 800, 600, true},
        {"moved twice between two tests",
         [&] {
             // Only the last position may count; the first move must leave no stale area behind.
             a->SetPosition(float2(200, 700));
             a->SetPosition(float2(900, 650));
         },
         900, 650, true},
        {"moved back onto its place", [&] { a->SetPosition(float2(800, 600)); }, 800, 600, true},
        {"resized", [&] { a->SetSize(float2(200, 40)); }, 710, 600, true},
        {"hidden", [&] { a->SetVisible(false); }, 800, 600, false},
        {"moved while hidden", [&] { a->SetPosition(float2(500, 650)); }, 500, 650, false},
        {"shown", [&] { a->SetVisible(true); }, 500, 650, true},
        {"ignoring input", [&] { a->SetIgnoreInput(true); }, 500, 650, false},
        {"taking input", [&] { a->SetIgnoreInput(false); }, 500, 650, true},
        {"moved twice untold, then told once",
         [&] {
             // HitGeneration marks kept hit answers as stale. Untold changes leave it alone, and
             // TakeMovedArea is what bumps it.
             const uint32_t generation = Element::HitGeneration();
             // MoveUntold reports whether the position changed: true twice, then false for the
             // same 950,700 again.
             EXPECT_TRUE(a->MoveUntold(float2(100, 700)));
             EXPECT_TRUE(a->MoveUntold(float2(950, 700)));
             EXPECT_FALSE(a->MoveUntold(float2(950, 700)));
             EXPECT_EQ(Element::HitGeneration(), generation);
             // Telling the canvas once about the final rectangle must be enough for the hit at
             // 950,700 to be found.
             canvas->TakeMovedArea(a->GetRect());
             EXPECT_NE(Element::HitGeneration(), generation);
         },
         950, 700, true},
        {"hidden untold, then told once",
         [&] {
             const uint32_t generation = Element::HitGeneration();
             // Hiding untold changes the flag at once, but the generation changes only when the
             // canvas is told.
             a->SetVisibleUntold(false);
             EXPECT_FALSE(a->GetVisibleFlag());
             EXPECT_EQ(Element::HitGeneration(), generation);
             canvas->TakeMovedArea(a->GetRect());
             EXPECT_NE(Element::HitGeneration(), generation);
         },
         950, 700, false},
        {"moved and shown untold, then told once",
         [&] {
             EXPECT_TRUE(a->MoveUntold(float2(60, 60)));
             a->SetVisibleUntold(true);
             canvas->TakeMovedArea(a->GetRect());
         },
         60, 60, true},
        {"moved back", [&] { a->SetPosition(float2(500, 650)); }, 500, 650, true},
        {"added", [&] { canvas->AddChild(c); }, 700, 100, true},
        {"mask moved under its label", [&] { mask->SetPosition(float2(50, 700)); }, 50, 700, true},
        {"the label's own place no longer", [&] {}, 300, 300, false},
        {"removed", [&] { canvas->RemoveChild(c); }, 700, 100, false},
        {"laid out as one", [&] { canvas->MoveBy(float2(0.1f, 0.0f)); }, 500 + 102.4f, 650, true},
    };
    // Each step is applied, and its own point is checked first. Then a grid every 8 pixels over
    // the whole screen (129 × 97 points, edges included) compares the window's answer with the
    // children's answers.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply();
        // Positions are centres: after the resize, a spans 800 ± 100 horizontally, so 710 is
        // inside.
        EXPECT_EQ(w->HitTest(float2(step.x / 1024.0f, step.y / 768.0f)), step.hit);
        EXPECT_EQ(AnyChildHit(w, step.x, step.y), step.hit);
        for (float y = 0; y <= 768; y += 8) {
            for (float x = 0; x <= 1024; x += 8) {
                // ASSERT stops at the first mismatching point and prints its pixel coordinates.
                ASSERT_EQ(w->HitTest(float2(x / 1024.0f, y / 768.0f)), AnyChildHit(w, x, y)) << x << "," << y;
            }
        }
    }
    // Laid out again, the bounds are those of the picture and the mask, no larger.
    FloatRect bounds;
    bool exact = false;
    // The canvas moved by 0.1 in screen units, which is 0.1 × 1024 = 102.4 px. The kept bounds
    // must then be reported as exact.
    ASSERT_EQ(canvas->GetKeptHitBounds(bounds, exact), Element::HitInBounds);
    EXPECT_TRUE(exact);
    // The left edge comes from the mask: centre 50, half-size 5, plus the 102.4 shift.
    EXPECT_NEAR(bounds.left * 1024.0f, 50 + 102.4f - 5, 1e-2f);
    // The right edge comes from a: centre 500 and half-width 100 from its 200 width, plus the
    // shift.
    EXPECT_NEAR(bounds.right * 1024.0f, 500 + 102.4f + 100, 1e-2f);
    // The top comes from a (650 minus half of 40) and the bottom from the mask (700 plus 5). The
    // label and the removed c add nothing.
    EXPECT_NEAR(bounds.top * 768.0f, 650 - 20, 1e-2f);
    EXPECT_NEAR(bounds.bottom * 768.0f, 700 + 5, 1e-2f);
}

TEST_F(WindowTest, ALabelThatLosesItsMaskIsHitOnItsOwnPlaceAgain) {
    const struct {
        const char* how;
        std::function<void(const RefPtr<Label>&, const RefPtr<Element>&)> remove;
    } cases[] = {
        {"removed", [](const RefPtr<Label>& label, const RefPtr<Element>& mask) { label->RemoveChild(mask); }},
        {"detached", [](const RefPtr<Label>& label, const RefPtr<Element>& mask) { label->DetachChild(mask); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        RefPtr<Window> w = MakeWindow("w");
        w->Attach();
        RefPtr<Label> label = Label::Create();
        label->SetId("label");
        label->SetPosition(float2(300, 300));
        // The 100×100 label centred at 300,300 covers 250–350, while the 10×10 mask covers only
        // 295–305, so 340,340 lies between them.
        label->SetSize(float2(100, 100));
        w->GetCanvas()->AddChild(label.Cast<Element>());
        RefPtr<Element> mask = MakeElement("mask", 300, 300, 10, 10);
        label->AddChild(mask);
        const float2 edge(340.0f / 1024, 340.0f / 768);  // the label's, outside the mask
        EXPECT_FALSE(manager->TopWindowAt(edge).IsValid()) << "the mask decides";

        // Both ways of taking the mask off must bring the label's own rectangle back into play.
        c.remove(label, mask);
        EXPECT_EQ(manager->TopWindowAt(edge), w) << "the label's own rectangle answers";
        // Detached so that the next case's window is the only one at the point.
        w->Detach();
    }
}

TEST(WindowDeathTest, UnknownAlignmentsAreFatal) {
    // Unknown names die during conversion, whereas a bad number stored with SetYAlign is only
    // caught when Align uses it.
    EXPECT_DEATH(Window::StringToAlignX("Middle"), "Wrong X alignment set!");
    EXPECT_DEATH(Window::StringToAlignY("CenterX"), "Wrong Y alignment set!");
    EXPECT_DEATH(Window::AlignXToString(4), "Wrong X alignment set!");
    EXPECT_DEATH(
        {
            RefPtr<Window> w = Window::Create();
            w->SetYAlign(7);
            w->Align();
        },
        "Invalid Y windowalignment!");
}

// The expected bases are 1000000 plus 100 for each attached window, the new one included. After b
// detaches, two windows remain, so d becomes the third at 1000300 again.
TEST_F(WindowTest, DrawBasesFollowTheAttachCount) {
    RefPtr<Window> a = MakeWindow("a"), b = MakeWindow("b"), c = MakeWindow("c"), d = MakeWindow("d");
    a->Attach();
    b->Attach();
    c->Attach();
    EXPECT_EQ(a->GetDrawBase(), 1000100);
    EXPECT_EQ(b->GetDrawBase(), 1000200);
    EXPECT_EQ(c->GetDrawBase(), 1000300);
    b->Detach();
    EXPECT_FALSE(b->GetCanvas().IsValid());  // a detached window cannot show again
    d->Attach();
    EXPECT_EQ(d->GetDrawBase(), 1000300);
    // Attaching twice warns and changes nothing.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    // Attaching a a second time only warns: the count stays at 3 and a keeps its base.
    manager->AttachWindow(a);
    const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("Window already attached!"), std::string::npos);
    EXPECT_EQ(manager->GetAttachedWindows().Size(), 3);
    EXPECT_EQ(a->GetDrawBase(), 1000100);
}

TEST_F(WindowTest, ShowAndHideHandTheTextureOverAndHideTheCanvas) {
    RefPtr<Window> w = MakeWindow("menu");
    RefPtr<Element> e = MakeElement("e", 100, 100, 10, 10);
    w->GetCanvas()->AddChild(e);
    w->Show();  // never attached: attaches and gets the next base
    EXPECT_TRUE(w->IsAttached());
    EXPECT_EQ(w->GetDrawBase(), 1000100);
    ASSERT_EQ(renderer->Sent<LoadUITexture>().size(), 1u);
    // The texture name is the window's name with .png added, and it is sent in one load message.
    EXPECT_STREQ(renderer->Sent<LoadUITexture>()[0]->name.AsCharPtr(), "menu.png");
    EXPECT_NE(Frame(e), nullptr);

    w->Hide();
    EXPECT_TRUE(w->IsHidden());
    // Once hidden, the element has no render record.
    EXPECT_EQ(Record(e->GetRenderId()), nullptr);
    ASSERT_EQ(renderer->Sent<UnLoadUITexture>().size(), 1u);
    EXPECT_FALSE(renderer->Sent<UnLoadUITexture>()[0]->unload);  // released, not unloaded
    // Hiding a hidden window gives the texture up again and changes nothing else.
    const size_t sentBefore = renderer->sent.size();
    w->SetHideReleasesTexture(false);
    w->Hide();
    // With release-on-hide turned off, the one extra message carries unload set.
    EXPECT_EQ(renderer->sent.size(), sentBefore + 1);
    EXPECT_TRUE(renderer->Sent<UnLoadUITexture>()[1]->unload);
    // A hidden window answers no hit, even at the element's centre.
    EXPECT_FALSE(w->HitTest(float2(100.0f / 1024, 100.0f / 768)));

    w->Show();
    EXPECT_FALSE(w->IsHidden());
    EXPECT_NE(Frame(e), nullptr);
    // Shown again, the element has a frame once more and is hit.
    EXPECT_TRUE(w->HitTest(float2(100.0f / 1024, 100.0f / 768)));
}

TEST_F(WindowTest, HiddenChildrenAreAskedOnlyWhenTheyCanAnswer) {
    const float2 point(500.0f / 1024.0f, 400.0f / 768.0f);
    const auto circle = [](float size) {
        RefPtr<Primitive> p = Primitive::Create();
        p->SetType("circle");
        p->SetPosition(float2(500, 400));
        p->SetSize(float2(size, size));
        return p;
    };
    RefPtr<Window> w = MakeWindow("w");
    w->Attach();
    RefPtr<Canvas> canvas = w->GetCanvas();

    // Two corners keep the point inside the canvas's bounds without being hit there.
    canvas->AddChild(MakeElement("corner1", 400, 300, 20, 20));
    // The corners are centred at 400,300 and 600,500 with size 20, stretching the bounds to
    // 390–610 by 290–510. That contains 500,400, yet neither corner covers it.
    canvas->AddChild(MakeElement("corner2", 600, 500, 20, 20));

    // A plain hidden element is passed over without its hit test, shown again it is asked.
    RefPtr<CountedElement> plain(new CountedElement);
    plain->SetId("plain");
    plain->SetSize(float2(40, 40));
    plain->SetPosition(float2(500, 400));
    canvas->AddChild(plain.Cast<Element>());
    plain->SetVisible(false);
    EXPECT_FALSE(w->HitTest(point));
    // The hidden element was passed over without a call, so tests is still 0.
    EXPECT_EQ(plain->tests, 0);
    plain->SetVisibleUntold(true);
    // Shown untold, it counts again only after the canvas takes its area; it is then asked exactly
    // once and hit.
    canvas->TakeMovedArea(plain->GetRect());
    EXPECT_TRUE(w->HitTest(point));
    EXPECT_EQ(plain->tests, 1);
    canvas->RemoveChild(plain.Cast<Element>());

    // Those whose answer does not need their own flag still answer while hidden: a circle
    // mask, a label through its mask, a canvas through its children.
    RefPtr<Primitive> mask = circle(60);
    RefPtr<Label> label = Label::Create();
    label->SetId("label");
    label->SetPosition(float2(500, 400));
    label->SetSize(float2(40, 40));
    RefPtr<Primitive> labelMask = circle(60);
    labelMask->SetId("mask");
    RefPtr<Canvas> inner = Canvas::Create();
    const struct {
        const char* name;
        RefPtr<Element> child;
        std::function<void()> fill;
    } cases[] = {
        {"circle mask", mask.Cast<Element>(), [] {}},
        {"label with a circle mask", label.Cast<Element>(), [&] { label->AddChild(labelMask.Cast<Element>()); }},
        {"canvas", inner.Cast<Element>(), [&] { inner->AddChild(circle(60).Cast<Element>()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        canvas->AddChild(c.child);
        c.fill();
        c.child->SetVisible(false);
        EXPECT_TRUE(c.child->HitTest(point));
        EXPECT_TRUE(w->HitTest(point));
        canvas->RemoveChild(c.child);
        // With the child gone only the corners remain, so the point misses again, which keeps the
        // cases independent.
        EXPECT_FALSE(w->HitTest(point));
    }
}

TEST_F(WindowTest, TheSharedHitWalkAnswersAsHitTestAndChildAt) {
    // What the UI manager's routing asks of the window on top: its hit test and its element
    // there, in one walk. Children from the first added to the last (the last is looked at
    // first); hidden masks answer hit tests but are never the element.
    const float2 point(500.0f / 1024.0f, 400.0f / 768.0f);
    const auto circle = [](bool shown) {
        RefPtr<Primitive> p = Primitive::Create();
        p->SetType("circle");
        p->SetPosition(float2(500, 400));
        p->SetSize(float2(60, 60));
        p->SetVisible(shown);
        return p.Cast<Element>();
    };
    const auto plain = [this](const char* id, float x, bool shown, bool ignoresInput) {
        RefPtr<Element> e = MakeElement(id, x, 400, 40, 40);
        e->SetVisible(shown);
        e->SetIgnoreInput(ignoresInput);
        return e;
    };
    const struct {
        const char* name;
        std::function<std::vector<RefPtr<Element>>()> children;
        bool hit;
        int element;  // index of the element found, -1: none
    } cases[] = {
        {"nothing at the point", [&] { return std::vector<RefPtr<Element>>{plain("a", 100, true, false)}; }, false, -1},
        {"one shown element", [&] { return std::vector<RefPtr<Element>>{plain("a", 500, true, false)}; }, true, 0},
        {"the last added of two",
         [&] { return std::vector<RefPtr<Element>>{plain("a", 500, true, false), plain("b", 510, true, false)}; },
         true, 1},
        {"a hidden mask over an element",
         [&] { return std::vector<RefPtr<Element>>{plain("a", 500, true, false), circle(false)}; }, true, 0},
        {"a hidden mask alone", [&] { return std::vector<RefPtr<Element>>{circle(false)}; }, true, -1},
        {"an element ignoring input over another",
         [&] { return std::vector<RefPtr<Element>>{plain("a", 500, true, false), plain("b", 500, true, true)}; },
         true, 0},
        {"a hidden element", [&] { return std::vector<RefPtr<Element>>{plain("a", 500, false, false)}; }, false, -1},
    };
    // Children of 40 at 500 and 510 both cover the point (510 ± 20 reaches 490), so the later one
    // wins. A hidden circle makes the window hit but is skipped as the element. An element
    // ignoring input yields to the one below it. A hidden plain element gives neither a hit nor an
    // element.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Window> w = MakeWindow("w");
        w->Attach();
        const std::vector<RefPtr<Element>> children = c.children();
        for (const RefPtr<Element>& child : children) w->GetCanvas()->AddChild(child);
        Element* found = nullptr;
        bool known = false;
        // Every case expects known to come back true.
        EXPECT_EQ(w->HitTestAndChildAt(point, found, known), c.hit);
        EXPECT_TRUE(known);
        EXPECT_EQ(w->HitTest(point), c.hit);
        // Elements are compared only on a hit, where the single walk must agree with a separate
        // ChildAt.
        if (c.hit) {
            const RefPtr<Element> childAt = w->ChildAt(point);
            EXPECT_EQ(found, childAt.Get());
            EXPECT_EQ(found, c.element == -1 ? nullptr : children[size_t(c.element)].Get());
        }
        // Each case detaches its window, so only one window is attached at a time.
        w->Detach();
    }
}

TEST_F(WindowTest, CanvasRendersHiddenVideosAndDropsFinishedEffects) {
    RefPtr<Window> w = MakeWindow("w");
    RefPtr<AlwaysRendered> video(new AlwaysRendered);
    RefPtr<OneShot> effect(new OneShot);
    w->GetCanvas()->AddChild(video.Cast<Element>());
    w->GetCanvas()->AddChild(effect.Cast<Element>());
    w->Attach();
    // Hidden after attaching, yet one Render still draws it exactly once.
    video->SetVisible(false);
    manager->Render();
    EXPECT_EQ(video->renders, 1);

    // The first update keeps the effect, because done is still false.
    manager->Update();
    EXPECT_EQ(w->GetCanvas()->GetChildren().Size(), 2);
    effect->done = true;
    manager->Update();
    // With done set, the next update removes the effect and unregisters it.
    EXPECT_EQ(w->GetCanvas()->GetChildren().Size(), 1);
    EXPECT_FALSE(effect->IsRegistered());
}

TEST_F(WindowTest, CanvasColourAnimationFadesTheChildrenAndKeepsTheirColours) {
    RefPtr<Window> w = MakeWindow("w");
    RefPtr<Element> red = MakeElement("red", 100, 100, 10, 10);
    red->SetColor(float4(1, 0, 0, 1));
    RefPtr<Element> blue = MakeElement("blue", 200, 100, 10, 10);
    blue->SetColor(float4(0, 0, 1, 1));
    w->GetCanvas()->AddChild(red);
    w->GetCanvas()->AddChild(blue);
    w->Attach();
    RefPtr<UIAnimator> fade = UIAnimator::Create();
    // The fade runs from opaque to transparent white over 0.5 s, with alpha fade on.
    fade->SetColor(float4(1, 1, 1, 1), float4(1, 1, 1, 0), 0.5f);
    fade->SetAlphaFade(true);
    w->GetCanvas()->animator = fade;
    // Three ticks of 0.25 s reach 0.75 s, past the 0.5 s end, so the animator finishes and is
    // cleared.
    for (int i = 0; i < 3; i++) {
        Tick(0.25);
        manager->Update();
    }
    EXPECT_FALSE(w->GetCanvas()->animator.IsValid());
    // Only alpha fades: red keeps its red and blue its blue, both at alpha 0.
    EXPECT_FLOAT_EQ(red->GetColor().x(), 1);
    EXPECT_FLOAT_EQ(red->GetColor().w(), 0);
    EXPECT_FLOAT_EQ(blue->GetColor().z(), 1);
    EXPECT_FLOAT_EQ(blue->GetColor().w(), 0);
}

TEST_F(WindowTest, CanvasMoveAnimationMovesTheWholeTree) {
    RefPtr<Window> w = MakeWindow("w");
    RefPtr<Element> child = MakeElement("child", 10, 0, 10, 10);
    RefPtr<Element> grandchild = MakeElement("grandchild", 10, 5, 4, 4);
    w->GetCanvas()->AddChild(child);
    child->AddChild(grandchild);
    w->Attach();
    RefPtr<UIAnimator> slide = UIAnimator::Create();
    // Every element in the tree shifts by the end offset 100,50: the child's x goes 10 → 110 and
    // the grandchild goes (10,5) → (110,55).
    slide->SetMove(0, 0, 100, 50, 0.5f);
    w->GetCanvas()->animator = slide;
    // 0.75 s of ticks exceeds the 0.5 s move, so the full offset is reached.
    for (int i = 0; i < 3; i++) {
        Tick(0.25);
        manager->Update();
    }
    EXPECT_FLOAT_EQ(child->GetPosition().x(), 110);
    EXPECT_FLOAT_EQ(grandchild->GetPosition().x(), 110);
    EXPECT_FLOAT_EQ(grandchild->GetPosition().y(), 55);
}

// Counts its steps and where the canvas's child stood at each (before the child's update).
class CountingHook : public Canvas::UpdateHook {
public:
    // A raw pointer: the test keeps the child alive in a RefPtr for as long as the hook is set.
    explicit CountingHook(Element* watched) : watched_(watched) {}
    void OnCanvasUpdate() override {
        steps++;
        // Records x at the moment the hook runs, showing whether the child has stepped yet.
        seenX = watched_->GetPosition().x();
    }
    int steps = 0;
    float seenX = 0.0f;

private:
    Element* watched_;
};

TEST_F(WindowTest, CanvasHookStepsWithTheCanvasBeforeItsChildren) {
    RefPtr<Window> w = MakeWindow("w");
    RefPtr<Element> child = MakeElement("child", 10, 0, 10, 10);
    w->GetCanvas()->AddChild(child);
    w->Attach();
    // The hook lives on the stack and is passed by pointer; it is unset before the test ends.
    CountingHook hook(child.Get());
    w->GetCanvas()->SetUpdateHook(&hook);
    RefPtr<UIAnimator> slide = UIAnimator::Create();
    // The child's animator moves it from 10 to 110 over 1 s, but after a 0.25 s tick the hook must
    // still see 10.
    slide->SetMove(10, 0, 110, 0, 1.0f);
    child->animator = slide;
    Tick(0.25);
    manager->Update();
    EXPECT_EQ(hook.steps, 1);
    EXPECT_FLOAT_EQ(hook.seenX, 10.0f);  // the child's own animator steps after the hook
    // A hidden canvas that does not update while hidden steps no hook either.
    w->GetCanvas()->SetVisible(false);
    manager->Update();
    EXPECT_EQ(hook.steps, 1);
    // With updateWhileHidden set, the hidden canvas steps again, and so does its hook.
    w->GetCanvas()->updateWhileHidden = true;
    manager->Update();
    EXPECT_EQ(hook.steps, 2);
    // Without a hook the update still runs but nothing is counted.
    w->GetCanvas()->SetUpdateHook(nullptr);
    manager->Update();
    EXPECT_EQ(hook.steps, 2);
}

TEST_F(WindowTest, EventsReachTheDispatcherOrAreDropped) {
    RefPtr<Window> w = MakeWindow("w");
    RefPtr<Element> e = MakeElement("button", 100, 100, 50, 50);
    w->GetCanvas()->AddChild(e);
    w->Attach();
    Mouse(100, 100, true);  // no dispatcher: dropped, no harm
    // The log is attached to a dispatcher as a port, and the window is given that dispatcher to
    // send its element events through.
    RefPtr<UITest::EventLog> log(new UITest::EventLog);
    log->RegisterAcceptedMessages();
    RefPtr<Messaging::Dispatcher> dispatcher = Messaging::Dispatcher::Create();
    dispatcher->AttachPort(log.Cast<Messaging::Port>());
    w->SetDispatcher(dispatcher);
    Mouse(100, 100, false, true);
    ASSERT_FALSE(log->events.empty());
    // The sender is the element's id, and the second Mouse call at 100,100 must give ButtonUp from
    // that element.
    EXPECT_STREQ(log->events.back().sender.AsCharPtr(), "button");
    EXPECT_EQ(log->events.back().type, UIEvent::ButtonUp);
}

}  // namespace
