// Shared set-up of the scene tests: an IO server with "qmdl:" and "tex:" assigned to a
// temporary folder, model files written with the model tool's writer, and a renderer that
// records what the scene sends it.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "io/assignregistry.h"
#include "io/ioserver.h"
#include "scene2d/scenerenderer.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"
#include "tools/qmdl/qmdlwriter.h"

namespace SceneTest {

// Stands in for the scene renderer: each override keeps the ids and the values the tests check and
// ignores the other parameters, so a test reads what the scene sent from the public fields after
// acting. Nothing is cleared between calls: the vectors grow for the fixture's lifetime, and the
// single-valued fields such as quadLayer or lastText hold the values of the most recent call.
class RecordingRenderer : public Q2D::SceneRenderer {
public:
    struct Element {
        int32_t id;
        float2 uvs[4];
        float4 vertices[4];
        int32_t layer;
        float4 colour;
        std::string texture;
    };
    // The uvs and vertices are copied one by one because Element's arrays cannot be
    // brace-initialised from the array parameters; the texture name is copied into a std::string
    // so the record does not depend on the String it came from.
    void AddElementRecord(int32_t id, const float2 uvs[4], const float4 vertices[4], int32_t layer,
                          const float4& colour, const String& texture, int32_t, float) override {
        Element e{id, {}, {}, layer, colour, texture.AsCharPtr()};
        for (int i = 0; i < 4; i++) {
            e.uvs[i] = uvs[i];
            e.vertices[i] = vertices[i];
        }
        elements.push_back(e);
    }
    // Only the id is kept for each call; the layer and corners are overwritten, so with several
    // quads they describe the last one sent.
    void AddQuadRecord(int32_t id, int32_t layer, const float4 corners[4], const float4&, float) override {
        quads.push_back(id);
        quadLayer = layer;
        for (int i = 0; i < 4; i++) quadCorners[i] = corners[i];
    }
    void AddParticleRecord(int32_t id, int32_t layer, const float4& position, const float4&, const String& effect,
                           bool, bool, const float[6], bool restart) override {
        particles.push_back(id);
        particleRestarts.push_back(restart);
        particleLayer = layer;
        particlePosition = position;
        particleEffect = effect.AsCharPtr();
    }
    void AddTextRecord(int32_t id, int32_t, const float4&, const float4&, const String& text, const float4&,
                       const String&, int32_t, float) override {
        texts.push_back(id);
        lastText = text.AsCharPtr();
    }
    // Returns a width equal to the text's character count and the requested height, so layouts in
    // tests are predictable: "abc" at size (10, 12) measures 3 by 12. Each call adds one to
    // measured.
    float4 MeasureText(const float2&, const float2& size, int32_t, const String&, const String& text) override {
        measured++;
        return float4(0, 0, float(text.Length()), size.y());
    }
    // videoColours keeps one colour per id, so a video sent twice reports its later colour, while
    // the corners and layer are those of the last video of any id.
    void AddVideoRecord(int32_t id, int32_t layer, const float4 corners[4], const String&, const String&, bool,
                        const float4& colour, bool, bool) override {
        videos.push_back(id);
        videoColours[id] = colour;
        videoLayer = layer;
        for (int i = 0; i < 4; i++) videoCorners[i] = corners[i];
    }
    void AddEffectRecord(int32_t id, int32_t, const float4[4], const String&) override { effects.push_back(id); }
    void RemoveElement(int32_t id) override { removed.push_back(id); }
    void LoadTexture(const String& name, int32_t) override { textures.push_back(name.AsCharPtr()); }
    void PostFinishQuery(const RefPtr<Messaging::Message>& query) override { queries.push_back(query); }

    std::vector<Element> elements;
    std::vector<int32_t> quads, particles, texts, videos, effects, removed;
    std::vector<bool> particleRestarts;
    std::vector<std::string> textures;
    std::vector<RefPtr<Messaging::Message>> queries;
    int32_t quadLayer = 0, particleLayer = 0, videoLayer = 0, measured = 0;
    float4 quadCorners[4], videoCorners[4], particlePosition;
    std::map<int32_t, float4> videoColours;  // the last colour sent for each video record
    std::string particleEffect, lastText;
};

class SceneFixture : public ::testing::Test {
protected:
    // The IO server is created before the assigns are set, and the recording renderer is installed
    // as the scene renderer last, so scene code made in a test sends its records to it.
    void SetUp() override {
        ioServer = IO::IoServer::Create();
        // Both assigns point at subfolders of the temporary folder; "qmdl:" resolves to the same
        // folder that ModelPath writes into.
        const String root = ("file:///" + temp.Path().string()).c_str();
        IO::AssignRegistry::Instance()->SetAssign(IO::Assign("qmdl", root + "/qmdl"));
        IO::AssignRegistry::Instance()->SetAssign(IO::Assign("tex", root + "/textures"));
        Q2D::SceneRenderer::Set(&renderer);
    }
    void TearDown() override {
        // The renderer is unset before the fixture and its renderer member are destroyed, so no
        // later scene call reaches it.
        Q2D::SceneRenderer::Set(nullptr);
        ioServer = nullptr;
    }
    /// Writes "qmdl:<name>.qmdl".
    void WriteModel(const std::string& name, const Qmdl::Writer& writer) {
        TestSupport::WriteBytes(ModelPath(name), writer.Bytes());
    }
    std::string ModelPath(const std::string& name) const { return temp.File("qmdl/" + name + ".qmdl"); }

    TestSupport::TempDir temp;
    RefPtr<IO::IoServer> ioServer;
    RecordingRenderer renderer;
};

}  // namespace SceneTest
