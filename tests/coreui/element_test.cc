// The base widget: geometry in pixels and normalised units, clip-space vertices with the
// half-pixel shift, derived draw orders, the render records a frame sends, hit tests, the
// tree with its render ids, focus neighbours and animators applied by Update.
#include "coreui/element.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/coreui/uifixture.h"

using namespace CoreUI;
using UITest::UIFixture;

namespace {

class ElementTest : public UIFixture {
protected:
    /// An attached window "w" whose canvas holds the given elements.
    RefPtr<Window> WindowWith(std::initializer_list<RefPtr<Element>> elements) {
        RefPtr<Window> w = MakeWindow("w");
        for (const RefPtr<Element>& e : elements) w->GetCanvas()->AddChild(e);
        w->Attach();
        return w;
    }
};

void ExpectCorner(const point& p, float x, float y) {
    EXPECT_NEAR(p.x(), x, 1e-6f);
    EXPECT_NEAR(p.y(), y, 1e-6f);
    EXPECT_FLOAT_EQ(p.w(), 1.0f);
}

TEST(ElementGeometryTest, PixelToClipHasTheHalfPixelShift) {
    const struct {
        float x, y, cx, cy;
    } cases[] = {
        {0, 0, -1.0f - 1.0f / 1024, 1.0f + 1.0f / 768},
        {1024, 768, 1.0f - 1.0f / 1024, -1.0f + 1.0f / 768},
        {512, 384, -1.0f / 1024, 1.0f / 768},
        {0, 768, -1.0f - 1.0f / 1024, -1.0f + 1.0f / 768},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        ExpectCorner(Element::PixelToClip(c.x, c.y, 0), c.cx, c.cy);
    }
}

TEST_F(ElementTest, QuadVerticesPlainRotatedAndFromCornerOffsets) {
    RefPtr<Element> e = MakeElement("e", 512, 384, 100, 50);
    WindowWith({e});
    const CoreUI::UIRenderData* r = Frame(e);
    ASSERT_NE(r, nullptr);
    // Top-left, bottom-left, bottom-right, top-right.
    const float expected[4][2] = {{-0.0986328f, 0.0664063f},
                                  {-0.0986328f, -0.0638021f},
                                  {0.0966797f, -0.0638021f},
                                  {0.0966797f, 0.0664063f}};
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(r->corners[i].x(), expected[i][0], 1e-6f) << i;
        EXPECT_NEAR(r->corners[i].y(), expected[i][1], 1e-6f) << i;
    }

    // At 90 degrees the first corner lies at pixel (537, 334) before the conversion.
    e->SetAngle(90);
    r = Frame(e);
    const point tl = Element::PixelToClip(537, 334, 0);
    EXPECT_NEAR(r->corners[0].x(), tl.x(), 1e-5f);
    EXPECT_NEAR(r->corners[0].y(), tl.y(), 1e-5f);

    // One non-zero coordinate makes all four offsets the corners, zero ones included.
    e->SetAngle(0);
    FixedArray<float2> offsets(4);
    offsets.Fill(float2(0, 0));
    offsets[1] = float2(0, 10);
    e->SetCornerOffsets(offsets);
    r = Frame(e);
    ExpectCorner(r->corners[0], Element::PixelToClip(512, 384, 0).x(), Element::PixelToClip(512, 384, 0).y());
    ExpectCorner(r->corners[1], Element::PixelToClip(512, 394, 0).x(), Element::PixelToClip(512, 394, 0).y());
    // All offsets zero again: the plain rectangle.
    offsets[1] = float2(0, 0);
    e->SetCornerOffsets(offsets);
    r = Frame(e);
    EXPECT_NEAR(r->corners[0].x(), expected[0][0], 1e-6f);
}

TEST_F(ElementTest, DrawOrdersFromWindowBaseDepthAndSiblingIndex) {
    RefPtr<Element> first = MakeElement("first", 100, 100, 10, 10);
    RefPtr<Element> second = MakeElement("second", 100, 100, 10, 10);
    RefPtr<Window> w = WindowWith({first, second});
    RefPtr<Element> kids[3];
    for (int i = 0; i < 3; i++) {
        kids[i] = MakeElement("kid", 100, 100, 5, 5);
        first->AddChild(kids[i]);
    }
    const int32_t base = w->GetDrawBase();
    EXPECT_EQ(base, 1000100);
    const struct {
        RefPtr<Element> element;
        int32_t computed;
    } cases[] = {
        {w->GetCanvas().Cast<Element>(), base},
        {first, base + 1},
        {second, base + 2},
        {kids[0], base + 2},
        {kids[2], base + 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element->GetId().AsCharPtr());
        EXPECT_EQ(c.element->ComputeDrawOrder(), c.computed);
        EXPECT_EQ(c.element->RecordDrawOrder(1), c.computed + 1);   // images
        EXPECT_EQ(c.element->RecordDrawOrder(20), c.computed + 20); // texts
    }
    EXPECT_EQ(Frame(first)->drawOrder, base + 2);
    EXPECT_EQ(Record(kids[2]->GetRenderId())->drawOrder, base + 5);
    // An explicit order wins whatever the window.
    second->drawOrder = 5;
    second->dirty = true;
    EXPECT_EQ(Frame(second)->drawOrder, 5);
}

TEST_F(ElementTest, RecordsCarryColourUvTextureAndRebuildOnlyWhenChanged) {
    RefPtr<Element> e = MakeElement("e", 200, 100, 20, 20);
    WindowWith({e});
    e->SetUV(float4(0.25f, 0.5f, 0.75f, 1.0f));
    e->SetColor(float4(1, 0.5f, 0, 1));
    const CoreUI::UIRenderData* r = Frame(e);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->kind, 0);
    EXPECT_STREQ(r->texture.AsCharPtr(), "w.png");  // the window's texture
    const float uv[4][2] = {{0.25f, 0.5f}, {0.25f, 1.0f}, {0.75f, 1.0f}, {0.75f, 0.5f}};
    for (int i = 0; i < 4; i++) {
        EXPECT_FLOAT_EQ(r->cornerUV[i].x(), uv[i][0]);
        EXPECT_FLOAT_EQ(r->cornerUV[i].y(), uv[i][1]);
    }
    EXPECT_FLOAT_EQ(r->color.y(), 0.5f);

    // Nothing changed: no record is rebuilt, so no update travels.
    renderer->sent.clear();
    manager->Render();
    renderer->Flush();
    EXPECT_TRUE(renderer->Sent<UpdateUIElement>().empty());

    // The same colour again changes nothing; a new colour rebuilds the record only.
    e->SetColor(float4(1, 0.5f, 0, 1));
    EXPECT_FALSE(e->dirty);
    e->SetColor(float4(0, 0, 1, 1));
    EXPECT_TRUE(e->dirty);
    EXPECT_FALSE(e->IsLayoutDirty());
    e->texture = "own.png";
    r = Frame(e);
    EXPECT_FLOAT_EQ(r->color.z(), 1.0f);
    EXPECT_STREQ(r->texture.AsCharPtr(), "own.png");
}

TEST_F(ElementTest, HidingRemovesTheSubtreeAtOnceAndShowingSendsAFreshRecord) {
    RefPtr<Element> parent = MakeElement("parent", 300, 300, 100, 100);
    RefPtr<Element> child = MakeElement("child", 300, 300, 10, 10);
    WindowWith({parent});
    parent->AddChild(child);
    ASSERT_NE(Frame(parent), nullptr);
    ASSERT_NE(Record(child->GetRenderId()), nullptr);

    parent->SetVisible(false);  // removes both records in this call
    EXPECT_EQ(Record(parent->GetRenderId()), nullptr);
    EXPECT_EQ(Record(child->GetRenderId()), nullptr);
    EXPECT_FALSE(child->IsVisible());

    parent->SetVisible(true);
    EXPECT_NE(Frame(parent), nullptr);
    EXPECT_NE(Record(child->GetRenderId()), nullptr);

    child->HideRender();
    EXPECT_EQ(Record(child->GetRenderId()), nullptr);
    EXPECT_NE(Frame(child), nullptr);
}

TEST_F(ElementTest, AnUntoldHideOfAPictureDropsOnlyARecordItSent) {
    RefPtr<Element> parent = MakeElement("parent", 300, 300, 100, 100);
    RefPtr<Element> child = MakeElement("child", 300, 300, 10, 10);
    WindowWith({parent});
    const auto flushes = [this] { return renderer->Sent<CoreUI::FlushUIElement>().size(); };

    // Never drawn: nothing to drop, and the renderer is not asked.
    size_t before = flushes();
    parent->SetVisibleUntoldOwnRecord(false);
    EXPECT_FALSE(parent->GetVisibleFlag());
    EXPECT_EQ(flushes(), before);

    // Drawn: the hide drops its record.
    parent->SetVisibleUntoldOwnRecord(true);
    ASSERT_NE(Frame(parent), nullptr);
    parent->SetVisibleUntoldOwnRecord(false);
    EXPECT_EQ(Record(parent->GetRenderId()), nullptr);
    EXPECT_EQ(flushes(), before + 1);

    // Shown and hidden again before a frame drew it: no record, nothing asked.
    parent->SetVisibleUntoldOwnRecord(true);
    parent->SetVisibleUntoldOwnRecord(false);
    EXPECT_EQ(flushes(), before + 1);

    // A record dropped by an ordinary hide is not dropped twice; a child's goes with its parent.
    parent->SetVisibleUntoldOwnRecord(true);
    parent->AddChild(child);
    ASSERT_NE(Frame(parent), nullptr);
    ASSERT_NE(Record(child->GetRenderId()), nullptr);
    parent->HideRender();
    before = flushes();
    ASSERT_NE(Frame(parent), nullptr);
    parent->SetVisibleUntoldOwnRecord(false);
    EXPECT_EQ(Record(parent->GetRenderId()), nullptr);
    EXPECT_EQ(Record(child->GetRenderId()), nullptr);
    EXPECT_FALSE(child->IsVisible());
}

TEST_F(ElementTest, UnregisterReturnsEveryIdAndTheNextRegisterTakesTheLastFreed) {
    RefPtr<Element> parent = MakeElement("parent", 300, 300, 100, 100);
    RefPtr<Element> child = MakeElement("child", 300, 300, 10, 10);
    RefPtr<Window> w = WindowWith({parent});
    parent->AddChild(child);
    const int32_t parentId = parent->GetRenderId();
    Frame(parent);
    ASSERT_NE(Record(child->GetRenderId()), nullptr);

    w->GetCanvas()->RemoveChild(parent);
    EXPECT_FALSE(parent->IsRegistered());
    EXPECT_FALSE(child->IsRegistered());
    EXPECT_TRUE(parent->GetChildren().IsEmpty());
    EXPECT_FALSE(parent->GetParent().IsValid());
    EXPECT_FALSE(parent->GetWindow().IsValid());
    EXPECT_EQ(Record(parentId), nullptr);
    // The parent's id was pushed last.
    RefPtr<Element> fresh = MakeElement("fresh", 0, 0, 1, 1);
    fresh->Register();
    EXPECT_EQ(fresh->GetRenderId(), parentId);
    // Register and Unregister are idempotent.
    fresh->Register();
    EXPECT_EQ(fresh->GetRenderId(), parentId);
    parent->Unregister();
}

TEST_F(ElementTest, HitTests) {
    RefPtr<Element> a = MakeElement("a", 100, 100, 100, 100);  // 50..150
    RefPtr<Element> b = MakeElement("b", 140, 140, 100, 100);  // 90..190
    RefPtr<Element> ignoring = MakeElement("ignoring", 400, 400, 50, 50);
    ignoring->SetIgnoreInput(true);
    RefPtr<Element> hiddenParent = MakeElement("hidden", 600, 600, 50, 50);
    RefPtr<Element> child = MakeElement("child", 600, 600, 10, 10);
    RefPtr<Window> w = WindowWith({a, b, ignoring, hiddenParent});
    hiddenParent->AddChild(child);
    hiddenParent->SetVisible(false);

    const struct {
        RefPtr<Element> element;
        float x, y;
        bool hit;
    } cases[] = {
        {a, 50, 50, true},   // top-left edge
        {a, 150, 150, true}, // bottom-right edge
        {a, 151, 100, false},
        {ignoring, 400, 400, false},
        {child, 600, 600, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.element->GetId().AsCharPtr() << " " << c.x << "," << c.y);
        EXPECT_EQ(c.element->HitTestPixels(float2(c.x, c.y)), c.hit);
        EXPECT_EQ(c.element->HitTest(float2(c.x / 1024, c.y / 768)), c.hit);
    }
    // The last-added of two overlapping children.
    EXPECT_EQ(w->ChildAt(float2(120.0f / 1024, 120.0f / 768)), b);
    EXPECT_EQ(w->ChildAt(float2(60.0f / 1024, 60.0f / 768)), a);
    EXPECT_FALSE(w->ChildAt(float2(400.0f / 1024, 400.0f / 768)).IsValid());
    // A hidden or input-ignoring child above does not shadow the one below.
    b->SetVisible(false);
    EXPECT_EQ(w->ChildAt(float2(120.0f / 1024, 120.0f / 768)), a);
    b->SetVisible(true);
    b->SetIgnoreInput(true);
    EXPECT_EQ(w->ChildAt(float2(120.0f / 1024, 120.0f / 768)), a);
    b->SetIgnoreInput(false);
    // Deeper elements before their ancestors.
    RefPtr<Element> inner = MakeElement("inner", 60, 60, 10, 10);
    a->AddChild(inner);
    Array<RefPtr<Element>> hits;
    w->CollectHits(float2(60.0f / 1024, 60.0f / 768), hits);
    ASSERT_EQ(hits.Size(), 2);
    EXPECT_EQ(hits[0], inner);
    EXPECT_EQ(hits[1], a);
    // An element that holds no render id is never hit.
    RefPtr<Element> loose = MakeElement("loose", 100, 100, 10, 10);
    EXPECT_FALSE(loose->HitTestPixels(float2(100, 100)));
}

TEST_F(ElementTest, AMoveUntoldLandsOnTheRectangleSetPositionGives) {
    // Places such as a scrolled bar gives its pictures (half pixels, above the screen, far
    // below it) and places whose normalised values are inexact: both ways of moving give the
    // same rectangle bit for bit, and the one moved untold hands it back.
    const float places[][2] = {{467.0f, 250.0f},   {398.0f, 294.5f},   {467.0f, -1190.0f}, {398.0f, 3.0e4f},
                               {0.1f, 1.0f / 3.0f}, {1023.9f, 767.9f}, {-0.5f, -44.5f},    {512.0f, 0.0f},
                               {-0.0f, -0.0f},     {3.0e-41f, 1.0e-40f}};
    // Sizes whose halves are exact and inexact.
    const float sizes[][2] = {{50.0f, 50.0f}, {33.0f, 17.3f}};
    for (const auto& size : sizes) {
        for (const auto& p : places) {
            SCOPED_TRACE(testing::Message() << p[0] << "," << p[1] << " size " << size[0] << "x" << size[1]);
            RefPtr<Element> told = MakeElement("told", 100, 100, size[0], size[1]);
            RefPtr<Element> untold = MakeElement("untold", 100, 100, size[0], size[1]);
            // Twice: the second move starts from the rectangle the first left (whose width
            // may differ from the first's by a rounding) and moves only when that changes it.
            for (int again = 0; again < 2; again++) {
                const FloatRect before = untold->GetRect();
                told->SetPosition(float2(p[0], p[1]));
                FloatRect moved;
                const bool changed = untold->MoveUntold(float2(p[0], p[1]), moved);
                EXPECT_EQ(std::memcmp(&untold->GetRect(), &told->GetRect(), sizeof(FloatRect)), 0);
                EXPECT_EQ(std::memcmp(&moved, &untold->GetRect(), sizeof(FloatRect)), 0);
                EXPECT_EQ(changed, std::memcmp(&before, &moved, sizeof(FloatRect)) != 0);
            }
        }
    }
}

TEST_F(ElementTest, OnlyARealMoveOrResizeCountsAsAHitChange) {
    // Places and sizes whose normalised values are exact, so that "the same" is the same
    // rectangle bit for bit.
    RefPtr<Element> e = MakeElement("e", 128, 96, 64, 48);
    RefPtr<Window> w = WindowWith({e});
    const struct {
        const char* change;
        float x, y, width, height;
        bool counts;
    } steps[] = {
        {"the same place and size", 128, 96, 64, 48, false},
        {"moved", 256, 96, 64, 48, true},
        {"moved onto the same place", 256, 96, 64, 48, false},
        {"resized", 256, 96, 32, 48, true},
        {"resized to the same size", 256, 96, 32, 48, false},
        {"moved and resized back", 128, 96, 64, 48, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.change);
        e->BuildRenderRecord();  // clears the dirty flags
        const uint32_t before = Element::HitGeneration();
        e->SetPosition(float2(s.x, s.y));
        e->SetSize(float2(s.width, s.height));
        EXPECT_EQ(Element::HitGeneration() != before, s.counts);
        EXPECT_EQ(e->IsLayoutDirty(), s.counts);  // the vertices only change with the rectangle
        EXPECT_TRUE(e->dirty);                    // the record is sent again all the same
        EXPECT_FLOAT_EQ(e->GetPosition().x(), s.x);
        EXPECT_FLOAT_EQ(e->GetSize().x(), s.width);
        EXPECT_TRUE(w->HitTest(float2(s.x / 1024.0f, s.y / 768.0f)));
        EXPECT_FALSE(w->HitTest(float2((s.x + s.width / 2 + 1) / 1024.0f, s.y / 768.0f)));
    }
    // A place that does not come out exact settles after the first move: the same place
    // again is no change.
    e->SetPosition(float2(100.3f, 77.7f));
    e->SetPosition(float2(100.3f, 77.7f));
    const uint32_t before = Element::HitGeneration();
    e->SetPosition(float2(100.3f, 77.7f));
    EXPECT_EQ(Element::HitGeneration(), before);
}

TEST_F(ElementTest, LayoutAndMovesKeepTheTreeTogether) {
    // Offsets from the parent's centre become absolute: grandparent + child + grandchild.
    RefPtr<Element> top = MakeElement("top", 100, 200, 10, 10);
    RefPtr<Element> mid = MakeElement("mid", 10, 20, 10, 10);
    RefPtr<Element> leaf = MakeElement("leaf", 1, 2, 10, 10);
    RefPtr<Element> root = MakeElement("root", 0, 0, 0, 0);
    root->AddChild(top);
    top->AddChild(mid);
    mid->AddChild(leaf);
    root->LayoutChildren();
    EXPECT_TRUE(root->IsLaidOut());
    EXPECT_NEAR(leaf->GetPosition().x(), 111, 1e-3f);
    EXPECT_NEAR(leaf->GetPosition().y(), 222, 1e-3f);

    // MoveWithChildren moves the direct children by the same amount; grandchildren move
    // only through the children's own overrides.
    top->MoveWithChildren(float2(200, 300));
    EXPECT_NEAR(mid->GetPosition().x(), 210, 1e-3f);
    EXPECT_NEAR(mid->GetPosition().y(), 320, 1e-3f);
    EXPECT_NEAR(leaf->GetPosition().x(), 111, 1e-3f);
    // MoveBy moves the whole subtree.
    top->MoveCentreTo(float2(0.5f, 0.5f));
    EXPECT_NEAR(mid->GetPosition().x(), 210 + 312, 1e-2f);
    EXPECT_NEAR(leaf->GetPosition().x(), 111 + 312, 1e-2f);
}

TEST_F(ElementTest, AnimatorEndsExactlyOnItsEndPositionAndIsDropped) {
    RefPtr<Element> e = MakeElement("e", 0, 0, 20, 20);
    WindowWith({e});
    RefPtr<UIAnimator> a = UIAnimator::Create();
    a->SetMove(0, 0, 90, 30, 0.3f);
    a->SetColor(float4(1, 1, 1, 1), float4(1, 1, 1, 0), 0.3f);
    a->SetAlphaFade(true);
    e->animator = a;
    const float frames[] = {0.1f, 0.1f, 0.07f, 0.07f, 0.07f};
    for (float dt : frames) {
        Tick(dt);
        manager->Update();
    }
    EXPECT_FALSE(e->animator.IsValid());
    EXPECT_FLOAT_EQ(e->GetPosition().x(), 90);
    EXPECT_FLOAT_EQ(e->GetPosition().y(), 30);
    EXPECT_NEAR(e->GetColor().w(), 0.0f, 1e-6f);

    // A paused game clock stops the animation.
    RefPtr<UIAnimator> b = UIAnimator::Create();
    b->SetMove(90, 30, 0, 0, 1.0f);
    e->animator = b;
    clock->Pause();
    Tick(0.5);
    manager->Update();
    EXPECT_FLOAT_EQ(e->GetPosition().x(), 90);
    clock->Continue();
}

TEST_F(ElementTest, HiddenElementsAreNotUpdatedUnlessAsked) {
    RefPtr<Element> e = MakeElement("e", 0, 0, 20, 20);
    WindowWith({e});
    e->SetVisible(false);
    RefPtr<UIAnimator> a = UIAnimator::Create();
    a->SetMove(0, 0, 100, 0, 1.0f);
    e->animator = a;
    Tick(0.5);
    manager->Update();
    EXPECT_FLOAT_EQ(e->GetPosition().x(), 0);
    e->updateWhileHidden = true;
    Tick(0.5);
    manager->Update();
    EXPECT_FLOAT_EQ(e->GetPosition().x(), 50);
}

TEST_F(ElementTest, FocusAndNeighbours) {
    RefPtr<Element> centre = MakeElement("centre", 500, 400, 50, 50);
    RefPtr<Element> left = MakeElement("left", 300, 400, 50, 50);
    RefPtr<Element> right = MakeElement("right", 700, 400, 50, 50);
    RefPtr<Element> below = MakeElement("below", 500, 600, 50, 50);
    WindowWith({centre, left, right, below});
    centre->LinkNeighbours();
    EXPECT_EQ(centre->GetNeighbour(Element::Left), left);
    EXPECT_EQ(centre->GetNeighbour(Element::Right), right);
    EXPECT_EQ(centre->GetNeighbour(Element::Down), below);
    EXPECT_FALSE(centre->GetNeighbour(Element::Up).IsValid());

    centre->SetFocus();
    EXPECT_TRUE(centre->IsFocused());
    // x is not 0: the right neighbour first, though y is larger.
    manager->MoveFocus(float2(0.1f, 0.9f));
    EXPECT_TRUE(right->IsFocused());
    // Inside the dead zone nothing moves.
    manager->MoveFocus(float2(0.1f, 0.1f));
    EXPECT_TRUE(right->IsFocused());
    right->ClearFocus();
    EXPECT_FALSE(manager->GetFocusedElement().IsValid());
}

}  // namespace
