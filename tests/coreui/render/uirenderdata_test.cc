// Render records and the CoreUI render messages: defaults, the kind constructors, value
// copies.
#include "coreui/render/uirenderdata.h"

#include <gtest/gtest.h>

#include <utility>

#include "coreui/render/messages/loaduitexture.h"
#include "coreui/render/messages/particlefinished.h"
#include "coreui/render/messages/renderuielements.h"
#include "coreui/render/messages/setpause.h"
#include "coreui/render/messages/unloaduitexture.h"
#include "coreui/render/messages/videofinished.h"
#include "foundation/core/factory.h"

using CoreUI::UIRenderData;

namespace {

// Compares all four components with float tolerance, so each record test can state a whole vector
// in one call.
void ExpectFloat4(const float4& v, float x, float y, float z, float w) {
    EXPECT_FLOAT_EQ(v.x(), x);
    EXPECT_FLOAT_EQ(v.y(), y);
    EXPECT_FLOAT_EQ(v.z(), z);
    EXPECT_FLOAT_EQ(v.w(), w);
}

}  // namespace

// Pins the default-constructed record: id 0, threadId -1, kind 0, opaque white colour, a full
// texture rectangle and an empty texture. The extras block reads as not visible and with empty
// text.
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
    EXPECT_TRUE(r.Extras().text.IsEmpty());
    EXPECT_FLOAT_EQ(r.cornerUV[3].x(), 0);
    // Default corners carry w = 1, the same unit w that copies enforce.
    ExpectFloat4(r.corners[2], 0, 0, 0, 1);
    EXPECT_FALSE(r.Extras().visible);
}

// Rectangle maps x from 0..1 to -1..1 and flips y: 0.25 gives -0.5 and y 0.5 gives 0, so (0.25,
// 0.5, 0.75, 1) becomes (-0.5, 0, 0.5, -1).
TEST(UIRenderDataTest, RectangleComputesClipSpace) {
    struct Case { float4 rect; float4 clip; } cases[] = {
        {float4(0, 0, 1, 1), float4(-1, 1, 1, -1)},
        {float4(0.25f, 0.5f, 0.75f, 1), float4(-0.5f, 0, 0.5f, -1)},
    };
    for (const Case& c : cases) {
        UIRenderData r = UIRenderData::Rectangle(3, float4(1, 0, 0, 1), c.rect,
                                                 float4(0, 0, 0, 0), 5, 9, "wall");
        ExpectFloat4(r.clipRect, c.clip.x(), c.clip.y(), c.clip.z(), c.clip.w());
        // The colour argument lands in baseColor, and the draw order and thread id pass straight
        // through.
        ExpectFloat4(r.baseColor, 1, 0, 0, 1);
        EXPECT_EQ(r.drawOrder, 5);
        EXPECT_EQ(r.threadId, 9);
    }
}

// Each kind constructor sets its kind and only the extras fields that kind uses; the checks read
// those fields back through Extras().
TEST(UIRenderDataTest, KindConstructorsFillTheirFields) {
    point corners[4] = {point(-1, 1, 0), point(-1, -1, 0), point(1, -1, 0), point(1, 1, 0)};
    UIRenderData effect = UIRenderData::TransitionEffect(1, 2, corners, "PageTurn", 0);
    EXPECT_EQ(effect.kind, UIRenderData::Effect);
    EXPECT_TRUE(effect.Extras().visible);
    EXPECT_EQ(effect.Extras().effectClass, "PageTurn");

    UIRenderData text = UIRenderData::TextBox(4, 1, point(10, 20, 0), point(300, 40, 0), 0,
                                              "demo_serif_24", float4(1, 1, 1, 1), "Hello", 2, 0);
    EXPECT_EQ(text.kind, UIRenderData::Text);
    // The colour passed to TextBox is not copied to baseColor or blinkColor; both stay zero.
    ExpectFloat4(text.baseColor, 0, 0, 0, 0);
    ExpectFloat4(text.blinkColor, 0, 0, 0, 0);
    // The size point (300, 40) ends up in corners[1].
    EXPECT_FLOAT_EQ(text.corners[1].x(), 300);
    EXPECT_EQ(text.Extras().text, "Hello");
    EXPECT_EQ(text.Extras().fontName, "demo_serif_24");
    EXPECT_EQ(text.Extras().align, 2);

    UIRenderData quad = UIRenderData::PlainQuad(5, 1, corners, float4(0, 1, 0, 0.5f), 0);
    // PlainQuad stores its colour in blinkColor, alpha 0.5 included.
    ExpectFloat4(quad.blinkColor, 0, 1, 0, 0.5f);
    EXPECT_EQ(quad.kind, UIRenderData::ColouredQuad);

    const int32_t params[6] = {1, 2, 3, 4, 5, 6};
    UIRenderData dust = UIRenderData::ParticleEffect(6, float4(1, 1, 1, 1), 3, point(0.5f, 0.5f, 0),
                                                     0, "dust_motes", true, true, params);
    EXPECT_EQ(dust.Extras().imageParams[5], 6);
    EXPECT_TRUE(dust.Extras().loop);
    EXPECT_TRUE(dust.Extras().positionMode);
    EXPECT_EQ(dust.Extras().particleName, "dust_motes");

    UIRenderData video = UIRenderData::VideoQuad(7, 1, corners, 0, "talk.ogv", "talker", true,
                                                 float4(1, 1, 1, 1), true, false);
    EXPECT_EQ(video.Extras().videoName, "talk.ogv");
    EXPECT_EQ(video.Extras().videoType, "talker");
    EXPECT_TRUE(video.Extras().frozen);
    EXPECT_FALSE(video.Extras().loop);
    // A particle effect starts without a stop request.
    EXPECT_FALSE(dust.stopRequested);
}

// A copy resets each corner's w to 1, even when the source holds another w. It also gets its own
// extras block, so writing to the copy leaves the source unchanged.
TEST(UIRenderDataTest, CopiesAreIndependentValuesWithUnitW) {
    UIRenderData source;
    source.EditExtras().text = "first";
    source.corners[0] = point(1, 2, 3);
    source.corners[0].set(1, 2, 3, 0.5f);  // a w the producer left wrong
    UIRenderData copy = source;
    ExpectFloat4(copy.corners[0], 1, 2, 3, 1);
    copy.EditExtras().text = "second";
    EXPECT_EQ(source.Extras().text, "first");
    // Self-assignment must keep the block's contents and must not clear or free them.
    copy = copy;
    EXPECT_EQ(copy.Extras().text, "second");
}

// The text, particle, video and effect fields live in a block of their own, which a
// picture's record never gets; copies, moves and assignments carry the block's values.
TEST(UIRenderDataTest, ExtrasTravelWithTheRecordAndPicturesHaveNone) {
    point corners[4] = {point(-1, 1, 0), point(-1, -1, 0), point(1, -1, 0), point(1, 1, 0)};
    const float2 uvs[4] = {float2(0, 0), float2(1, 0), float2(1, 1), float2(0, 1)};
    UIRenderData picture = UIRenderData::Quad(1, float4(1, 1, 1, 1), 2, uvs, corners, 0, "scene/key", 1);
    EXPECT_FALSE(picture.Extras().visible);
    // The size bound holds only while the extras stay outside the record itself.
    EXPECT_LT(sizeof(UIRenderData), 320u) << "a picture's record stays small";

    UIRenderData text = UIRenderData::TextBox(4, 1, point(10, 20, 0), point(300, 40, 0), 0,
                                              "demo_serif_24", float4(1, 1, 1, 1),
                                              "A text long enough to live on the heap", 2, 0);
    // Copy-assigned over a record with a block, over one without, and back to none.
    UIRenderData other = UIRenderData::TransitionEffect(2, 2, corners, "PageTurn", 0);
    other = text;
    EXPECT_EQ(other.Extras().text, "A text long enough to live on the heap");
    // Copy assignment replaces the whole block, so the effect class of the record that was
    // assigned over is gone.
    EXPECT_TRUE(other.Extras().effectClass.IsEmpty()) << "nothing of the old block stays";
    picture = text;
    EXPECT_EQ(picture.Extras().fontName, "demo_serif_24");
    // Assigning a default record takes the block away again, and reads fall back to the defaults.
    picture = UIRenderData();
    EXPECT_TRUE(picture.Extras().fontName.IsEmpty());

    // A moved record takes the block; the source reads the defaults.
    UIRenderData moved = std::move(text);
    EXPECT_EQ(moved.Extras().align, 2);
    // After a move the source still answers Extras() with the defaults, not with the moved values.
    EXPECT_TRUE(text.Extras().text.IsEmpty());  // NOLINT(bugprone-use-after-move)
    moved = std::move(other);
    EXPECT_EQ(moved.Extras().text, "A text long enough to live on the heap");

    // A block handed back and taken again starts from the defaults.
    for (int round = 0; round < 3; round++) {
        // Every round the previous record writes values and is destroyed. A new record must still
        // start from defaults, even if its block memory is reused.
        UIRenderData fresh;
        EXPECT_TRUE(fresh.Extras().text.IsEmpty());
        // Calling EditExtras on a fresh record gives a block already holding defaults, and the
        // text stays empty after it.
        EXPECT_EQ(fresh.EditExtras().align, 0);
        EXPECT_TRUE(fresh.Extras().text.IsEmpty());
        fresh.EditExtras().text = "left behind";
        fresh.EditExtras().align = 3;
    }
}

// Message defaults: an unload request unloads, SetPause pauses, a load does not keep the texture
// and a new RenderUIElements carries no records.
TEST(CoreUIMessagesTest, DefaultsAndRegisteredNames) {
    EXPECT_TRUE(CoreUI::UnLoadUITexture().unload);
    EXPECT_TRUE(CoreUI::SetPause().paused);
    EXPECT_FALSE(CoreUI::LoadUITexture().keep);
    EXPECT_FALSE(CoreUI::ParticleFinished().finished);
    EXPECT_TRUE(CoreUI::RenderUIElements().records.IsEmpty());
    // The two finish messages carry different ids, so a receiver can tell them apart by CheckId.
    EXPECT_NE(CoreUI::ParticleFinished().GetId(), CoreUI::VideoFinished().GetId());
    // FlushUIElement must be registered with the factory under its namespaced name, so it can be
    // created by name.
    EXPECT_TRUE(Factory::Instance()->ClassExists("CoreUI::FlushUIElement"));
}
