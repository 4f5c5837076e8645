// The distortion mesh: its grid of cells cut from its texture rectangle, and the wobble
// whose amplitude ramps up over the period and restarts after it.
#include <gtest/gtest.h>

#include <cmath>

#include "coreui/elements/distortionmesh.h"
#include "foundation/core/factory.h"
#include "tests/coreui/uiworld.h"
#include "tests/support/consoleenvironment.h"

namespace {

using CoreUI::DistortionMesh;

class DistortionMeshTest : public UiWorld::UiTest {
protected:
    RefPtr<DistortionMesh> Mesh(int32_t rows, int32_t columns) {
        RefPtr<DistortionMesh> mesh = DistortionMesh::Create();
        mesh->SetPosition(float2(200, 100));
        mesh->SetSize(float2(100, 50));
        mesh->SetUV(float4(0.0f, 0.0f, 0.5f, 1.0f));
        mesh->drawOrder = 40;
        mesh->SetGrid(rows, columns);
        mesh->BuildGrid();
        return mesh;
    }
};

TEST_F(DistortionMeshTest, IsCreatedByClassNameOnly) {
    RefPtr<Core::RefCounted> made(Factory::Instance()->Create("CoreUI::DistortionMesh"));
    ASSERT_TRUE(made.IsValid());
    EXPECT_TRUE(made->IsA(CoreUI::Element::RTTI));
}

TEST_F(DistortionMeshTest, TheGridCutsTheTextureRectangleRowByRow) {
    RefPtr<DistortionMesh> mesh = Mesh(2, 2);
    ASSERT_EQ(mesh->GetNumCells(), 4);
    const float4 uvs[] = {float4(0, 0, 0.25f, 0.5f), float4(0.25f, 0, 0.5f, 0.5f), float4(0, 0.5f, 0.25f, 1),
                          float4(0.25f, 0.5f, 0.5f, 1)};
    for (int32_t k = 0; k < 4; k++) {
        const RefPtr<CoreUI::Element>& cell = mesh->GetCell(k);
        EXPECT_FLOAT_EQ(cell->GetSize().x(), 50.0f);
        EXPECT_FLOAT_EQ(cell->GetSize().y(), 25.0f);
        EXPECT_EQ(cell->drawOrder, 40 + k);
        EXPECT_TRUE(cell->IsRegistered());
        const float4& uv = cell->GetUV();
        EXPECT_FLOAT_EQ(uv.x(), uvs[k].x()) << k;
        EXPECT_FLOAT_EQ(uv.y(), uvs[k].y()) << k;
        EXPECT_FLOAT_EQ(uv.z(), uvs[k].z()) << k;
        EXPECT_FLOAT_EQ(uv.w(), uvs[k].w()) << k;
    }
}

TEST_F(DistortionMeshTest, TheWobbleRampsUpOverThePeriodAndRestarts) {
    RefPtr<DistortionMesh> mesh = Mesh(1, 2);
    // Mode 0: the base is the cell's far corner ((j + 1) x 50, (i + 1) x 50); the wobble's
    // radius grows with clock / period (1 s) at 2 radians a second, half a radian per step.
    struct Case {
        float frameTime;
        float clockAfter;
        float ramp;
        float angleClock;
    };
    const Case cases[] = {{0.25f, 0.25f, 0.25f, 0.25f}, {0.5f, 0.75f, 0.75f, 0.75f}, {0.5f, 0.0f, 1.0f, 1.0f},
                          {0.1f, 0.1f, 0.1f, 0.1f}};
    for (const Case& c : cases) {
        mesh->StepOffsets(c.frameTime);
        EXPECT_FLOAT_EQ(mesh->GetClock(), c.clockAfter);
        for (int32_t j = 0; j < 2; j++) {
            const float s = float(j) / 2.0f + 2.0f * c.angleClock;
            EXPECT_NEAR(mesh->GetOffset(j).x(), 7.0f * std::cos(s) * c.ramp + float(j + 1) * 50.0f, 1e-4f) << j;
            EXPECT_NEAR(mesh->GetOffset(j).y(), 7.0f * std::sin(s) * c.ramp + 50.0f, 1e-4f) << j;
        }
    }
}

}  // namespace
