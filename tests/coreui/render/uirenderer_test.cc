// The UIRenderer collector: which records travel in which message, in which order.
#include "coreui/render/uirenderer.h"

#include <gtest/gtest.h>

#include <vector>

#include "coreui/render/messages/flushalluielements.h"
#include "coreui/render/messages/flushuielement.h"
#include "coreui/render/messages/renderuielements.h"
#include "coreui/render/messages/unloaduitexture.h"
#include "coreui/render/messages/updateuielement.h"

using namespace CoreUI;

namespace {

// Keeps every message instead of handing it to the graphics interface.
class RecordingRenderer : public UIRenderer {
public:
    std::vector<RefPtr<Messaging::Message>> sent;

protected:
    void Send(const RefPtr<Messaging::Message>& msg) override { sent.push_back(msg); }
};

class UIRendererTest : public testing::Test {
protected:
    void AddQuad(int32_t id, const float4& colour) {
        point corners[4] = {point(-1, 1, 0), point(-1, -1, 0), point(1, -1, 0), point(1, 1, 0)};
        renderer_->AddQuad(id, 0, corners, colour, 0.0f);
    }
    template <class T>
    T* Sent(size_t index) {
        EXPECT_LT(index, renderer_->sent.size());
        if (index >= renderer_->sent.size()) return nullptr;
        Messaging::Message* msg = renderer_->sent[index].Get();
        EXPECT_TRUE(msg->CheckId(T::Id)) << "message " << index;
        return static_cast<T*>(msg);
    }

    RefPtr<RecordingRenderer> renderer_ = RefPtr<RecordingRenderer>(new RecordingRenderer);
};

}  // namespace

TEST_F(UIRendererTest, NewRecordsTravelInTheFullListAndChangesAsUpdatesFirst) {
    renderer_->Flush();
    EXPECT_TRUE(renderer_->sent.empty()) << "nothing added: no message";

    AddQuad(7, float4(1, 0, 0, 1));
    renderer_->Flush();
    ASSERT_EQ(renderer_->sent.size(), 1u);
    RenderUIElements* all = Sent<RenderUIElements>(0);
    ASSERT_EQ(all->records.Size(), 1);
    EXPECT_EQ(all->records[0].id, 7);
    EXPECT_EQ(all->records[0].kind, UIRenderData::ColouredQuad);

    renderer_->sent.clear();
    AddQuad(7, float4(0, 1, 0, 1));
    renderer_->Flush();
    ASSERT_EQ(renderer_->sent.size(), 2u);
    UpdateUIElement* update = Sent<UpdateUIElement>(0);
    ASSERT_EQ(update->records.Size(), 1);
    EXPECT_FLOAT_EQ(update->records[0].color.y(), 1);
    // The full list still carries the first record of the id.
    EXPECT_FLOAT_EQ(Sent<RenderUIElements>(1)->records[0].color.x(), 1);

    // Two adds of a new id before one flush: the second travels as an update, first.
    renderer_->sent.clear();
    AddQuad(9, float4(0, 0, 1, 1));
    AddQuad(9, float4(0, 0, 0.5f, 1));
    renderer_->Flush();
    ASSERT_EQ(renderer_->sent.size(), 2u);
    EXPECT_FLOAT_EQ(Sent<UpdateUIElement>(0)->records[0].color.z(), 0.5f);
    ASSERT_EQ(Sent<RenderUIElements>(1)->records.Size(), 2);
    EXPECT_FLOAT_EQ(Sent<RenderUIElements>(1)->records[1].color.z(), 1);
}

TEST_F(UIRendererTest, RemoveSendsTheStoredRecordAndFlushAllForgetsEverything) {
    AddQuad(3, float4(1, 1, 1, 1));
    renderer_->Flush();
    renderer_->sent.clear();

    renderer_->RemoveElement(42);  // never added
    EXPECT_TRUE(renderer_->sent.empty());

    AddQuad(3, float4(0.5f, 0.5f, 0.5f, 1));  // a change still waiting
    renderer_->RemoveElement(3);
    ASSERT_EQ(renderer_->sent.size(), 1u);
    EXPECT_EQ(Sent<FlushUIElement>(0)->record.id, 3);
    EXPECT_FLOAT_EQ(Sent<FlushUIElement>(0)->record.color.x(), 1);
    renderer_->Flush();
    EXPECT_EQ(renderer_->sent.size(), 1u) << "no record left: the flush sends nothing";

    AddQuad(4, float4(1, 1, 1, 1));
    renderer_->FlushAll();
    EXPECT_TRUE(renderer_->sent.back()->CheckId(FlushAllUIElements::Id));
    renderer_->Flush();
    EXPECT_TRUE(renderer_->sent.back()->CheckId(FlushAllUIElements::Id));
}

TEST_F(UIRendererTest, AnIdRemovedAndAddedBeforeTheFlushTravelsAsANewRecord) {
    AddQuad(3, float4(1, 1, 1, 1));
    AddQuad(4, float4(1, 1, 1, 1));
    renderer_->Flush();
    renderer_->sent.clear();

    renderer_->RemoveElement(3);
    renderer_->RemoveElement(3);  // gone already: no second message
    AddQuad(3, float4(0, 0, 1, 1));
    renderer_->Flush();
    ASSERT_EQ(renderer_->sent.size(), 2u);
    EXPECT_EQ(Sent<FlushUIElement>(0)->record.id, 3);
    RenderUIElements* all = Sent<RenderUIElements>(1);
    ASSERT_EQ(all->records.Size(), 2);
    EXPECT_EQ(all->records[0].id, 3);
    EXPECT_FLOAT_EQ(all->records[0].color.z(), 1);
    EXPECT_FLOAT_EQ(all->records[0].color.x(), 0);

    // Removing every record leaves an empty list: the flush sends nothing.
    renderer_->sent.clear();
    renderer_->RemoveElement(3);
    renderer_->RemoveElement(4);
    renderer_->Flush();
    ASSERT_EQ(renderer_->sent.size(), 2u);
    EXPECT_TRUE(renderer_->sent.back()->CheckId(FlushUIElement::Id));
}

// Records are kept in reused slots: a record that takes the place of a dropped one, or of
// its own removed id, carries nothing of the record that was there before.
TEST_F(UIRendererTest, ARecordInAFreedPlaceKeepsNothingOfTheOldOne) {
    const float2 uvs[4] = {float2(0, 0), float2(0, 1), float2(1, 1), float2(1, 0)};
    const point corners[4] = {point(-1, 1, 0), point(-1, -1, 0), point(1, -1, 0), point(1, 1, 0)};
    renderer_->AddText(1, 2, point(10, 20, 0), point(100, 30, 0), "a_font_with_a_long_name", float4(1, 0, 0, 1),
                       "a text long enough to live on the heap", 1, 0.5f);
    renderer_->AddText(2, 2, point(10, 20, 0), point(100, 30, 0), "font", float4(1, 0, 0, 1), "second", 1, 0.0f);
    renderer_->Flush();
    renderer_->RemoveElement(1);
    renderer_->RemoveElement(2);
    renderer_->AddElementRecord(2, uvs, corners, 4, float4(0, 1, 0, 1), "wall", 1, 0.0f);  // same id, same frame
    renderer_->Flush();
    renderer_->AddElementRecord(5, uvs, corners, 4, float4(0, 0, 1, 1), "floor", 1, 0.0f);  // the freed place
    renderer_->sent.clear();
    renderer_->Flush();

    ASSERT_EQ(renderer_->sent.size(), 1u);
    const Array<UIRenderData>& records = Sent<RenderUIElements>(0)->records;
    ASSERT_EQ(records.Size(), 2);
    const char* const textures[] = {"wall", "floor"};
    for (int32_t i = 0; i < 2; i++) {
        SCOPED_TRACE(textures[i]);
        EXPECT_EQ(records[i].id, i == 0 ? 2 : 5);
        EXPECT_EQ(records[i].kind, UIRenderData::SceneQuad);
        EXPECT_EQ(records[i].texture, textures[i]);
        EXPECT_TRUE(records[i].text.IsEmpty());
        EXPECT_TRUE(records[i].fontName.IsEmpty());
        EXPECT_EQ(records[i].align, 0);
        EXPECT_FLOAT_EQ(records[i].angle, 0.0f);
        EXPECT_FLOAT_EQ(records[i].blinkColor.z(), 0.0f);
        EXPECT_FLOAT_EQ(records[i].blinkColor.x(), 1.0f) << "the default blink colour, not the text's";
    }
}

TEST_F(UIRendererTest, DebugRectanglesWaitForARecordAndLeadTheList) {
    renderer_->AddDebugRect(float4(0, 0, 0.5f, 0.5f), 1, float4(1, 0, 0, 1));
    renderer_->Flush();
    EXPECT_TRUE(renderer_->sent.empty());

    AddQuad(5, float4(1, 1, 1, 1));
    renderer_->Flush();
    RenderUIElements* all = Sent<RenderUIElements>(0);
    ASSERT_EQ(all->records.Size(), 2);
    EXPECT_FLOAT_EQ(all->records[0].clipRect.z(), 0);  // the debug rectangle first
    EXPECT_EQ(all->records[1].id, 5);
    renderer_->Flush();
    EXPECT_EQ(Sent<RenderUIElements>(1)->records.Size(), 1) << "debug rectangles were sent once";

    renderer_->ReleaseTexture("wall");
    EXPECT_FALSE(Sent<UnLoadUITexture>(2)->unload);
}

// A level's records arrive in one frame, in no particular id order, with long texture
// names; some go and come back before the flush. The list carries each once, by id, whole.
TEST_F(UIRendererTest, ALevelsRecordsTravelWholeInIdOrder) {
    const float2 uvs[4] = {float2(0, 0), float2(0, 1), float2(1, 1), float2(1, 0)};
    const point corners[4] = {point(-1, 1, 0), point(-1, -1, 0), point(1, -1, 0), point(1, 1, 0)};
    auto textureOf = [](int32_t id) {
        String name("textures:levels/a_rather_long_level_folder/decoration_");
        name.AppendInt(id);
        return name;
    };
    const int32_t count = 3000;
    for (int32_t i = 0; i < count; i++) {
        const int32_t id = (i * 7919) % count + 1;  // every id once, scattered
        renderer_->AddElementRecord(id, uvs, corners, id % 5, float4(1, 1, 1, 1), textureOf(id), 1, 0.0f);
    }
    for (int32_t id = 1; id <= count; id += 100) renderer_->RemoveElement(id);
    for (int32_t id = 1; id <= count; id += 200)
        renderer_->AddElementRecord(id, uvs, corners, 0, float4(0, 0, 1, 1), textureOf(id), 1, 0.0f);
    renderer_->sent.clear();
    renderer_->Flush();

    ASSERT_EQ(renderer_->sent.size(), 1u);
    const Array<UIRenderData>& records = Sent<RenderUIElements>(0)->records;
    ASSERT_EQ(records.Size(), count - count / 200);
    int32_t previous = 0;
    for (const UIRenderData& record : records) {
        ASSERT_GT(record.id, previous);
        ASSERT_NE((record.id - 1) % 200, 100) << "removed and not added again";
        previous = record.id;
        ASSERT_EQ(record.texture, textureOf(record.id));
        EXPECT_FLOAT_EQ(record.color.x(), (record.id - 1) % 200 == 0 ? 0.0f : 1.0f);
    }
}
