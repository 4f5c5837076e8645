// Hit shapes: the circle of half the larger side, a convex polygon in either winding, the
// box, unknown types, and which of them a hidden mask keeps; the polygon read from a layout.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "coreui/canvas.h"
#include "coreui/elements/primitive.h"
#include "coreui/window.h"
#include "io/ioserver.h"
#include "tests/coreui/uiworld.h"
#include "tests/support/consoleenvironment.h"
#include "tests/support/tempdir.h"

namespace {

using CoreUI::Primitive;

// Every shape sits at (500, 400) pixels; Hits converts a pixel point to fractions of the 1024 by
// 768 screen before the hit test.
class PrimitiveTest : public UiWorld::UiTest {
protected:
    // Vertices are offsets from the centre in pixels, copied into the corner offsets; with none,
    // the shape gets an empty corner list. Register comes after all the setters.
    RefPtr<Primitive> Shape(const char* type, float2 size, const std::vector<float2>& vertices = {}) {
        RefPtr<Primitive> shape = Primitive::Create();
        shape->SetType(type);
        shape->SetPosition(float2(500, 400));
        shape->SetSize(size);
        FixedArray<float2> corners(int32_t(vertices.size()));
        for (size_t i = 0; i < vertices.size(); i++) corners[int32_t(i)] = vertices[i];
        shape->SetCornerOffsets(corners);
        shape->Register();
        return shape;
    }
    static bool Hits(const RefPtr<Primitive>& shape, float x, float y) {
        return shape->HitTest(float2(x / 1024.0f, y / 768.0f));
    }
};

TEST_F(PrimitiveTest, ShapesHitWhereTheyCover) {
    const std::vector<float2> clockwise = {float2(-50, -50), float2(50, -50), float2(50, 50), float2(-50, 50)};
    const std::vector<float2> anticlockwise = {float2(-50, -50), float2(-50, 50), float2(50, 50), float2(50, -50)};
    struct Case {
        const char* name;
        RefPtr<Primitive> shape;
        float x, y;
        bool hit;
    };
    // Worked numbers: the 100 by 40 circle has radius 50, so 549.9 is 49.9 out and hits, while 550
    // sits on the rim and misses; (500, 440) lies 40 below, past the box but within the radius.
    // The triangle's apex is at (500, 360), and at y 370 its sides are only 5 pixels either side
    // of x 500, so x 530 misses. The 100 by 40 box spans 450 to 550 and 380 to 420.
    const Case cases[] = {
        // A circle of 100 x 40 has radius 50, strictly inside.
        {"circle inside", Shape("circle", float2(100, 40)), 549.9f, 400, true},
        {"circle on the rim", Shape("circle", float2(100, 40)), 550, 400, false},
        {"circle beyond the box height", Shape("circle", float2(100, 40)), 500, 440, true},
        {"clockwise inside", Shape("polygon", float2(0, 0), clockwise), 520, 390, true},
        {"clockwise outside", Shape("polygon", float2(0, 0), clockwise), 560, 400, false},
        {"anticlockwise inside", Shape("polygon", float2(0, 0), anticlockwise), 520, 390, true},
        {"anticlockwise outside", Shape("polygon", float2(0, 0), anticlockwise), 440, 400, false},
        {"triangle", Shape("polygon", float2(0, 0), {float2(0, -40), float2(40, 40), float2(-40, 40)}), 500, 410, true},
        {"outside the triangle's slant", Shape("polygon", float2(0, 0), {float2(0, -40), float2(40, 40), float2(-40, 40)}), 530, 370, false},
        // Fewer than three corners cover nothing.
        {"two corners", Shape("polygon", float2(100, 100), {float2(-50, 0), float2(50, 0)}), 500, 400, false},
        {"no corners", Shape("polygon", float2(100, 100)), 500, 400, false},
        {"box inside", Shape("box", float2(100, 40)), 549, 419, true},
        {"box outside", Shape("box", float2(100, 40)), 551, 400, false},
        // Types are exact: anything else hits everywhere.
        {"capital Circle", Shape("Circle", float2(10, 10)), 0, 0, true},
    };
    // Each row is checked on its own and reported by name when it fails.
    for (const Case& c : cases) EXPECT_EQ(Hits(c.shape, c.x, c.y), c.hit) << c.name;
}

TEST_F(PrimitiveTest, APointOnAnEdgeCountsForOneWindingOnly) {
    // On the top edge: the cross value there is 0, "not positive", so only the winding
    // whose interior is not positive takes it.
    RefPtr<Primitive> a = Shape("polygon", float2(0, 0), {float2(-50, -50), float2(50, -50), float2(50, 50), float2(-50, 50)});
    RefPtr<Primitive> b = Shape("polygon", float2(0, 0), {float2(-50, -50), float2(-50, 50), float2(50, 50), float2(50, -50)});
    // Both squares are the same, in opposite winding; (500, 350) lies on their shared top edge, so
    // exactly one of the two may hit.
    EXPECT_NE(Hits(a, 500, 350), Hits(b, 500, 350));
}

// Hidden, the circle still answers hits at its centre while the box answers none.
TEST_F(PrimitiveTest, AHiddenMaskKeepsItsCircleButNotItsBox) {
    RefPtr<Primitive> circle = Shape("circle", float2(100, 100));
    RefPtr<Primitive> box = Shape("box", float2(100, 100));
    circle->SetVisible(false);
    box->SetVisible(false);
    EXPECT_TRUE(Hits(circle, 500, 400));
    EXPECT_FALSE(Hits(box, 500, 400));
}

TEST_F(PrimitiveTest, TheLayoutGivesThePolygonInPairs) {
    TestSupport::TempDir temp;
    std::filesystem::create_directories(temp.File("home/export/ui"));
    // Seven numbers in vertexes make three pairs, (-40, -40), (40, -40) and (0, 40); the trailing
    // 7 is dropped.
    std::ofstream(temp.File("home/export/ui/mask.xml"))
        << "<Layout><Window xAlign=\"UnalignedX\" yAlign=\"UnalignedY\" title=\"masks\" texture=\"\">"
           "<Canvas id=\"canvas\" position=\"512, 384\" size=\"1024, 768\">"
           "<Primitive id=\"mask\" type=\"polygon\" vertexes=\"-40,-40, 40,-40, 0, 40, 7\"/>"
           "<Primitive id=\"ring\" type=\"circle\" size=\"60, 20\"/>"
           "</Canvas></Window></Layout>";
    // The layout file is written under the temporary home that VANTRIS_HOME names, and the io
    // server is created only after the variable is set.
    setenv("VANTRIS_HOME", temp.File("home").c_str(), 1);
    RefPtr<IO::IoServer> io = IO::IoServer::Create();
    Array<RefPtr<CoreUI::Window>> windows = manager->LoadLayout("mask.xml", false);
    ASSERT_EQ(windows.Size(), 1);
    RefPtr<CoreUI::Element> mask = windows[0]->GetCanvas()->FindChildById("mask");
    ASSERT_TRUE(mask.IsValid());
    auto* shape = static_cast<Primitive*>(mask.Get());
    ASSERT_EQ(shape->GetVertices().Size(), 3);  // the odd last number has no partner
    EXPECT_FLOAT_EQ(shape->GetVertices()[2].x(), 0.0f);
    EXPECT_FLOAT_EQ(shape->GetVertices()[2].y(), 40.0f);
    EXPECT_EQ(shape->GetType(), "polygon");
    // Detaching the window, dropping the io server and unsetting the variable keep this layout and
    // home out of later tests.
    windows[0]->Detach();
    io = nullptr;
    unsetenv("VANTRIS_HOME");
}

}  // namespace
