// Page turns: the soft page's edge and curl strip over time, its end, and the hard fold's
// geometry for a cursor position.
#include <gtest/gtest.h>

#include "render/resources/sharedresourceserver.h"
#include "tests/support/consoleenvironment.h"
#include "uirender/pageleaf.h"
#include "uirender/pageleafhard.h"

namespace {

class PageLeafTest : public ::testing::Test {
protected:
    void SetUp() override {
        shared = Resources::SharedResourceServer::Create();
        shared->Open();
        stream.Begin(vertices.data(), UIVertexCapacity, &batches, nullptr, nullptr);
    }
    void TearDown() override {
        shared->Close();
        shared = nullptr;
    }
    static float PixelX(float clipX) { return (clipX + 1.0f + 1.0f / 1024.0f) * 512.0f; }

    RefPtr<Resources::SharedResourceServer> shared;
    std::vector<UIVertex> vertices = std::vector<UIVertex>(UIVertexCapacity);
    Array<UIRenderBatch> batches;
    UIVertexStream stream;
};

TEST_F(PageLeafTest, TheSoftPageTurnsLeftAndEnds) {
    RefPtr<PageLeaf> leaf = PageLeaf::Create();
    leaf->Open();
    ASSERT_EQ(leaf->Render(stream, 0.5f, matrix44()), 18);
    ASSERT_EQ(batches.Size(), 3);
    EXPECT_NEAR(PixelX(vertices[1].x), 1024.0f, 1e-3);   // the flat part covers the screen
    EXPECT_NEAR(PixelX(vertices[6].x), PixelX(vertices[7].x), 1e-3);  // a strip of width 0

    EXPECT_TRUE(leaf->Update(1.0));
    EXPECT_FLOAT_EQ(leaf->GetPageX(), 424.0f);
    batches.Clear();
    stream.Begin(vertices.data(), UIVertexCapacity, &batches, nullptr, nullptr);
    leaf->Render(stream, 0.5f, matrix44());
    EXPECT_NEAR(PixelX(vertices[6].x), 361.5f, 1e-3);  // curl 250 wide (clamped from 300)
    EXPECT_NEAR(PixelX(vertices[7].x), 549.0f, 1e-3);
    EXPECT_FLOAT_EQ(vertices[6].r, 0.0f);              // the back of the page darkens left
    EXPECT_FLOAT_EQ(vertices[13].a, 0.5f);             // the shadow is half transparent

    // The update that moves the edge to -400 or beyond still answers true; the next ends.
    EXPECT_TRUE(leaf->Update(1.4));
    EXPECT_LE(leaf->GetPageX(), -400.0f);
    EXPECT_FALSE(leaf->Update(0.1));
    leaf->Close();
    EXPECT_FALSE(leaf->GetTexture().IsValid());
}

TEST_F(PageLeafTest, TheHardFoldFollowsTheCorner) {
    RefPtr<PageLeafHard> fold = PageLeafHard::Create();
    fold->Open();
    fold->GetTexture()->GetTexture()->SetupFromPixels(1024, 768, std::vector<uint8_t>(1024 * 768 * 4, 0));
    fold->SetCorner(float2(0, 0));
    EXPECT_EQ(fold->Render(stream, 0.5f, matrix44()), 6);  // the whole capture, one rectangle

    batches.Clear();
    stream.Begin(vertices.data(), UIVertexCapacity, &batches, nullptr, nullptr);
    fold->SetCorner(float2(512, 384));
    EXPECT_EQ(fold->Render(stream, 0.5f, matrix44()), 18);
    EXPECT_EQ(batches.Size(), 3);
    EXPECT_NEAR(PixelX(vertices[0].x), 716.9f, 0.1f);  // L = s, where the fold meets the top
    EXPECT_FLOAT_EQ(vertices[17].r, 0.0f);             // the folded corner is dark
    EXPECT_TRUE(fold->Update(0.5));  // never ends by itself
}

}  // namespace
