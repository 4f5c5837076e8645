// The model file and its loader: tags in any order, defaults, damaged files, loading
// through the IO thread; the model's render record: clip space, layers, texture
// coordinates, colour and visibility.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "io/iointerface.h"
#include "scene2d/q2dmodel.h"
#include "scene2d/q2dmodelloader.h"
#include "tests/scene2d/scenefixture.h"
#include "tests/support/consoleenvironment.h"

namespace {

using Q2D::Q2DModel;

class ModelTest : public SceneTest::SceneFixture {
protected:
    // Builds the resource id "qmdl:<name>.qmdl", gives the model a fresh loader and calls Load
    // once. With async set, the state may still be Pending on return, and the caller keeps calling
    // Load until it changes. Every model is kept in loaded_ so that TearDown can take its loader
    // away.
    RefPtr<Q2DModel> Load(const std::string& name, bool async = false) {
        RefPtr<Q2DModel> model = Q2DModel::Create();
        model->SetResourceId(("qmdl:" + name + ".qmdl").c_str());
        model->SetLoader(Q2D::Q2DModelLoader::Create());
        model->SetAsyncEnabled(async);
        model->Load();
        loaded_.push_back(model);
        return model;
    }
    void TearDown() override {
        // Model and loader refer to each other until the loader is taken away.
        for (const RefPtr<Q2DModel>& model : loaded_) model->SetLoader(nullptr);
        loaded_.clear();
        // The base TearDown runs only after every loader has been detached and the list emptied.
        SceneTest::SceneFixture::TearDown();
    }

private:
    // Every model made through Load during one test, held until TearDown.
    std::vector<RefPtr<Q2DModel>> loaded_;
};

// Corners of a 100 by 50 rectangle whose top left is at (10, 20). Only the third corner has z = 3,
// so the bounding box check also covers depth.
const float kPoints[4][3] = {{10, 20, 0}, {110, 20, 0}, {110, 70, 3}, {10, 70, 0}};
// Texture coordinates covering u from 0.25 to 0.75 and v from 0 to 0.5.
const float kUvs[4][2] = {{0.25f, 0}, {0.75f, 0}, {0.75f, 0.5f}, {0.25f, 0.5f}};

// A header followed straight by a node end sets nothing. Each corner is (0,0,0,1), the colour is
// opaque white, the box has zero size at the origin, and no texture is requested from the
// renderer.
TEST_F(ModelTest, HeaderAndNodeEndOnlyGiveTheDefaults) {
    WriteModel("bare", Qmdl::Writer().Header().NodeEnd());
    RefPtr<Q2DModel> model = Load("bare");
    ASSERT_EQ(model->GetState(), Q2DModel::Loaded);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(model->GetCorner(i), float4(0, 0, 0, 1));
        EXPECT_EQ(model->GetTextureCoord(i).x(), 0.0f);
        EXPECT_EQ(model->GetTextureCoord(i).y(), 0.0f);
    }
    EXPECT_EQ(model->GetColour(), float4(1, 1, 1, 1));
    EXPECT_TRUE(model->GetTextureName().IsEmpty());
    EXPECT_TRUE(model->IsFinished());
    EXPECT_EQ(model->GetBoundingBox().pmin, float4(0, 0, 0, 1));
    EXPECT_EQ(model->GetBoundingBox().pmax, float4(0, 0, 0, 1));
    EXPECT_TRUE(renderer.textures.empty());
}

TEST_F(ModelTest, RecordsInAnyOrderGiveTheSameModel) {
    // This box differs on purpose from the corners' bounds, (10,20,0) to (110,70,3), so that the
    // replacement at node end can be seen.
    const float centre[4] = {1, 1, 1, 1}, extent[4] = {9, 9, 9, 0};
    Qmdl::Writer forward;
    forward.Header().NodeBegin("door").Box(centre, extent).Colour(1, 0.5f, 0.25f, 0.75f).Points(kPoints)
        .Uvs(kUvs).SkippedPair("a", "b").Texture("levels/hall").Position(3, 4).NodeEnd();
    Qmdl::Writer backward;
    // The backward file names a texture twice, and only the later name is kept. Its point record
    // declares a count of 3, and its skipped pair has an empty key.
    backward.Header().Position(3, 4).Texture("old").Texture("levels/hall").Uvs(kUvs).Points(kPoints, 3)
        .Colour(1, 0.5f, 0.25f, 0.75f).SkippedPair("", "x").NodeBegin("door").Box(centre, extent).NodeEnd();
    WriteModel("forward", forward);
    WriteModel("backward", backward);
    for (const char* name : {"forward", "backward"}) {
        SCOPED_TRACE(name);
        RefPtr<Q2DModel> model = Load(name);
        ASSERT_EQ(model->GetState(), Q2DModel::Loaded);
        EXPECT_EQ(model->GetCorner(2), float4(110, 70, 3, 1));  // four points even when the count says 3
        EXPECT_EQ(model->GetTextureCoord(1).x(), 0.75f);
        EXPECT_EQ(model->GetColour(), float4(1, 0.5f, 0.25f, 0.75f));
        EXPECT_EQ(model->GetTextureName(), String("levels/hall"));
        EXPECT_EQ(model->GetPosition().x(), 3.0f);
        // The box read from the file is replaced by the corners' bounds at the node end.
        EXPECT_EQ(model->GetBoundingBox().pmin, float4(10, 20, 0, 1));
        EXPECT_EQ(model->GetBoundingBox().pmax, float4(110, 70, 3, 1));
    }
    // Each of the two loads reaches a node end and requests its texture once.
    EXPECT_EQ(renderer.textures, (std::vector<std::string>{"levels/hall", "levels/hall"}));
}

TEST_F(ModelTest, BytesAfterTheNodeEndAreNotRead) {
    Qmdl::Writer w;
    // The unknown tag and the red colour after the node end are never parsed, so the colour stays
    // black and the unknown tag is not fatal.
    w.Header().Colour(0, 0, 0, 1).NodeEnd().TagOnly("JUNK").Colour(1, 0, 0, 1);
    WriteModel("tail", w);
    RefPtr<Q2DModel> model = Load("tail");
    EXPECT_EQ(model->GetState(), Q2DModel::Loaded);
    EXPECT_EQ(model->GetColour(), float4(0, 0, 0, 1));
}

// The colour is applied as it is read, while the texture request only happens at the node end. A
// file without a node end therefore gets the colour but asks for no texture.
TEST_F(ModelTest, StreamEndingBeforeTheNodeEndLeavesTheModelUnfinished) {
    WriteModel("open", Qmdl::Writer().Header().Texture("t").Colour(0, 1, 0, 1));
    RefPtr<Q2DModel> model = Load("open");
    EXPECT_EQ(model->GetState(), Q2DModel::Loaded);
    EXPECT_FALSE(model->IsFinished());
    EXPECT_EQ(model->GetColour(), float4(0, 1, 0, 1));
    EXPECT_TRUE(renderer.textures.empty());
}

// A missing file read synchronously still counts as Loaded and keeps all defaults. Compare the
// asynchronous case, where it ends as Failed.
TEST_F(ModelTest, MissingFileLoadsAnEmptyModel) {
    RefPtr<Q2DModel> model = Load("nowhere");
    EXPECT_EQ(model->GetState(), Q2DModel::Loaded);
    EXPECT_EQ(model->GetCorner(0), float4(0, 0, 0, 1));
    EXPECT_FALSE(model->IsFinished());
}

TEST_F(ModelTest, TruncatedRecordsStopReadingInsideTheFile) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::string header = Qmdl::Writer().Header().Colour(0, 0, 1, 1).Bytes();
    // The name's length field claims 500 bytes, but only three bytes follow.
    std::string longName = Qmdl::Writer().TagOnly("STNM").U16(500).Bytes() + "abc";
    const Case cases[] = {
        {"short box", header + Qmdl::Writer().TagOnly("LBOX").F32(1).F32(2).Bytes()},
        {"short points", header + Qmdl::Writer().TagOnly("WPTS").U16(4).F32(1).Bytes()},
        {"text past the end", header + longName},
        {"half a tag", header + "<Q"},
        {"short node begin", header + Qmdl::Writer().TagOnly(">QMD").U32(0).U16(40).Bytes()},
        {"header only half", std::string("LDMQ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::WriteBytes(ModelPath("cut"), c.bytes);
        RefPtr<Q2DModel> model = Load("cut");
        EXPECT_FALSE(model->IsFinished());
        EXPECT_TRUE(model->GetTextureName().IsEmpty());
        // Eight bytes are enough for the header this test writes, so the longer cases load
        // whatever preceded the cut. The last case is four bytes, shorter than a header, and
        // fails.
        if (c.bytes.size() >= 8) {
            EXPECT_EQ(model->GetState(), Q2DModel::Loaded);
            EXPECT_EQ(model->GetColour(), float4(0, 0, 1, 1));  // what came before the cut stays
        } else {
            EXPECT_EQ(model->GetState(), Q2DModel::Failed);
        }
    }
}

// EXPECT_DEATH runs each Load in a child process and matches the message as a regular expression.
TEST_F(ModelTest, FormatErrorsAreFatal) {
    // The first word is not the expected magic.
    WriteModel("magic", Qmdl::Writer().U32(0x12345678).U32(1).NodeEnd());
    // The tag is right, but the version is 2.
    WriteModel("version", Qmdl::Writer().TagOnly("QMDL").U32(2).NodeEnd());
    // The header is valid and is followed by an unknown data tag.
    WriteModel("tag", Qmdl::Writer().Header().TagOnly("ABCD").NodeEnd());
    EXPECT_DEATH(Load("magic"), "Q2DModelLoader: 'file:///.*magic.qmdl' is not a qmdl binary file!");
    EXPECT_DEATH(Load("version"), "Q2DModelLoader: '.*version.qmdl' has wrong version!");
    EXPECT_DEATH(Load("tag"), "ModelNode::ParseDataTag: unknown data tag 'ABCD' in '.*tag.qmdl'!");
}

TEST_F(ModelTest, AsynchronousLoadGoesThroughTheIoThread) {
    WriteModel("async", Qmdl::Writer().Quad("async", 64, 32, "items/key"));
    RefPtr<IO::IoInterface> io = IO::IoInterface::Create();
    // The IO interface is opened before the asynchronous loads so their requests have somewhere to
    // go. It is closed only after the last request is cancelled.
    io->Open();
    RefPtr<Q2DModel> model = Load("async", true);
    // While the request is in flight, each further Load call checks on it again.
    while (model->GetState() == Q2DModel::Pending) {
        std::this_thread::yield();
        model->Load();
    }
    EXPECT_EQ(model->GetState(), Q2DModel::Loaded);
    EXPECT_EQ(model->GetCorner(2), float4(64, 32, 0, 1));
    EXPECT_EQ(model->GetTextureName(), String("items/key"));

    // A missing file read by the IO thread fails.
    RefPtr<Q2DModel> missing = Load("absent", true);
    while (missing->GetState() == Q2DModel::Pending) {
        std::this_thread::yield();
        missing->Load();
    }
    EXPECT_EQ(missing->GetState(), Q2DModel::Failed);

    // Unloading a pending model takes its request back.
    RefPtr<Q2DModel> cancelled = Load("async", true);
    // Unloading while the request is pending withdraws it and returns the model to Initial.
    cancelled->Unload();
    EXPECT_EQ(cancelled->GetState(), Q2DModel::Initial);
    io->Close();
}

// Every test starts from a loaded 100 by 50 quad with texture "tex". At builds a pure translation
// matrix.
class ModelRecordTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        WriteModel("quad", Qmdl::Writer().Quad("quad", 100, 50, "tex"));
        model = Load("quad");
    }
    static matrix44 At(float x, float y, float z) {
        matrix44 m;
        m.set_position(float4(x, y, z, 1));
        return m;
    }
    RefPtr<Q2DModel> model;
};

// The expected values fit a 1024 by 768 screen with clip x = 2x/1024 - 1 - 1/1024 and clip y =
// -(2y/768 - 1) + 1/768. For corner (0,0) this gives (-1.0009765625, 1.0013020834). For corner
// (100,50) it gives x = 0.1953125 - 1 - 0.0009765625 = -0.8056640625 and y = 0.8697916667 +
// 0.0013020833 = 0.87109375.
TEST_F(ModelRecordTest, CornersMapToClipSpaceHalfAPixelUpAndLeft) {
    model->UpdateRenderRecord(matrix44(), matrix44(), true, true);
    ASSERT_EQ(renderer.elements.size(), 1u);
    const SceneTest::RecordingRenderer::Element& e = renderer.elements[0];
    EXPECT_EQ(e.vertices[0], float4(-1.0009765625f, 1.0013020834f, 0, 1));
    EXPECT_FLOAT_EQ(e.vertices[2].x(), 2.0f * 100 / 1024 - 1 - 1.0f / 1024);
    EXPECT_FLOAT_EQ(e.vertices[2].y(), -(2.0f * 50 / 768 - 1) + 1.0f / 768);
    EXPECT_EQ(e.texture, "tex");
    EXPECT_NE(e.id, 0);
}

// Layer comes from the translation's z. For example 15.9 gives 15, -2.7 gives -2, and -0.5 gives
// 0. A depth of 3e9 is past INT32_MAX (about 2.147e9) and clamps to it.
TEST_F(ModelRecordTest, LayerIsTheDepthTruncatedTowardZeroAndClamped) {
    const struct {
        float z;
        int32_t layer;
    } cases[] = {{15.9f, 15}, {-0.5f, 0}, {-2.7f, -2}, {1510000.0f, 1510000},
                 // depths beyond the int range clamp to its ends
                 {3e9f, INT32_MAX}, {-1e20f, INT32_MIN}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.z);
        model->UpdateRenderRecord(At(5, 5, c.z), matrix44(), true, false);
        EXPECT_EQ(renderer.elements.back().layer, c.layer);
    }
}

TEST_F(ModelRecordTest, TextureTransformOtherThanIdentityIsAppliedWithoutItsTranslation) {
    // The translation (0.5, 0.5) is dropped, so corner 2 keeps u = 1.
    model->UpdateRenderRecord(matrix44(), At(0.5f, 0.5f, 0), true, true);
    EXPECT_EQ(renderer.elements.back().uvs[2].x(), 1.0f);
    matrix44 half;
    half(0, 0) = 0.5f;
    // Scaling only the first axis by one half halves u and leaves v at 1.
    model->UpdateRenderRecord(matrix44(), half, false, true);
    EXPECT_EQ(renderer.elements.back().uvs[2].x(), 0.5f);
    EXPECT_EQ(renderer.elements.back().uvs[2].y(), 1.0f);
}

TEST_F(ModelRecordTest, ZeroAlphaSendsNothingAndHidingTakesTheRecordAway) {
    model->UpdateRenderRecord(matrix44(), matrix44(), true, true);
    const int32_t id = model->GetRecordId();
    model->SetColour(float4(1, 1, 1, 0));
    // With alpha 0 nothing new is sent.
    model->UpdateRenderRecord(matrix44(), matrix44(), false, false);
    EXPECT_EQ(renderer.elements.size(), 1u);  // the old record stays on screen
    model->SetColour(float4(1, 1, 1, 0.5f));
    // A nonzero alpha sends a second record.
    model->UpdateRenderRecord(matrix44(), matrix44(), false, false);
    ASSERT_EQ(renderer.elements.size(), 2u);
    EXPECT_EQ(renderer.elements[1].colour.w(), 0.5f);
    // Nothing changed: nothing is sent.
    model->UpdateRenderRecord(matrix44(), matrix44(), false, false);
    EXPECT_EQ(renderer.elements.size(), 2u);

    // Hiding removes the record at once, not at the next update, and it does so under the same id.
    model->SetVisible(false);
    EXPECT_EQ(renderer.removed, std::vector<int32_t>{id});
    model->SetVisible(true);
    model->UpdateRenderRecord(matrix44(), matrix44(), false, false);
    ASSERT_EQ(renderer.elements.size(), 3u);
    // After the model is shown again, the next update re-sends the record under its old id.
    EXPECT_EQ(renderer.elements[2].id, id);
    model->Unload();
    // Unloading removes the record a second time and resets the state to Initial.
    EXPECT_EQ(renderer.removed.size(), 2u);
    EXPECT_EQ(model->GetState(), Q2DModel::Initial);
}

}  // namespace
