// The scene forwarder: scene entities' records reach the interface collector as render
// records of the right kind, texts are measured with the font server's fonts.
#include "uirender/sceneforwarder.h"

#include <gtest/gtest.h>

#include <vector>

#include "coreui/render/messages/renderuielements.h"
#include "coreui/render/messages/updateuielement.h"
#include "io/assignregistry.h"
#include "io/ioserver.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

namespace {

// Keeps every message instead of handing it to the graphics interface.
class RecordingCollector : public CoreUI::UIRenderer {
public:
    // Messages are kept in the order Send received them, so the test can pick each flush's message
    // by its position in this list.
    std::vector<RefPtr<Messaging::Message>> sent;

protected:
    // Stores the message instead of passing it on, so the test can read back exactly what each
    // Flush produced.
    void Send(const RefPtr<Messaging::Message>& msg) override { sent.push_back(msg); }
};

TEST(SceneForwarderTest, RecordsReachTheCollectorAsTheirKind) {
    // Created before the forwarder is constructed.
    RefPtr<RecordingCollector> collector(new RecordingCollector);
    SceneForwarder forwarder;  // uses the collector of this thread
    // The whole texture, one UV per corner, in the same order as the quad's corners.
    const float2 uvs[4] = {float2(0, 0), float2(1, 0), float2(1, 1), float2(0, 1)};
    // A quad from x -1 to 0 and y 0 to 1, every corner at depth 0.5; the test reads that depth
    // back from corners[2].
    const float4 quad[4] = {float4(-1, 1, 0.5f, 1), float4(0, 1, 0.5f, 1), float4(0, 0, 0.5f, 1),
                            float4(-1, 0, 0.5f, 1)};
    forwarder.AddElementRecord(1, uvs, quad, 4, float4(1, 1, 1, 1), "scene/lamp", CoreUI::UIRenderData::SceneQuad,
                               0);
    const float values[6] = {1, 2, 3, 4, 5, 6};
    // The last argument, false, marks this as a first add: the record goes out with restart unset.
    // The same id with true, further down, is sent as an update instead.
    forwarder.AddParticleRecord(2, 5, float4(0.25f, 0.5f, 0, 1), float4(1, 1, 1, 1), "sparkle", true, false,
                                values, false);
    // A 256 by 256 square whose opposite corner (266, 276) is the third entry, checked as
    // corners[2].x.
    const float4 video[4] = {float4(10, 20, 0, 1), float4(10, 276, 0, 1), float4(266, 276, 0, 1),
                             float4(266, 20, 0, 1)};
    forwarder.AddVideoRecord(3, 6, video, "video:talker/talker.ogv", "talker", true, float4(1, 1, 1, 1), false,
                             true);
    // One flush sends the three records together in a single RenderUIElements message.
    collector->Flush();
    ASSERT_EQ(collector->sent.size(), 1u);
    ASSERT_TRUE(collector->sent[0]->CheckId(CoreUI::RenderUIElements::Id));
    // The static_cast relies on the CheckId assertion above having confirmed the message type.
    const auto& records = static_cast<CoreUI::RenderUIElements*>(collector->sent[0].Get())->records;
    // Records keep the order they were added in: element, particle, video.
    ASSERT_EQ(records.Size(), 3);
    EXPECT_EQ(records[0].kind, CoreUI::UIRenderData::SceneQuad);
    EXPECT_EQ(records[0].texture, "scene/lamp");
    EXPECT_FLOAT_EQ(records[0].corners[2].z(), 0.5f);
    EXPECT_EQ(records[0].drawOrder, 4);
    EXPECT_EQ(records[1].kind, CoreUI::UIRenderData::Particle);
    EXPECT_EQ(records[1].Extras().imageParams[5], 6);
    EXPECT_FLOAT_EQ(records[1].corners[0].x(), 0.25f);
    EXPECT_EQ(records[2].kind, CoreUI::UIRenderData::Video);
    EXPECT_EQ(records[2].Extras().videoType, "talker");
    EXPECT_FLOAT_EQ(records[2].corners[2].x(), 266.0f);  // virtual-screen pixels
    EXPECT_FALSE(records[1].restart);

    // A restart of the held effect goes to the renderer as its update.
    forwarder.AddParticleRecord(2, 5, float4(0.75f, 0.5f, 0, 1), float4(1, 1, 1, 1), "sparkle", true, false,
                                values, true);
    // The restart goes out as a separate UpdateUIElement message holding only that record; its x
    // of 0.75 shows it is the new record and not the held one.
    collector->Flush();
    ASSERT_GE(collector->sent.size(), 2u);
    ASSERT_TRUE(collector->sent[1]->CheckId(CoreUI::UpdateUIElement::Id));
    const auto& updates = static_cast<CoreUI::UpdateUIElement*>(collector->sent[1].Get())->records;
    ASSERT_EQ(updates.Size(), 1);
    EXPECT_TRUE(updates[0].restart);
    EXPECT_FLOAT_EQ(updates[0].corners[0].x(), 0.75f);
}

TEST(SceneForwarderTest, TextsAreMeasuredWithTheirFont) {
    TestSupport::TempDir temp;
    RefPtr<IO::IoServer> io = IO::IoServer::Create();
    // Points the "root" assign at the temp folder, so the font file written below is found under
    // it.
    IO::AssignRegistry::Instance()->SetAssign(IO::Assign("root", ("file:///" + temp.Path().string()).c_str()));
    // The file defines only the glyph "a", which is enough to measure "aaa".
    TestSupport::WriteBytes(temp.File("export_win32/fonts/f.fnt"), "Bitmap=f.dds\nChar=\"a\";0,0,10,20,0,2\n");
    // The font server is created after the font file has been written.
    RefPtr<QuarvelText::FontServer> fonts = QuarvelText::FontServer::Create();
    fonts->Open();
    RefPtr<RecordingCollector> collector(new RecordingCollector);
    SceneForwarder forwarder;
    // The result's x equals the requested left edge (5), z is the text's width and w its height.
    const float4 extent = forwarder.MeasureText(float2(5, 6), float2(500, 100), 0, "f", "aaa");
    EXPECT_FLOAT_EQ(extent.x(), 5.0f);
    EXPECT_FLOAT_EQ(extent.z(), 36.0f);  // three steps of 12
    EXPECT_FLOAT_EQ(extent.w(), 20.0f);

    // With the game's font manager, it measures: its single font file serves any name.
    RefPtr<FontManager> manager = FontManager::Create();
    // The second measure resolves "g" through the manager's single font. The font server still
    // reports no font "g", so the manager maps the name without registering it.
    manager->SetSingleFontName("f");
    EXPECT_FLOAT_EQ(forwarder.MeasureText(float2(5, 6), float2(500, 100), 0, "g", "aaa").z(), 36.0f);
    EXPECT_NE(manager->FindFont("g"), nullptr);
    EXPECT_FALSE(fonts->HasFont("g"));
    fonts->Close();
}

}  // namespace
