// Render records and the CoreUI render messages: defaults, the kind constructors, value
// copies.
#include "coreui/render/uirenderdata.h"

#include <gtest/gtest.h>

#include "coreui/render/messages/loaduitexture.h"
#include "coreui/render/messages/particlefinished.h"
#include "coreui/render/messages/renderuielements.h"
#include "coreui/render/messages/setpause.h"
#include "coreui/render/messages/unloaduitexture.h"
#include "coreui/render/messages/videofinished.h"
#include "foundation/core/factory.h"

using CoreUI::UIRenderData;

namespace {

void ExpectFloat4(const float4& v, float x, float y, float z, float w) {
    EXPECT_FLOAT_EQ(v.x(), x);
    EXPECT_FLOAT_EQ(v.y(), y);
    EXPECT_FLOAT_EQ(v.z(), z);
    EXPECT_FLOAT_EQ(v.w(), w);
}

}  // namespace

TEST(UIRenderDataTest, DefaultRecord) {
    UIRenderData r;
    EXPECT_EQ(r.id, 0);
    EXPECT_EQ(r.threadId, -1);
    EXPECT_EQ(r.kind, 0);
    ExpectFloat4(r.color, 1, 1, 1, 1);
    ExpectFloat4(r.uvRect, 0, 0, 1, 1);
    ExpectFloat4(r.rect, 10, 10, 20, 20);
    ExpectFloat4(r.clipRect, 10, 10, 20, 20);
    ExpectFloat4(r.blinkColor, 1, 1, 0, 1);
    EXPECT_TRUE(r.texture.IsEmpty());
    EXPECT_TRUE(r.text.IsEmpty());
    EXPECT_FLOAT_EQ(r.cornerUV[3].x(), 0);
    ExpectFloat4(r.corners[2], 0, 0, 0, 1);
    EXPECT_FALSE(r.visible);
}

TEST(UIRenderDataTest, RectangleComputesClipSpace) {
    struct Case { float4 rect; float4 clip; } cases[] = {
        {float4(0, 0, 1, 1), float4(-1, 1, 1, -1)},
        {float4(0.25f, 0.5f, 0.75f, 1), float4(-0.5f, 0, 0.5f, -1)},
    };
    for (const Case& c : cases) {
        UIRenderData r = UIRenderData::Rectangle(3, float4(1, 0, 0, 1), c.rect,
                                                 float4(0, 0, 0, 0), 5, 9, "wall");
        ExpectFloat4(r.clipRect, c.clip.x(), c.clip.y(), c.clip.z(), c.clip.w());
        ExpectFloat4(r.baseColor, 1, 0, 0, 1);
        EXPECT_EQ(r.drawOrder, 5);
        EXPECT_EQ(r.threadId, 9);
    }
}

TEST(UIRenderDataTest, KindConstructorsFillTheirFields) {
    point corners[4] = {point(-1, 1, 0), point(-1, -1, 0), point(1, -1, 0), point(1, 1, 0)};
    UIRenderData effect = UIRenderData::TransitionEffect(1, 2, corners, "PageTurn", 0);
    EXPECT_EQ(effect.kind, UIRenderData::Effect);
    EXPECT_TRUE(effect.visible);

    UIRenderData text = UIRenderData::TextBox(4, 1, point(10, 20, 0), point(300, 40, 0), 0,
                                              "demo_serif_24", float4(1, 1, 1, 1), "Hello", 2, 0);
    EXPECT_EQ(text.kind, UIRenderData::Text);
    ExpectFloat4(text.baseColor, 0, 0, 0, 0);
    ExpectFloat4(text.blinkColor, 0, 0, 0, 0);
    EXPECT_FLOAT_EQ(text.corners[1].x(), 300);

    UIRenderData quad = UIRenderData::PlainQuad(5, 1, corners, float4(0, 1, 0, 0.5f), 0);
    ExpectFloat4(quad.blinkColor, 0, 1, 0, 0.5f);
    EXPECT_EQ(quad.kind, UIRenderData::ColouredQuad);

    const int32_t params[6] = {1, 2, 3, 4, 5, 6};
    UIRenderData dust = UIRenderData::ParticleEffect(6, float4(1, 1, 1, 1), 3, point(0.5f, 0.5f, 0),
                                                     0, "dust_motes", true, true, params);
    EXPECT_EQ(dust.imageParams[5], 6);
    EXPECT_TRUE(dust.loop);
    EXPECT_FALSE(dust.stopRequested);
}

TEST(UIRenderDataTest, CopiesAreIndependentValuesWithUnitW) {
    UIRenderData source;
    source.text = "first";
    source.corners[0] = point(1, 2, 3);
    source.corners[0].set(1, 2, 3, 0.5f);  // a w the producer left wrong
    UIRenderData copy = source;
    ExpectFloat4(copy.corners[0], 1, 2, 3, 1);
    copy.text = "second";
    EXPECT_EQ(source.text, "first");
    copy = copy;
    EXPECT_EQ(copy.text, "second");
}

TEST(CoreUIMessagesTest, DefaultsAndRegisteredNames) {
    EXPECT_TRUE(CoreUI::UnLoadUITexture().unload);
    EXPECT_TRUE(CoreUI::SetPause().paused);
    EXPECT_FALSE(CoreUI::LoadUITexture().keep);
    EXPECT_FALSE(CoreUI::ParticleFinished().finished);
    EXPECT_TRUE(CoreUI::RenderUIElements().records.IsEmpty());
    EXPECT_NE(CoreUI::ParticleFinished().GetId(), CoreUI::VideoFinished().GetId());
    EXPECT_TRUE(Factory::Instance()->ClassExists("CoreUI::FlushUIElement"));
}
