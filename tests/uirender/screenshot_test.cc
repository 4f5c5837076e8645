// Each kind of render record drawn for real: the demo content through the OpenGL device
// under SDL's offscreen driver, the UI renderer stepped at fixed times, and the frame
// compared with a reference picture within a small tolerance.
// VANTRIS_UPDATE_REFERENCE=1 writes the references instead of comparing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "coreui/render/messages/renderuielements.h"
#include "io/iointerface.h"
#include "platform/display/imagecodec.h"
#include "render/device/renderdevice.h"
#include "render/display/messages/savescreenshot.h"
#include "render/shaders/shaderserver.h"
#include "render/resources/resourcemanager.h"
#include "tests/render/renderfixture.h"
#include "tests/support/consoleenvironment.h"
#include "tests/support/referenceimage.h"
#include "uirender/coreuirenderer.h"
#include "uirender/uirenderextension.h"

using CoreUI::UIRenderData;

namespace {

class RecordScreenshotTest : public RenderTest::NullDisplayTest {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        NullDisplayTest::SetUp();
        Platform::SetWindowSystem(Platform::CreateSdlWindowSystem());
        SetRoot(RenderTest::ContentHome().string());
        ASSERT_TRUE(std::filesystem::exists(RenderTest::ContentHome() / "export_win32/fonts/demo_serif_24.fnt"))
            << "build the content first";
        io = IO::IoInterface::Create();
        io->Open();
        RegisterUIRenderExtension();
        OpenGraphics(false);
        renderer = CoreUI::CoreUIRenderer::Instance();
        ASSERT_NE(renderer, nullptr);
    }
    void TearDown() override {
        renderer = nullptr;
        if (graphics) graphics->Close();
        graphics = nullptr;
        io->Close();
        io = nullptr;
        NullDisplayTest::TearDown();
    }

    void Show(const Array<UIRenderData>& records) {
        RefPtr<CoreUI::RenderUIElements> msg = CoreUI::RenderUIElements::Create();
        msg->records = records;
        graphics->Send(msg.Get());
    }
    /// Finishes the textures that load through the IO thread, however long a loaded machine
    /// takes (a frame drawn before they are in would not match its reference).
    void WaitForLoads() {
        for (int i = 0; i < 6000; i++) {
            Resources::ResourceManager::Instance()->Prepare();
            if (renderer->AllTexturesLoaded() && i > 2) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        FAIL() << "textures still loading after 60 s";
    }
    /// Completes what the first frames asked for (font pages, particle textures) through the
    /// IO thread, however long a loaded machine takes.
    void WaitForPendingResources() {
        Resources::ResourceManager* resources = Resources::ResourceManager::Instance();
        for (int i = 0; i < 3000; i++) {
            resources->Prepare();
            if (resources->GetNumPendingResources() == 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        FAIL() << "resources still loading after 30 s";
    }
    /// One frame at `time`: cleared, updated, drawn.
    void Frame(double time) {
        Resources::ResourceManager::Instance()->Prepare();
        CoreGraphics::RenderDevice* device = CoreGraphics::RenderDevice::Instance();
        ASSERT_TRUE(device->BeginFrame());
        RefPtr<CoreGraphics::RenderTarget> target = device->GetDefaultRenderTarget();
        target->SetClearFlags(Base::RenderTargetBase::ClearColor);
        target->SetClearColor(float4(0.1f, 0.1f, 0.12f, 1));
        device->BeginPass(target, nullptr);
        device->EndPass();
        target->SetClearFlags(0);
        renderer->Update(0, time);
        renderer->Render();
        device->EndFrame();
    }
    /// Ends the splash: its picture (loaded through the IO thread) is drawn, then its time
    /// passes while records exist.
    void EndSplash() {
        WaitForPendingResources();
        Frame(100.0);
        Frame(200.0);
        Frame(300.0);
        ASSERT_FALSE(renderer->GetStartup()->IsActive());
    }
    /// The last frame as PNG bytes, saved by the game's screenshot message.
    std::string Screenshot(const char* name) {
        RefPtr<Graphics::SaveScreenshot> shot = Graphics::SaveScreenshot::Create();
        shot->SetImageFormat("png");
        const std::string path = temp.File(std::string(name) + ".png");
        shot->SetLocation(IO::URI(("file:///" + path).c_str()));
        graphics->Send(shot.Get());
        return TestSupport::ReadBytes(path);
    }
    void Compare(const char* name) {
        TestSupport::ExpectMatchesReference(Screenshot(name),
                                            TestSupport::DataDir() / "uirender" / (std::string(name) + ".png"));
    }

    static UIRenderData Picture(int32_t id, int32_t order, float left, float top, float width, float height,
                                const char* texture, int32_t kind, float u = 1.0f, float v = 1.0f) {
        const float l = left / 512.0f - 1.0f, r = (left + width) / 512.0f - 1.0f;
        const float t = 1.0f - top / 384.0f, b = 1.0f - (top + height) / 384.0f;
        const float2 uv[4] = {float2(0, 0), float2(u, 0), float2(u, v), float2(0, v)};
        const point corners[4] = {point(l, t, 0), point(r, t, 0), point(r, b, 0), point(l, b, 0)};
        return UIRenderData::Quad(id, float4(1, 1, 1, 1), order, uv, corners, 1, texture, kind);
    }
    static Array<UIRenderData> Background() {
        Array<UIRenderData> records;
        // The pictures sit in the top left of textures padded to powers of two.
        records.Append(Picture(1, 1, 0, 0, 1024, 768, "demo/background", UIRenderData::SceneQuad, 1.0f, 0.75f));
        return records;
    }

    CoreUI::CoreUIRenderer* renderer = nullptr;
    RefPtr<IO::IoInterface> io;
};

TEST_F(RecordScreenshotTest, Quads) {
    Array<UIRenderData> records = Background();
    records.Append(Picture(2, 2, 120, 300, 200, 300, "demo/lantern", UIRenderData::ElementQuad, 200.0f / 256, 300.0f / 512));
    records.Append(Picture(3, 3, 600, 420, 128, 128, "particles/spark0", UIRenderData::SceneQuad));
    const point corners[4] = {point(0.5f, 0.9f, 0), point(0.9f, 0.9f, 0), point(0.9f, 0.6f, 0), point(0.5f, 0.6f, 0)};
    records.Append(UIRenderData::PlainQuad(4, 4, corners, float4(0.2f, 0.6f, 0.9f, 0.6f), 1));
    Show(records);
    WaitForLoads();
    EndSplash();
    Frame(301.0);
    Compare("quads");
}

// Frames as the game draws them, with nothing clearing the back buffer before the renderer:
// over a level without a background a translucent quad keeps its shade from frame to frame
// instead of building up to an opaque box (and moving text leaves no streaks).
TEST_F(RecordScreenshotTest, EachFrameStartsFromAClearedPicture) {
    const point corners[4] = {point(-0.8f, 0.5f, 0), point(-0.4f, 0.5f, 0), point(-0.4f, -0.5f, 0),
                              point(-0.8f, -0.5f, 0)};
    Array<UIRenderData> records;
    records.Append(UIRenderData::PlainQuad(1, 1, corners, float4(1, 1, 1, 0.5f), 1));
    Show(records);
    EndSplash();
    for (double time = 301.0; time < 306.0; time += 1.0) {
        Resources::ResourceManager::Instance()->Prepare();
        CoreGraphics::RenderDevice* device = CoreGraphics::RenderDevice::Instance();
        ASSERT_TRUE(device->BeginFrame());
        renderer->Update(0, time);
        renderer->Render();
        device->EndFrame();
    }
    const std::string png = Screenshot("uncleared");
    Platform::DecodedImage image;
    std::string error;
    ASSERT_TRUE(Platform::DecodeImage(png.data(), png.size(), image, error)) << error;
    // Half white over the cleared picture (green 25 of the fixture's clear colour): 140.
    const size_t at = (size_t(384) * size_t(image.bufferWidth) + size_t(200)) * 4;
    EXPECT_NEAR(int(image.bgra[at + 1]), 140, 6) << "the quad's shade builds up from frame to frame";
}

// Pictures reaching past every edge of the screen, upright and mirrored, beside one turned
// on its corner: each shows its part within the screen, the texture where it was.
TEST_F(RecordScreenshotTest, QuadsPastTheScreenEdges) {
    Array<UIRenderData> records = Background();
    records.Append(Picture(2, 2, -90, 200, 200, 300, "demo/lantern", UIRenderData::SceneQuad, 200.0f / 256, 300.0f / 512));
    records.Append(Picture(3, 3, 880, -130, 200, 300, "demo/lantern", UIRenderData::ElementQuad, 200.0f / 256, 300.0f / 512));
    records.Append(Picture(4, 4, 400, 600, 300, 250, "demo/background", UIRenderData::SceneQuad, 1.0f, 0.75f));
    // Mirrored left to right, over the top-left corner.
    UIRenderData mirrored = Picture(5, 5, -60, -40, 200, 160, "particles/spark0", UIRenderData::ElementQuad);
    std::swap(mirrored.cornerUV[0], mirrored.cornerUV[1]);
    std::swap(mirrored.cornerUV[2], mirrored.cornerUV[3]);
    records.Append(mirrored);
    // Turned by 45 degrees around a point near the bottom-right corner.
    const point turned[4] = {point(0.95f, -0.6f, 0), point(1.25f, -0.9f, 0), point(0.95f, -1.2f, 0), point(0.65f, -0.9f, 0)};
    const float2 uv[4] = {float2(0, 0), float2(1, 0), float2(1, 1), float2(0, 1)};
    records.Append(UIRenderData::Quad(6, float4(1, 1, 1, 1), 6, uv, turned, 1, "particles/spark0", UIRenderData::SceneQuad));
    Show(records);
    WaitForLoads();
    EndSplash();
    Frame(301.0);
    Compare("quads_past_edges");
}

// A lost device unloads every shader the server holds; the renderer's own instances keep
// their effect clones, so after the reset the same scene draws the same picture.
TEST_F(RecordScreenshotTest, DeviceLossUnloadsTheServersShadersAndDrawingGoesOn) {
    Array<UIRenderData> records = Background();
    records.Append(Picture(2, 2, 120, 300, 200, 300, "demo/lantern", UIRenderData::ElementQuad, 200.0f / 256, 300.0f / 512));
    records.Append(Picture(3, 3, 600, 420, 128, 128, "particles/spark0", UIRenderData::SceneQuad));
    const point corners[4] = {point(0.5f, 0.9f, 0), point(0.9f, 0.9f, 0), point(0.9f, 0.6f, 0), point(0.5f, 0.6f, 0)};
    records.Append(UIRenderData::PlainQuad(4, 4, corners, float4(0.2f, 0.6f, 0.9f, 0.6f), 1));
    Show(records);
    WaitForLoads();
    EndSplash();
    Frame(301.0);

    const auto& shaders = CoreGraphics::ShaderServer::Instance()->GetAllShaders();
    ASSERT_TRUE(shaders.Contains("shd:gui"));
    CoreGraphics::RenderDevice* device = CoreGraphics::RenderDevice::Instance();
    device->SetSimulatedDeviceState(Direct3D9::D3D9RenderDevice::DeviceLost);
    EXPECT_FALSE(device->BeginFrame());
    for (int32_t i = 0; i < shaders.Size(); i++)
        EXPECT_EQ(shaders.ValueAtIndex(i)->GetState(), Resources::Resource::Loaded) << "lost is not yet reset";
    device->SetSimulatedDeviceState(Direct3D9::D3D9RenderDevice::DeviceNotReset);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(device->BeginFrame());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Win360CoreUIRenderer::OnLostDevice"), std::string::npos);
    for (int32_t i = 0; i < shaders.Size(); i++)
        EXPECT_EQ(shaders.ValueAtIndex(i)->GetState(), Resources::Resource::Initial) << shaders.KeyAtIndex(i).AsCharPtr();

    Frame(302.0);
    Compare("quads");
}

TEST_F(RecordScreenshotTest, Text) {
    Array<UIRenderData> records = Background();
    records.Append(UIRenderData::TextBox(2, 2, point(80, 80, 0), point(860, 200, 0), 1, "demo_serif_24",
                                         float4(1, 0.95f, 0.8f, 1), "The lantern's glow? It waits by the pond.",
                                         2, 0));
    records.Append(UIRenderData::TextBox(3, 3, point(80, 600, 0), point(200, 120, 0), 1, "demo_sans_16",
                                         float4(1, 1, 1, 1), "Wrapped text in a narrow box, left aligned.", 0, 0));
    Show(records);
    WaitForLoads();
    EndSplash();
    WaitForPendingResources();
    Frame(301.0);
    Compare("text");
}

TEST_F(RecordScreenshotTest, Particles) {
    Array<UIRenderData> records = Background();
    const int32_t params[6] = {};
    records.Append(UIRenderData::ParticleEffect(2, float4(1, 1, 1, 1), 2, point(0.5f, 0.5f, 0), 1, "sparkle", true,
                                                false, params));
    records.Append(UIRenderData::ParticleEffect(3, float4(1, 1, 1, 1), 3, point(0.3f, 0.4f, 0), 1, "dust_motes",
                                                true, false, params));
    Show(records);
    WaitForLoads();
    EndSplash();
    WaitForPendingResources();
    // Fixed steps of 50 ms for two seconds.
    for (int i = 1; i <= 40; i++) Frame(300.0 + 0.05 * i);
    Compare("particles");
}

// The highest value of each channel (blue, green, red) over a screenshot.
std::array<int, 3> BrightestChannels(const std::string& png) {
    Platform::DecodedImage image;
    std::string error;
    EXPECT_TRUE(Platform::DecodeImage(png.data(), png.size(), image, error)) << error;
    std::array<int, 3> brightest = {0, 0, 0};
    for (size_t i = 0; i + 3 < image.bgra.size(); i += 4)
        for (int c = 0; c < 3; c++) brightest[c] = std::max(brightest[c], int(image.bgra[i + c]));
    return brightest;
}

// The image change tints what is drawn: set with the record, and changed later on the
// element's own emitter. Over the clear colour (25, 25, 30) only the tint's channel rises.
TEST_F(RecordScreenshotTest, ParticleTintReachesTheDrawnEmitter) {
    int32_t params[6] = {};
    params[2] = int32_t(0xFFFF0000u);  // red
    Array<UIRenderData> records;
    records.Append(UIRenderData::ParticleEffect(2, float4(1, 1, 1, 1), 2, point(0.5f, 0.5f, 0), 1, "sparkle", true,
                                                false, params));
    Show(records);
    WaitForLoads();
    EndSplash();
    WaitForPendingResources();
    for (int i = 1; i <= 10; i++) Frame(300.0 + 0.05 * i);
    std::array<int, 3> bgr = BrightestChannels(Screenshot("tint_red"));
    EXPECT_GT(bgr[2], 80);
    EXPECT_LE(bgr[1], 27);
    EXPECT_LE(bgr[0], 32);

    const int32_t blue[4] = {int32_t(0xFF0000FFu), 0, 0, 0};
    renderer->ChangeEmitterImage(2, blue);
    for (int i = 11; i <= 20; i++) Frame(300.0 + 0.05 * i);
    bgr = BrightestChannels(Screenshot("tint_blue"));
    EXPECT_GT(bgr[0], 80);
    EXPECT_LE(bgr[1], 27);
    EXPECT_LE(bgr[2], 27);
}

TEST_F(RecordScreenshotTest, VideoFrame) {
    Array<UIRenderData> records = Background();
    const point corners[4] = {point(384, 256, 0), point(384, 512, 0), point(640, 512, 0), point(640, 256, 0)};
    records.Append(UIRenderData::VideoQuad(2, 2, corners, 1, "video:talker/talker.ogv", "talker", true,
                                           float4(1, 1, 1, 1), false, true));
    Show(records);
    WaitForLoads();
    EndSplash();
    // 25 fps: after 0.6 s at 20 ms steps the fifteenth frame shows.
    for (int i = 1; i <= 30; i++) Frame(300.0 + 0.02 * i);
    Compare("video");
}

TEST_F(RecordScreenshotTest, PageTurn) {
    Array<UIRenderData> records = Background();
    records.Append(Picture(2, 2, 120, 300, 200, 300, "demo/lantern", UIRenderData::ElementQuad, 200.0f / 256, 300.0f / 512));
    Show(records);
    WaitForLoads();
    EndSplash();
    Frame(301.0);  // the picture the page turn captures
    Array<UIRenderData> effect;
    const point corners[4] = {point(-1, 1, 0), point(1, 1, 0), point(1, -1, 0), point(-1, -1, 0)};
    effect.Append(UIRenderData::TransitionEffect(3, 10, corners, "PageLeaf", 1));
    Show(effect);
    // The page turns for one second over the same scene.
    for (int i = 1; i <= 10; i++) Frame(301.0 + 0.1 * i);
    Compare("pageturn");
}

}  // namespace
