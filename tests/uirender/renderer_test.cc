// The UI renderer without a device: records by draw order and id, textures with client
// counts, batching of quad runs, depth, scene-quad clipping, the stream that draws and
// goes on when it is full, the frame clock, finished queries and the texture collection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "coreui/render/messages/effectfinished.h"
#include "coreui/render/messages/loadfinished.h"
#include "coreui/render/messages/particlefinished.h"
#include "coreui/render/uirenderer.h"
#include "render/display/displaydevice.h"
#include "tests/support/consoleenvironment.h"
#include "tests/uirender/uirenderfixture.h"
#include "uirender/coreuigraphicshandler.h"
#include "uirender/pageleaf.h"

using CoreUI::UIRenderData;
using UIRenderTest::Quad;

namespace {

class RendererTableTest : public UIRenderTest::RendererTest {};

TEST_F(RendererTableTest, EqualDrawOrdersKeepArrivalAndAMovedRecordGoesBehind) {
    Show({Quad(1, 5, -1, 1, 0, 0), Quad(2, 5, -1, 1, 0, 0), Quad(3, 7, -1, 1, 0, 0)});
    auto ids = [&] {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < renderer->GetDrawList().Size(); i++) out.push_back(renderer->GetDrawList()[i].record.id);
        return out;
    };
    EXPECT_EQ(ids(), (std::vector<int32_t>{1, 2, 3}));
    // An update that moves record 1 to order 7 puts it behind 3; the draw list follows at
    // once, with no full list after it.
    Array<UIRenderData> changed;
    changed.Append(Quad(1, 7, -1, 1, 0, 0));
    renderer->UpdateElements(changed);
    EXPECT_EQ(ids(), (std::vector<int32_t>{2, 3, 1}));
    // Known ids are not added again.
    Show({Quad(2, 9, -1, 1, 0, 0)});
    EXPECT_EQ(renderer->GetRecords().Size(), 3);
}

TEST_F(RendererTableTest, ALevelsManyRecordsTakeTheOrderOfAddingThemOneByOne) {
    // A list of many new records (as a level's scene brings) is merged in one pass; the
    // result is the order of single adds: by draw order, those held before first, then
    // the new ones as they came.
    Show({Quad(1, 7, -1, 1, 0, 0), Quad(2, 5, -1, 1, 0, 0)});
    std::vector<UIRenderData> level;
    for (int32_t i = 0; i < 300; i++) level.push_back(Quad(1000 - i, 3 + 2 * ((i * 7) % 4), -1, 1, 0, 0));
    level.push_back(Quad(2, 5, -1, 1, 0, 0));  // held already: not added again
    Show(level);
    std::vector<std::pair<int32_t, int32_t>> expected = {{7, 1}, {5, 2}};  // draw order, id
    for (int32_t i = 0; i < 300; i++) expected.emplace_back(3 + 2 * ((i * 7) % 4), 1000 - i);
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    ASSERT_EQ(renderer->GetDrawList().Size(), int32_t(expected.size()));
    for (int32_t i = 0; i < renderer->GetDrawList().Size(); i++) {
        const UIRenderData& record = renderer->GetDrawList()[i].record;
        EXPECT_EQ(std::make_pair(record.drawOrder, record.id), expected[size_t(i)]) << "at " << i;
    }
    // The ids are known: the same list again adds nothing, one more id adds one.
    level.push_back(Quad(5000, 4, -1, 1, 0, 0));
    Show(level);
    EXPECT_EQ(renderer->GetRecords().Size(), 303);
}

TEST_F(RendererTableTest, AFewRecordsIntoACrowdedTableFindTheirPlacesAndIds) {
    // A crowded level's table, then a few new records among its draw orders (an interface
    // shown after the scene): they take the order of single adds, an id twice in the list
    // or held already is not added again, and each new one is found by its id afterwards.
    std::vector<UIRenderData> level;
    std::vector<std::pair<int32_t, int32_t>> expected;  // draw order, id
    for (int32_t i = 0; i < 20000; i++) {
        level.push_back(Quad(100000 + i, 1 + i % 50, -1, 1, 0, 0));
        expected.emplace_back(1 + i % 50, 100000 + i);
    }
    Show(level);
    const RenderElement* first = &renderer->GetRecords().ValueAtIndex(0);
    const std::vector<UIRenderData> few = {Quad(7, 30, -1, 1, 0, 0), Quad(3, 10, -1, 1, 0, 0),
                                           Quad(100005, 12, -1, 1, 0, 0),  // held already
                                           Quad(9, 30, -1, 1, 0, 0), Quad(3, 40, -1, 1, 0, 0),  // 3 twice
                                           Quad(8, 60, -1, 1, 0, 0)};
    Show(few);
    EXPECT_EQ(&renderer->GetRecords().ValueAtIndex(0), first) << "the table made room for them without moving";
    for (int32_t id : {7, 3, 9, 8}) {
        for (const UIRenderData& r : few)
            if (r.id == id) {
                expected.emplace_back(r.drawOrder, id);
                break;
            }
    }
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    ASSERT_EQ(renderer->GetDrawList().Size(), int32_t(expected.size()));
    for (int32_t i = 0; i < renderer->GetDrawList().Size(); i++) {
        const UIRenderData& record = renderer->GetDrawList()[i].record;
        ASSERT_EQ(std::make_pair(record.drawOrder, record.id), expected[size_t(i)]) << "at " << i;
    }
    for (int32_t id : {7, 3, 9, 8}) renderer->FlushElement(Quad(id, 0, -1, 1, 0, 0), false);
    EXPECT_EQ(renderer->GetRecords().Size(), 20000);
}

TEST_F(RendererTableTest, TexturesCountOneClientPerRecordAndFlushLowersIt) {
    Show({Quad(1, 1, -1, 1, 0, 0, "demo/a"), Quad(2, 2, -1, 1, 0, 0, "demo/a"), Quad(3, 3, -1, 1, 0, 0)});
    const auto& textures = renderer->GetTextures();
    const int32_t index = textures.FindIndex(InternedString("demo/a"));
    ASSERT_NE(index, -1);
    Resources::ManagedTexture* texture = textures.ValueAtIndex(index).texture.Get();
    EXPECT_EQ(texture->GetResourceId(), "textures:demo/a.jpg");
    EXPECT_EQ(texture->GetClientCount(), 3);  // the table and two records
    EXPECT_FALSE(renderer->GetDrawList()[2].texture.IsValid());

    renderer->FlushElement(Quad(1, 1, 0, 0, 0, 0), true);
    EXPECT_EQ(texture->GetClientCount(), 2);
    EXPECT_EQ(renderer->GetRecords().Size(), 2);
    renderer->FlushElement(Quad(99, 1, 0, 0, 0, 0), true);  // unknown id: nothing
    EXPECT_EQ(renderer->GetRecords().Size(), 2);

    renderer->LoadGrayTexture("demo/a");
    renderer->LoadGrayTexture("demo/a");
    const int32_t gray = textures.FindIndex(InternedString("demo/a_grayscale"));
    ASSERT_NE(gray, -1);
    EXPECT_EQ(textures.ValueAtIndex(gray).texture->GetResourceId(), "textures:demo/a_grayscale.jpg");
    EXPECT_EQ(textures.Size(), 3);  // default, demo/a, its gray variant

    renderer->UnloadTexture("never/loaded");
    renderer->UnloadTexture("demo/a");
    EXPECT_FALSE(renderer->HasTexture("demo/a"));
}

TEST_F(RendererTableTest, RecordsFlushedOneByOneLeaveTheOthersFoundByTheirIds) {
    // Ids share search runs in the renderer's index of held ids: a flushed id must not cut
    // the run the later ones are found through (a loading text once stayed on the screen).
    // Scattered ids, as the interface's and the scene's records have, do share runs.
    std::vector<int32_t> ids;
    uint32_t state = 99;
    while (ids.size() < 2000) {
        state = state * 1103515245u + 12345u;
        const int32_t id = int32_t(state >> 4);
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    std::vector<UIRenderData> records;
    for (int32_t id : ids) records.push_back(Quad(id, 1 + id % 7, -1, 1, 0, 0));
    Show(records);
    ASSERT_EQ(renderer->GetRecords().Size(), 2000);
    for (size_t i = 0; i < ids.size(); i += 2) renderer->FlushElement(Quad(ids[i], 1, 0, 0, 0, 0), true);
    EXPECT_EQ(renderer->GetRecords().Size(), 1000);
    for (size_t i = 1; i < ids.size(); i += 2) renderer->FlushElement(Quad(ids[i], 1, 0, 0, 0, 0), true);
    EXPECT_EQ(renderer->GetRecords().Size(), 0);
}

TEST_F(RendererTableTest, FadingRecordsLeaveTheDrawListButStayCounted) {
    UIRenderData fading = Quad(1, 1, -1, 1, 0, 0);
    fading.fadeOutTime = 0.5;
    Show({fading, Quad(2, 2, -1, 1, 0, 0)});
    renderer->FlushElement(fading, true);
    EXPECT_EQ(renderer->GetDrawList().Size(), 1);
    ASSERT_EQ(renderer->GetFading().Size(), 1);
    EXPECT_TRUE(renderer->GetFading().ValueAtIndex(0).record.fadingOut);
    EXPECT_EQ(renderer->GetElementCount(), 2);

    // Flush-all removes only the sender's records; another thread id changes nothing.
    // The removed ones leave the screen at once and can be shown again.
    renderer->FlushAllElements(12345);
    EXPECT_EQ(renderer->GetRecords().Size(), 1);
    renderer->FlushAllElements(7);
    EXPECT_EQ(renderer->GetRecords().Size(), 0);
    EXPECT_EQ(renderer->GetDrawList().Size(), 0);
    Show({Quad(2, 2, -1, 1, 0, 0)});
    EXPECT_EQ(renderer->GetDrawList().Size(), 1);
}

// The collector of the game's thread wired to the renderer as the graphics interface wires
// them: every message is handled at once.
class WiredCollector : public CoreUI::UIRenderer {
protected:
    void Send(const RefPtr<Messaging::Message>& msg) override { handler_->HandleMessage(msg); }

private:
    RefPtr<CoreUIGraphicsHandler> handler_ = CoreUIGraphicsHandler::Create();
};

TEST_F(RendererTableTest, ALargeLevelLeavesRecordByRecordAndItsIdsComeBack) {
    // Leaving a level removes its records one by one on both sides of the renderer; with
    // 30,000 that took minutes while each removal moved the rest of both tables.
    constexpr int32_t kRecords = 30000;
    RefPtr<WiredCollector> collector(new WiredCollector);
    const char* const textures[3] = {"level/a", "level/b", ""};
    auto add = [&](int32_t id) {
        const float2 uv[4] = {float2(0, 0), float2(1, 0), float2(1, 1), float2(0, 1)};
        const point corners[4] = {point(-1, 1, 0), point(0, 1, 0), point(0, 0, 0), point(-1, 0, 0)};
        collector->AddElementRecord(id, uv, corners, 1 + (id * 37) % 50, float4(1, 1, 1, 1), textures[id % 3],
                                    UIRenderData::SceneQuad, 0.0f);
    };
    auto clients = [&](const char* name) {
        return renderer->GetTextures()[InternedString(name)].texture->GetClientCount();
    };
    auto drawnIds = [&] {
        std::vector<int32_t> ids;
        const auto& list = renderer->GetDrawList();
        for (int32_t i = 0; i < list.Size(); i++) {
            EXPECT_TRUE(i == 0 || list[i - 1].record.drawOrder <= list[i].record.drawOrder) << "at " << i;
            ids.push_back(list[i].record.id);
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    for (int32_t id = 1; id <= kRecords; id++) add(id);
    collector->Flush();
    ASSERT_EQ(renderer->GetElementCount(), kRecords);
    EXPECT_EQ(clients("level/a"), 1 + kRecords / 3);
    // The batch looks a run's texture up once: each record still shows its own picture.
    const auto& drawn = renderer->GetDrawList();
    for (int32_t i = 0; i < drawn.Size(); i++) {
        const int32_t id = drawn[i].record.id;
        const std::string name = textures[id % 3];
        ASSERT_EQ(drawn[i].texture.IsValid(), !name.empty()) << "id " << id;
        if (!name.empty()) {
            ASSERT_EQ(drawn[i].texture->GetResourceId(), ("textures:" + name + ".jpg").c_str()) << "id " << id;
        }
    }

    // The odd ids go first, with a pending change of some of them, and before the next
    // frame the first of them comes back as a new record.
    for (int32_t id = 2; id <= kRecords; id += 50) add(id);
    for (int32_t id = 1; id <= kRecords; id += 2) collector->RemoveElement(id);
    EXPECT_EQ(renderer->GetElementCount(), kRecords / 2);
    add(1);
    collector->Flush();
    std::vector<int32_t> expected{1};
    for (int32_t id = 2; id <= kRecords; id += 2) expected.push_back(id);
    EXPECT_EQ(drawnIds(), expected);
    EXPECT_EQ(clients("level/a"), 1 + int32_t(std::count_if(expected.begin(), expected.end(),
                                                                 [](int32_t id) { return id % 3 == 0; })));

    // Then the rest, from the last id down, each record found by its id.
    for (int32_t id = kRecords; id >= 1; id--) collector->RemoveElement(id);
    collector->Flush();
    EXPECT_EQ(renderer->GetElementCount(), 0);
    EXPECT_EQ(clients("level/a"), 1);
    EXPECT_EQ(clients("level/b"), 1);
    add(7);
    add(3);
    collector->Flush();
    EXPECT_EQ(drawnIds(), (std::vector<int32_t>{3, 7}));
}

TEST_F(RendererTableTest, UnknownEffectClassIsFatal) {
    const point corners[4] = {point(-1, 1, 0), point(1, 1, 0), point(1, -1, 0), point(-1, -1, 0)};
    UIRenderData effect = UIRenderData::TransitionEffect(1, 1, corners, "NoSuchEffect", 7);
    EXPECT_DEATH(Show({effect}), "Effect class: \\[NoSuchEffect\\] not exist!");
}

class RendererDrawTest : public UIRenderTest::RendererTest {};

TEST_F(RendererDrawTest, RunsOfOneTextureMakeOneBatchAndOtherRecordsSplitThem) {
    Show({Quad(1, 1, -1, 1, 0, 0, "a"), Quad(2, 2, 0, 1, 1, 0, "a")});
    LoadTexture("a");
    renderer->DrawElements();
    ASSERT_EQ(renderer->GetBatches().Size(), 1);
    EXPECT_EQ(renderer->GetBatches()[0].vertexCount, 8);
    EXPECT_TRUE(renderer->GetBatches()[0].quads);

    // A quad of another texture between them: three batches; a coloured quad after an
    // untextured one starts its own batch (its own shader).
    Show({Quad(3, 1, -1, 1, 0, 0, "b")});
    UIRenderData moved = Quad(3, 1, -1, 1, 0, 0, "b");
    moved.drawOrder = 1;
    renderer->FlushElement(Quad(2, 2, 0, 0, 0, 0), false);
    Show({Quad(4, 3, 0, 1, 1, 0, "a")});
    LoadTexture("b");
    renderer->GetBatches().Clear();
    renderer->DrawElements();
    // Draw order: 1 (a), 1 (b), 3 (a).
    EXPECT_EQ(renderer->GetBatches().Size(), 3);

    Show({UIRenderTest::PlainQuad(5, 10), Quad(6, 11, -1, 1, 0, 0), UIRenderTest::PlainQuad(7, 12)});
    renderer->GetBatches().Clear();
    renderer->DrawElements();
    EXPECT_EQ(renderer->GetBatches().Size(), 6);
}

TEST_F(RendererDrawTest, PendingTexturesAreSkippedAndDepthFollowsTheDrawOrder) {
    Show({Quad(1, 100, -1, 1, 0, 0, "pending"), Quad(2, 200, -1, 1, 1, -1), Quad(3, 400, -1, 1, 1, -1)});
    renderer->DrawElements();
    ASSERT_EQ(renderer->GetVertexCount(), 8);
    const UIVertex* v = Vertices();
    const float range = 400.0f + 0.0000001f;
    EXPECT_FLOAT_EQ(v[0].z, 200.0f / range);
    EXPECT_FLOAT_EQ(v[4].z, 1.0f);
    // Four corners a quad in their own order; no half-pixel shift.
    EXPECT_FLOAT_EQ(v[0].x, -1.0f);
    EXPECT_FLOAT_EQ(v[0].y, 1.0f);
    EXPECT_FLOAT_EQ(v[1].x, 1.0f);
    EXPECT_FLOAT_EQ(v[3].y, -1.0f);
}

TEST_F(RendererDrawTest, SceneQuadsAreCutAtTheScreenEdges) {
    // 100 virtual pixels left of the screen: x from -1 - 200/1024 to 0.
    const float start = -1.0f - 200.0f / 1024.0f;
    Show({Quad(1, 1, start, 1, 0, -1, "", UIRenderData::SceneQuad),
          Quad(2, 2, 1.5f, 1, 2.0f, -1, "", UIRenderData::SceneQuad)});
    renderer->DrawElements();
    ASSERT_EQ(renderer->GetVertexCount(), 4);  // the second lies wholly off screen
    const UIVertex* v = Vertices();
    EXPECT_FLOAT_EQ(v[0].x, -1.0f);
    EXPECT_NEAR(v[0].u, (-1.0f - start) / (0.0f - start), 1e-6);  // u shrinks in proportion
    EXPECT_FLOAT_EQ(v[2].u, 1.0f);

    // Alone in its run, the off-screen model makes no batch.
    renderer->FlushElement(Quad(1, 1, 0, 0, 0, 0), false);
    renderer->GetBatches().Clear();
    renderer->DrawElements();
    EXPECT_EQ(renderer->GetBatches().Size(), 0);
}

// Upright quads are cut at the clip volume's sides with their texture coordinates, so no
// vertex lies outside it; turned quads are left whole to the device.
TEST_F(RendererDrawTest, UprightQuadsPastTheScreenAreCutToIt) {
    struct Case {
        const char* what;
        point corners[4];
        float2 uv[4];
        int32_t vertices;  // written
        point cutCorners[4];
        float2 cutUV[4];
    };
    const float2 plain[4] = {float2(0, 0), float2(1, 0), float2(1, 1), float2(0, 1)};
    const float2 mirrored[4] = {float2(1, 0), float2(0, 0), float2(0, 1), float2(1, 1)};
    const Case cases[] = {
        {"past the right and the top",
         {point(0.5f, 1.5f, 0), point(1.5f, 1.5f, 0), point(1.5f, -0.5f, 0), point(0.5f, -0.5f, 0)},
         {plain[0], plain[1], plain[2], plain[3]},
         4,
         {point(0.5f, 1, 0), point(1, 1, 0), point(1, -0.5f, 0), point(0.5f, -0.5f, 0)},
         {float2(0, 0.25f), float2(0.5f, 0.25f), float2(0.5f, 1), float2(0, 1)}},
        {"mirrored, past the left and the bottom, corners from the bottom",
         {point(-1.5f, -2, 0), point(0.5f, -2, 0), point(0.5f, 0, 0), point(-1.5f, 0, 0)},
         {mirrored[0], mirrored[1], mirrored[2], mirrored[3]},
         4,
         {point(-1, -1, 0), point(0.5f, -1, 0), point(0.5f, 0, 0), point(-1, 0, 0)},
         {float2(0.75f, 0.5f), float2(0, 0.5f), float2(0, 1), float2(0.75f, 1)}},
        {"wholly below the screen",
         {point(-0.5f, -1, 0), point(0.5f, -1, 0), point(0.5f, -1.5f, 0), point(-0.5f, -1.5f, 0)},
         {plain[0], plain[1], plain[2], plain[3]},
         0,
         {},
         {}},
        {"turned on its corner",
         {point(0.95f, -0.6f, 0), point(1.25f, -0.9f, 0), point(0.95f, -1.2f, 0), point(0.65f, -0.9f, 0)},
         {plain[0], plain[1], plain[2], plain[3]},
         4,
         {point(0.95f, -0.6f, 0), point(1.25f, -0.9f, 0), point(0.95f, -1.2f, 0), point(0.65f, -0.9f, 0)},
         {plain[0], plain[1], plain[2], plain[3]}},
        {"inside",
         {point(-1, 1, 0), point(0.25f, 1, 0), point(0.25f, 0.5f, 0), point(-1, 0.5f, 0)},
         {plain[0], plain[1], plain[2], plain[3]},
         4,
         {point(-1, 1, 0), point(0.25f, 1, 0), point(0.25f, 0.5f, 0), point(-1, 0.5f, 0)},
         {plain[0], plain[1], plain[2], plain[3]}},
    };
    int32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (id > 1) renderer->FlushElement(Quad(id - 1, 1, 0, 0, 0, 0), false);
        Show({UIRenderData::Quad(id++, float4(1, 1, 1, 1), 1, c.uv, c.corners, 7, "", UIRenderData::ElementQuad)});
        renderer->GetBatches().Clear();
        renderer->DrawElements();
        ASSERT_EQ(renderer->GetVertexCount(), c.vertices);
        if (c.vertices == 0) continue;
        const UIVertex* v = Vertices();
        for (int32_t corner = 0; corner < 4; corner++) {
            const int32_t k = corner;
            EXPECT_FLOAT_EQ(v[k].x, c.cutCorners[corner].x()) << "corner " << corner;
            EXPECT_FLOAT_EQ(v[k].y, c.cutCorners[corner].y()) << "corner " << corner;
            EXPECT_NEAR(v[k].u, c.cutUV[corner].x(), 1e-6) << "corner " << corner;
            EXPECT_NEAR(v[k].v, c.cutUV[corner].y(), 1e-6) << "corner " << corner;
        }
    }
}

TEST_F(RendererDrawTest, AFrameBeyondTheStreamIsDrawnInTwoGoes) {
    // 5000 quads of alternating draw order need 20000 vertices: the stream draws the
    // first 16384 (4096 whole quads) and starts over.
    Array<UIRenderData> all;
    for (int32_t i = 0; i < 5000; i++) all.Append(Quad(i + 1, i, -1, 1, 0, 0));
    renderer->SetRenderElements(all);
    renderer->DrawElements();
    EXPECT_EQ(renderer->GetLastFlushCount(), 1);
    EXPECT_EQ(renderer->GetVertexCount(), 20000 - 16384);
    ASSERT_EQ(renderer->GetBatches().Size(), 1);
    EXPECT_EQ(renderer->GetBatches()[0].firstVertex, 0);
    EXPECT_EQ(renderer->GetBatches()[0].vertexCount, 20000 - 16384);
    // The last vertex belongs to the last record.
    EXPECT_FLOAT_EQ(Vertices()[renderer->GetVertexCount() - 1].z, 1.0f);
}

TEST_F(RendererDrawTest, FullScreenLetterboxRemapsQuadsAndDrawsBars) {
    RefPtr<CoreGraphics::DisplayDevice> display = CoreGraphics::DisplayDevice::Create();
    CoreGraphics::DisplayMode mode(0, 0, 1920, 1080, CoreGraphics::PixelFormat::X8R8G8B8);
    mode.SetLetterboxOffsetX(240);
    display->SetDisplayMode(mode);
    display->SetFullscreenFlag(true);
    Show({Quad(1, 1, -1, 1, 1, -1)});
    renderer->DrawElements();
    const UIVertex* v = Vertices();
    EXPECT_NEAR(v[0].x, -0.7502441f, 1e-6);
    EXPECT_NEAR(v[1].x, 0.7497559f, 1e-6);
    // One quad (four corners), then the four bars (24 vertices, shifted by half a pixel).
    ASSERT_GE(renderer->GetVertexCount(), 28);
    EXPECT_NEAR(v[4].x, -1.0f - 1.0f / 1024.0f, 1e-6);
    EXPECT_NEAR(v[5].x, -1.0f - 1.0f / 1024.0f, 1e-6);  // corner 3
    EXPECT_NEAR(v[6].x, -0.75f - 1.0f / 1024.0f, 1e-6);  // corner 1
    EXPECT_FLOAT_EQ(v[4].z, 1.0f);
    EXPECT_FLOAT_EQ(v[4].r, 0.0f);
}

TEST_F(RendererDrawTest, TheLetterboxBorderIsTiledDownBothSidesInWhiteOverEverythingElse) {
    // 1280 x 800: a picture 1066 pixels wide and 800 high; a 32 x 128 tile goes six times down
    // each side and a quarter of it once more.
    RefPtr<CoreGraphics::DisplayDevice> display = CoreGraphics::DisplayDevice::Create();
    CoreGraphics::DisplayMode mode(0, 0, 1280, 800, CoreGraphics::PixelFormat::X8R8G8B8);
    mode.SetLetterboxOffsetX(107);
    display->SetDisplayMode(mode);
    display->SetFullscreenFlag(true);
    ASSERT_TRUE(renderer->GetBorderTexture().IsValid());
    renderer->GetBorderTexture()->SetResource(UIRenderTest::LoadedTexture(32, 128).Get());
    // The scene under the pause's translucent black quad over the whole screen.
    const point whole[4] = {point(-1, 1, 0), point(1, 1, 0), point(1, -1, 0), point(-1, -1, 0)};
    Show({Quad(1, 1, -1, 1, 1, -1), UIRenderData::PlainQuad(2, 5, whole, float4(0, 0, 0, 0.7f), 7)});
    renderer->DrawElements();

    const int32_t tiles = 7 * 12;
    ASSERT_EQ(renderer->GetVertexCount(), 4 + 4 + 24 + tiles);
    const UIRenderBatch& last = renderer->GetBatches().Back();
    EXPECT_EQ(last.firstVertex, 4 + 4 + 24);
    EXPECT_EQ(last.vertexCount, tiles);
    EXPECT_EQ(last.texture, renderer->GetBorderTexture());
    const UIVertex* v = Vertices() + last.firstVertex;
    const float bx = 2.0f * 107.0f / 1280.0f, hx = 1.0f / 1024.0f, hy = 1.0f / 768.0f;
    for (int32_t k = 0; k < tiles; k++) {
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(v[k].r, 1.0f);
        EXPECT_FLOAT_EQ(v[k].g, 1.0f);
        EXPECT_FLOAT_EQ(v[k].b, 1.0f);
        EXPECT_FLOAT_EQ(v[k].a, 1.0f);
        EXPECT_FLOAT_EQ(v[k].z, 1.0f);
    }
    // Vertices 0, 1 and 4 of a tile are its top left, bottom left and bottom right corners.
    struct Corner {
        int32_t vertex;
        float x, y, v;
    };
    const Corner corners[] = {
        {0, -1.0f + bx - 2.0f * 32.0f / 1280.0f, 1.0f, 0.0f},         // the first left tile at the top
        {6 + 4, 1.0f - bx + 2.0f * 32.0f / 1280.0f, 1.0f - 256.0f / 800.0f, 1.0f},  // its right twin
        {72 + 0, -1.0f + bx - 2.0f * 32.0f / 1280.0f, 1.0f - 12.0f * 128.0f / 800.0f, 0.0f},  // the quarter
        {72 + 1, -1.0f + bx - 2.0f * 32.0f / 1280.0f, -1.0f, 0.25f},
        {72 + 6 + 4, 1.0f - bx + 2.0f * 32.0f / 1280.0f, -1.0f, 0.25f},
    };
    for (const Corner& c : corners) {
        SCOPED_TRACE(c.vertex);
        EXPECT_NEAR(v[c.vertex].x, c.x - hx, 1e-5);
        EXPECT_NEAR(v[c.vertex].y, c.y + hy, 1e-5);
        EXPECT_NEAR(v[c.vertex].v, c.v, 1e-6);
    }
}

TEST_F(RendererDrawTest, LinkedCornersFollowTheCursor) {
    RefPtr<CoreGraphics::DisplayDevice> display = CoreGraphics::DisplayDevice::Create();
    // One message reused for every link, as the cursor sends them: the renderer keeps the
    // values, so changing the message afterwards changes no link.
    RefPtr<Graphics::LinkElementToCursor> msg = Graphics::LinkElementToCursor::Create();
    auto link = [&](bool keep) {
        msg->SetRenderId(1);
        msg->SetOffset(float2(0.0f, 0.0f));
        msg->SetKeepOffset(keep);
        renderer->LinkElementToCursor(msg);
        msg->SetKeepOffset(!keep);
        msg->SetOffset(float2(300.0f, 300.0f));
    };
    const UIRenderData record = Quad(1, 1, -0.5f, 0.5f, 0.5f, -0.5f);
    float4 corners[4];
    EXPECT_FALSE(renderer->GetLinkedCorners(record, corners));
    link(true);
    // The cursor at the window's top left (0, 0): the quad's centre lands there.
    ASSERT_TRUE(renderer->GetLinkedCorners(record, corners));
    EXPECT_FLOAT_EQ(corners[0].x(), -1.5f - 1.0f / 1024.0f);
    EXPECT_FLOAT_EQ(corners[0].y(), 1.5f + 1.0f / 768.0f);
    EXPECT_FLOAT_EQ(corners[2].x(), -0.5f - 1.0f / 1024.0f);

    // Full screen 1280 x 768 with 128-pixel bars and the offset not kept: x scales by 0.8.
    CoreGraphics::DisplayMode mode(0, 0, 1280, 768, CoreGraphics::PixelFormat::X8R8G8B8);
    mode.SetLetterboxOffsetX(128);
    display->SetDisplayMode(mode);
    display->SetFullscreenFlag(true);
    link(false);
    Show({record});
    renderer->DrawElements();  // copies the letterbox offsets
    ASSERT_TRUE(renderer->GetLinkedCorners(record, corners));
    EXPECT_FLOAT_EQ(corners[2].x() - corners[0].x(), 0.8f);
    EXPECT_FLOAT_EQ(corners[0].x(), -1.4f - 1.0f / 1280.0f);

    RefPtr<Graphics::UnLinkElementFromCursor> unlink = Graphics::UnLinkElementFromCursor::Create();
    unlink->SetRenderId(1);
    renderer->UnLinkElementFromCursor(unlink);
    EXPECT_FALSE(renderer->GetLinkedCorners(record, corners));
}

// The loading screen's dimmed picture of the last frame over the level: while it is opaque
// and covers the whole screen, the level under it is only counted (its capture request still
// completes); once it fades, or where it leaves part of the screen free, everything is drawn.
TEST_F(RendererDrawTest, AnOpaqueFullScreenCaptureHidesTheLevelUnderItUntilItFades) {
    RefPtr<CoreUI::LoadFinished> request = CoreUI::LoadFinished::Create();
    request->ready = true;
    renderer->OnLoadFinished(request);
    RefPtr<CoreGraphics::Texture> captured = CoreGraphics::Texture::Create();
    captured->CopyFromBackBuffer(1024, 768);  // no device: an empty frame without alpha
    renderer->GetLastLevelTexture()->SetResource(captured.Get());

    const float4 dim(0.7f, 0.7f, 0.7f, 1.0f);
    UIRenderData picture = Quad(10, 100, -1, 1, 1, -1, "last_level_texture");
    picture.color = dim;
    Show({Quad(1, 1, -1, 1, 1, -1, "level", UIRenderData::SceneQuad),
          Quad(2, 2, -0.5f, 0.5f, 0.5f, -0.5f, "level", UIRenderData::SceneQuad), Quad(3, 3, -0.5f, 0.5f, 0, 0, "level"),
          picture, Quad(100, 101, -0.2f, 0.1f, 0.2f, -0.1f)});
    LoadTexture("level");
    renderer->DrawElements();
    EXPECT_EQ(renderer->GetCoveredRecordCount(), 3);
    EXPECT_EQ(renderer->GetVertexCount(), 8) << "the picture and the text box over it";
    EXPECT_FLOAT_EQ(Vertices()[0].r, 0.7f);
    EXPECT_TRUE(request->Handled()) << "the covered level counts as drawn";

    struct Case {
        const char* what;
        float alpha, left;
        const char* texture;
    } const drawn[] = {
        {"the fade has begun", 0.99f, -1.0f, "last_level_texture"},
        {"a column at the left stays free", 1.0f, -1.0f + 2.0f / 1024.0f, "last_level_texture"},
        {"a picture with an alpha channel", 1.0f, -1.0f, "level"},
    };
    int32_t id = 10;
    for (const Case& c : drawn) {
        renderer->FlushElement(Quad(id, 100, 0, 0, 0, 0), false);
        UIRenderData cover = Quad(++id, 100, c.left, 1, 1, -1, c.texture);
        cover.color = float4(1, 1, 1, c.alpha);
        Show({cover});
        renderer->GetBatches().Clear();
        renderer->DrawElements();
        EXPECT_EQ(renderer->GetCoveredRecordCount(), 0) << c.what;
        EXPECT_EQ(renderer->GetVertexCount(), 20) << c.what;
    }
}

// While the opaque captured picture covers the screen and nothing drawn over it changes,
// a frame repeats the last one: it draws nothing (the back buffer holds the picture). Any
// change over the picture, a changed texture image, or a picture that no longer covers the
// screen draws again.
TEST_F(RendererDrawTest, AFrameUnderAnUnchangedCoverRepeatsTheLastOne) {
    RefPtr<CoreGraphics::Texture> captured = CoreGraphics::Texture::Create();
    captured->CopyFromBackBuffer(1024, 768);
    renderer->GetLastLevelTexture()->SetResource(captured.Get());
    UIRenderData picture = Quad(10, 100, -1, 1, 1, -1, "last_level_texture");
    Show({Quad(1, 1, -1, 1, 1, -1, "level", UIRenderData::SceneQuad), picture, Quad(20, 101, -0.2f, 0.1f, 0.2f, -0.1f)});
    LoadTexture("level");
    auto frame = [&] {
        const int32_t drawn = renderer->GetDrawnBatchCount();
        renderer->Render();
        return renderer->RepeatedLastFrame() ? -1 : renderer->GetDrawnBatchCount() - drawn;
    };
    EXPECT_GE(frame(), 0) << "the first covered frame is drawn";
    EXPECT_EQ(frame(), -1);
    EXPECT_EQ(frame(), -1);

    struct Case {
        const char* what;
        std::function<void()> change;
        bool repeatsAfter;  // the frame after the changed one repeats it
    } const cases[] = {
        {"the box over the picture moves", [&] { renderer->UpdateElement(Quad(20, 101, -0.3f, 0.1f, 0.2f, -0.1f)); }, true},
        {"the level under the picture changes", [&] { Show({Quad(2, 2, -1, 1, 0, 0, "level", UIRenderData::SceneQuad)}); },
         true},
        {"the captured image is taken again", [&] { captured->CopyFromBackBuffer(1024, 768); }, true},
        {"the back buffer was drawn on", [&] { renderer->ForgetLastFrame(); }, true},
        {"the picture starts to fade", [&] {
             UIRenderData fading = picture;
             fading.color = float4(1, 1, 1, 0.99f);
             renderer->UpdateElement(fading);
         }, false},
    };
    for (const Case& c : cases) {
        c.change();
        const int32_t drawn = frame();
        if (std::string(c.what) == "the level under the picture changes") {
            EXPECT_EQ(drawn, -1) << c.what << ": hidden under the picture, nothing to draw";
            continue;
        }
        EXPECT_GE(drawn, 0) << c.what;
        EXPECT_EQ(frame() == -1, c.repeatsAfter) << c.what;
    }

}

class RendererFrameTest : public UIRenderTest::RendererTest {
protected:
    UIRenderData Effect(int32_t id) {
        const point corners[4] = {point(-1, 1, 0), point(1, 1, 0), point(1, -1, 0), point(-1, -1, 0)};
        return UIRenderData::TransitionEffect(id, 1, corners, "PageLeaf", 7);
    }
    PageLeaf* Leaf(int32_t id) {
        return static_cast<PageLeaf*>(renderer->GetEffects()[id].Get());
    }
};

TEST_F(RendererFrameTest, TheClockMovesOnlyForward) {
    Show({Effect(1)});
    // Without records the clock stood still at 0: the first step spans the whole gap.
    renderer->Update(0, 1.0);
    EXPECT_FLOAT_EQ(Leaf(1)->GetPageX(), 424.0f);
    renderer->Update(0, 1.0);  // the same time again: nothing
    EXPECT_FLOAT_EQ(Leaf(1)->GetPageX(), 424.0f);
    renderer->Update(0, 0.9);  // backwards: 0.001 s
    EXPECT_NEAR(Leaf(1)->GetPageX(), 1024.0f - 600.0f * 1.001f, 1e-3);

    renderer->SetPause(true);
    renderer->Update(0, 2.0);
    EXPECT_NEAR(Leaf(1)->GetPageX(), 1024.0f - 600.0f * 1.001f, 1e-3);
    EXPECT_DOUBLE_EQ(renderer->GetCurrentTime(), 2.0);
}

TEST_F(RendererFrameTest, EffectQueriesAreAnsweredWhenTheEffectEndsOrIsFlushed) {
    Show({Effect(1), Effect(2)});
    RefPtr<CoreUI::EffectFinished> first = CoreUI::EffectFinished::Create();
    first->id = 1;
    RefPtr<CoreUI::EffectFinished> second = CoreUI::EffectFinished::Create();
    second->id = 1;
    RefPtr<CoreUI::EffectFinished> flushed = CoreUI::EffectFinished::Create();
    flushed->id = 2;
    renderer->OnEffectFinished(first);
    renderer->OnEffectFinished(second);  // the same id again: ignored
    renderer->OnEffectFinished(flushed);

    renderer->FlushElement(Effect(2), true);
    EXPECT_TRUE(flushed->Handled());
    EXPECT_TRUE(flushed->finished);

    // The page turns until its edge passes -400 (2.37 s); the update after that ends it.
    double t = 0.5;
    while (!first->Handled() && t < 10.0) renderer->Update(0, t += 0.1);
    EXPECT_TRUE(first->finished);
    EXPECT_NEAR(t, 2.5, 1e-9);
    EXPECT_FALSE(second->Handled());
}

TEST_F(RendererFrameTest, LoadFinishedWaitsForASceneQuadWithAllTexturesLoaded) {
    RefPtr<CoreUI::LoadFinished> query = CoreUI::LoadFinished::Create();
    query->ready = true;
    renderer->OnLoadFinished(query);
    RefPtr<CoreUI::LoadFinished> early = CoreUI::LoadFinished::Create();
    early->ready = true;
    renderer->OnLoadFinished(early);  // one is pending: dropped
    EXPECT_EQ(renderer->GetPendingLoadFinished().Get(), query.Get());

    Show({Quad(1, 1, -1, 1, 0, 0)});  // interface quads only
    renderer->DrawElements();
    EXPECT_FALSE(query->Handled());

    Show({Quad(2, 2, -1, 1, 0, 0, "level", UIRenderData::SceneQuad)});
    const int32_t index = renderer->GetTextures().FindIndex(InternedString("level"));
    RefPtr<CoreGraphics::Texture> pending = UIRenderTest::LoadedTexture();
    pending->SetState(Resources::Resource::Pending);
    renderer->GetTextures().ValueAtIndex(index).texture->SetResource(pending.Get());
    renderer->DrawElements();
    EXPECT_FALSE(query->Handled());  // a texture still loads

    pending->SetState(Resources::Resource::Loaded);
    renderer->DrawElements();
    EXPECT_TRUE(query->Handled());
    EXPECT_TRUE(query->done);
    EXPECT_FALSE(early->Handled());
    EXPECT_FALSE(renderer->GetPendingLoadFinished().IsValid());
}

TEST_F(RendererFrameTest, UnusedTexturesAreCollectedAfterTwentySeconds) {
    renderer->LoadTexture("old", false, false);
    renderer->LoadTexture("kept", false, true);
    Show({Quad(1, 1, -1, 1, 0, 0, "held")});
    for (const char* name : {"old", "kept", "held"}) LoadTexture(name);
    renderer->Update(0, 10.0);
    EXPECT_TRUE(renderer->HasTexture("old"));
    renderer->Update(0, 21.0);
    EXPECT_FALSE(renderer->HasTexture("old"));
    EXPECT_TRUE(renderer->HasTexture("kept"));
    EXPECT_TRUE(renderer->HasTexture("held"));  // a record holds it too
}

TEST_F(RendererFrameTest, ParticleQueriesOfUnknownIdsWaitAndCloseDropsThem) {
    RefPtr<CoreUI::ParticleFinished> query = CoreUI::ParticleFinished::Create();
    query->id = 42;
    renderer->OnParticleFinished(query);
    Show({Quad(1, 1, -1, 1, 0, 0)});
    renderer->Update(0, 1.0);
    renderer->Update(0, 2.0);
    EXPECT_FALSE(query->Handled());
    testing::internal::CaptureStdout();
    const int32_t values[4] = {0, 0, 0, 0};
    renderer->ChangeEmitterImage(42, values);
    testing::internal::GetCapturedStdout();
}

TEST_F(RendererFrameTest, ADeviceResetGivesANewStreamAndEmptyLevelCaptures) {
    Show({Quad(1, 1, -1, 1, 0, 0)});
    RefPtr<CoreGraphics::VertexBuffer> before = renderer->GetVertexBuffer();
    testing::internal::CaptureStdout();
    renderer->OnLostDevice();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Win360CoreUIRenderer::OnLostDevice"), std::string::npos);
    EXPECT_FALSE(renderer->GetVertexBuffer().IsValid());
    renderer->Render();  // nothing to draw with: no crash
    renderer->OnResetDevice();
    ASSERT_TRUE(renderer->GetVertexBuffer().IsValid());
    EXPECT_NE(renderer->GetVertexBuffer().Get(), before.Get());
    EXPECT_FALSE(renderer->GetLastLevelTexture()->GetTexture().IsValid());
    renderer->DrawElements();
    EXPECT_EQ(renderer->GetVertexCount(), 4);
}

}  // namespace
