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

TEST_F(UIRendererTest, NewRecordsTravelOnceAndChangesAsUpdates) {
    renderer_->Flush();
    EXPECT_TRUE(renderer_->sent.empty()) << "nothing added: no message";

    AddQuad(7, float4(1, 0, 0, 1));
    renderer_->Flush();
    ASSERT_EQ(renderer_->sent.size(), 1u);
    RenderUIElements* all = Sent<RenderUIElements>(0);
    ASSERT_EQ(all->records.Size(), 1);
    EXPECT_EQ(all->records[0].id, 7);
    EXPECT_EQ(all->records[0].kind, UIRenderData::ColouredQuad);
    EXPECT_TRUE(all->recordsGiven);

    renderer_->sent.clear();
    renderer_->Flush();
    EXPECT_TRUE(renderer_->sent.empty()) << "nothing new or changed: no message";

    AddQuad(7, float4(0, 1, 0, 1));
    renderer_->Flush();
    ASSERT_EQ(renderer_->sent.size(), 1u);
    UpdateUIElement* update = Sent<UpdateUIElement>(0);
    ASSERT_EQ(update->records.Size(), 1);
    EXPECT_FLOAT_EQ(update->records[0].color.y(), 1);

    // Two adds of a new id before one flush: the renderer never held the first, so the
    // second travels as the id's new record (an update of it would find nothing).
    renderer_->sent.clear();
    AddQuad(9, float4(0, 0, 1, 1));
    AddQuad(9, float4(0, 0, 0.5f, 1));
    AddQuad(8, float4(1, 1, 1, 1));
    renderer_->Flush();
    ASSERT_EQ(renderer_->sent.size(), 1u);
    const Array<UIRenderData>& fresh = Sent<RenderUIElements>(0)->records;
    ASSERT_EQ(fresh.Size(), 2);
    EXPECT_EQ(fresh[0].id, 8) << "in id order, as the renderer takes them";
    EXPECT_EQ(fresh[1].id, 9);
    EXPECT_FLOAT_EQ(fresh[1].color.z(), 0.5f);
}

TEST_F(UIRendererTest, RemoveSendsTheIdAndFlushAllForgetsEverything) {
    AddQuad(3, float4(1, 1, 1, 1));
    renderer_->Flush();
    renderer_->sent.clear();

    renderer_->RemoveElement(42);  // never added
    EXPECT_TRUE(renderer_->sent.empty());

    AddQuad(3, float4(0.5f, 0.5f, 0.5f, 1));  // a change still waiting
    renderer_->RemoveElement(3);
    ASSERT_EQ(renderer_->sent.size(), 1u);
    EXPECT_EQ(Sent<FlushUIElement>(0)->record.id, 3);
    renderer_->Flush();
    EXPECT_EQ(renderer_->sent.size(), 1u) << "no record left: the flush sends nothing";

    // A new id removed before its flush never travels.
    AddQuad(6, float4(1, 1, 1, 1));
    renderer_->RemoveElement(6);
    renderer_->Flush();
    EXPECT_FALSE(renderer_->Holds(6));
    EXPECT_TRUE(renderer_->sent.back()->CheckId(FlushUIElement::Id));

    AddQuad(4, float4(1, 1, 1, 1));
    renderer_->FlushAll();
    EXPECT_TRUE(renderer_->sent.back()->CheckId(FlushAllUIElements::Id));
    renderer_->Flush();
    EXPECT_TRUE(renderer_->sent.back()->CheckId(FlushAllUIElements::Id));
    EXPECT_FALSE(renderer_->Holds(4));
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
    ASSERT_EQ(all->records.Size(), 1) << "only the new record";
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

// A receiver that handles a removal at once and keeps nothing; on the removal of
// `nestedFor` it removes `nested` while the first message is still being handled.
class PromptReceiver : public UIRenderer {
public:
    struct Seen {
        const Messaging::Message* message;
        int32_t id;
        bool handledBefore;
    };
    std::vector<Seen> seen;
    std::vector<int32_t> idAfterNested;
    int32_t nestedFor = 0, nested = 0;

protected:
    void Send(const RefPtr<Messaging::Message>& msg) override {
        if (!msg->CheckId(FlushUIElement::Id)) return;
        const FlushUIElement* flush = static_cast<const FlushUIElement*>(msg.Get());
        seen.push_back({msg.Get(), flush->record.id, msg->Handled()});
        msg->SetHandled();
        if (flush->record.id == nestedFor) {
            RemoveElement(nested);
            idAfterNested.push_back(flush->record.id);
        }
    }
};

// The removal message is used again once the receiver let go of it, unhandled and with the
// new id; a removal made while one is being handled gets a message of its own.
TEST(UIRendererRemovalTest, TheRemovalMessageIsUsedAgainOnlyWhenNobodyHoldsIt) {
    RefPtr<PromptReceiver> receiver = RefPtr<PromptReceiver>(new PromptReceiver);
    const point corners[4] = {point(-1, 1, 0), point(-1, -1, 0), point(1, -1, 0), point(1, 1, 0)};
    for (int32_t id : {1, 2, 3}) receiver->AddQuad(id, 0, corners, float4(1, 1, 1, 1), 0.0f);
    receiver->Flush();
    receiver->nestedFor = 1;
    receiver->nested = 2;
    receiver->RemoveElement(1);
    receiver->RemoveElement(3);

    ASSERT_EQ(receiver->seen.size(), 3u);
    EXPECT_EQ(receiver->seen[0].id, 1);
    EXPECT_EQ(receiver->seen[1].id, 2);
    EXPECT_NE(receiver->seen[1].message, receiver->seen[0].message) << "the nested removal has its own";
    EXPECT_EQ(receiver->idAfterNested, std::vector<int32_t>{1}) << "the first message kept its id";
    EXPECT_EQ(receiver->seen[2].id, 3);
    EXPECT_TRUE(receiver->seen[2].message == receiver->seen[0].message ||
                receiver->seen[2].message == receiver->seen[1].message)
        << "a message nobody holds is used again";
    for (const PromptReceiver::Seen& s : receiver->seen) EXPECT_FALSE(s.handledBefore);
    for (int32_t id : {1, 2, 3}) EXPECT_FALSE(receiver->Holds(id));
}

// A record that takes the place of a removed one of its id, in the same frame or one
// still waiting for its flush, carries nothing of the record that was there before.
TEST_F(UIRendererTest, ARecordInTheRemovedOnesPlaceKeepsNothingOfTheOldOne) {
    const float2 uvs[4] = {float2(0, 0), float2(0, 1), float2(1, 1), float2(1, 0)};
    const point corners[4] = {point(-1, 1, 0), point(-1, -1, 0), point(1, -1, 0), point(1, 1, 0)};
    renderer_->AddText(1, 2, point(10, 20, 0), point(100, 30, 0), "a_font_with_a_long_name", float4(1, 0, 0, 1),
                       "a text long enough to live on the heap", 1, 0.5f);
    renderer_->AddText(2, 2, point(10, 20, 0), point(100, 30, 0), "font", float4(1, 0, 0, 1), "second", 1, 0.0f);
    renderer_->Flush();
    renderer_->RemoveElement(1);
    renderer_->RemoveElement(2);
    renderer_->AddElementRecord(2, uvs, corners, 4, float4(0, 1, 0, 1), "wall", 1, 0.0f);  // same id, same frame
    renderer_->AddText(5, 2, point(10, 20, 0), point(100, 30, 0), "a_font_with_a_long_name", float4(1, 0, 0, 1),
                       "a text long enough to live on the heap", 1, 0.5f);
    renderer_->RemoveElement(5);
    renderer_->AddElementRecord(5, uvs, corners, 4, float4(0, 0, 1, 1), "floor", 1, 0.0f);  // not sent yet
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
        EXPECT_TRUE(records[i].Extras().text.IsEmpty());
        EXPECT_TRUE(records[i].Extras().fontName.IsEmpty());
        EXPECT_EQ(records[i].Extras().align, 0);
        EXPECT_FLOAT_EQ(records[i].Extras().angle, 0.0f);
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
    EXPECT_EQ(renderer_->sent.size(), 1u) << "debug rectangles were sent once";

    renderer_->ReleaseTexture("wall");
    EXPECT_FALSE(Sent<UnLoadUITexture>(1)->unload);
}

// A level's records arrive in one frame, in no particular id order, with long texture
// names; some go and come back before the flush. The list carries each once, by id, whole,
// and the next level's list only its own records.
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

    for (int32_t id = 1; id <= count; id++) renderer_->RemoveElement(id);
    for (int32_t id = count + 1; id <= 2 * count; id++)
        renderer_->AddElementRecord(id, uvs, corners, 1, float4(1, 1, 1, 1), textureOf(id), 1, 0.0f);
    renderer_->sent.clear();
    renderer_->Flush();
    ASSERT_EQ(renderer_->sent.size(), 1u);
    const Array<UIRenderData>& next = Sent<RenderUIElements>(0)->records;
    ASSERT_EQ(next.Size(), count);
    EXPECT_EQ(next[0].id, count + 1);
    EXPECT_EQ(next[count - 1].texture, textureOf(2 * count));
}
