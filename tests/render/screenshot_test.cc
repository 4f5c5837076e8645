// The real back end end to end: SDL's offscreen video driver with OpenGL on Mesa, the demo
// effects compiled for real, the demo textures (JPEG with a mask, PNG with alpha, DXT5
// DDS) drawn as blended quads through the render device, debug text over them, and the
// game's own screenshot
// compared with a reference picture within a small tolerance.
// VANTRIS_UPDATE_REFERENCE=1 writes the reference instead of comparing.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/display/imagecodec.h"
#include "platform/display/windowsystem.h"
#include "render/device/memoryvertexbufferloader.h"
#include "render/device/multiplerendertargetbase.h"
#include "render/device/renderdevice.h"
#include "render/device/streamtextureloader.h"
#include "render/device/texture.h"
#include "render/display/messages/savescreenshot.h"
#include "foundation/threading/thread.h"
#include "render/shaders/shaderserver.h"
#include "render/resources/sharedresourceserver.h"
#include "render/shaders/textrenderer.h"
#include "tests/render/renderfixture.h"
#include "tests/support/consoleenvironment.h"
#include "tests/support/referenceimage.h"

namespace {

struct Vertex {
    float x, y, z;
    float r, g, b, a;
    float u, v;
};

// A quad on the 1024 by 768 virtual screen as two triangles in clip space (y up), with
// texture coordinates over the image's part of its padded texture.
void AddQuad(std::vector<Vertex>& out, float left, float top, float width, float height,
             const RefPtr<CoreGraphics::Texture>& texture, float imageWidth, float imageHeight, float alpha = 1.0f) {
    const float x0 = left / 512.0f - 1.0f, x1 = (left + width) / 512.0f - 1.0f;
    const float y0 = 1.0f - top / 384.0f, y1 = 1.0f - (top + height) / 384.0f;
    const float u1 = imageWidth / float(texture->GetWidth()), v1 = imageHeight / float(texture->GetHeight());
    const Vertex tl{x0, y0, 0, 1, 1, 1, alpha, 0, 0}, tr{x1, y0, 0, 1, 1, 1, alpha, u1, 0};
    const Vertex br{x1, y1, 0, 1, 1, 1, alpha, u1, v1}, bl{x0, y1, 0, 1, 1, 1, alpha, 0, v1};
    out.insert(out.end(), {tl, tr, br, tl, br, bl});
}

// A vertex buffer holding the vertices (position, colour, texture coordinate), loaded at
// once; null when it does not load.
RefPtr<CoreGraphics::VertexBuffer> LoadedBuffer(const std::vector<Vertex>& vertices) {
    Array<CoreGraphics::VertexComponent> components;
    using C = CoreGraphics::VertexComponent;
    components.Append(C(C::Position, 0, C::Float3));
    components.Append(C(C::Color, 0, C::Float4));
    components.Append(C(C::TexCoord, 0, C::Float2));
    RefPtr<CoreGraphics::VertexBuffer> buffer = CoreGraphics::VertexBuffer::Create();
    RefPtr<CoreGraphics::MemoryVertexBufferLoader> loader = CoreGraphics::MemoryVertexBufferLoader::Create();
    loader->Setup(components, int32_t(vertices.size()), vertices.data(), int32_t(vertices.size() * sizeof(Vertex)), 0,
                  1);
    buffer->SetLoader(loader.Get());
    if (buffer->Load() != Resources::Resource::Loaded) return nullptr;
    return buffer;
}

// One pass of the "shd:quad" shader over the buffer's first `count` vertices, textured;
// returns the shader instance, which the caller discards after the frame.
RefPtr<CoreGraphics::ShaderInstance> DrawPass(CoreGraphics::RenderDevice& device, const RefPtr<CoreGraphics::RenderTarget>& target,
              const RefPtr<CoreGraphics::VertexBuffer>& buffer, const RefPtr<CoreGraphics::Texture>& texture,
              int32_t count, CoreGraphics::PrimitiveTopology::Code topology) {
    RefPtr<CoreGraphics::ShaderInstance> shader = CoreGraphics::ShaderServer::Instance()->CreateShaderInstance("shd:quad");
    shader->GetVariableBySemantic(InternedString("DiffMap0"))->SetTexture(texture);
    device.BeginPass(target, shader);
    device.SetStreamSource(0, buffer, 0);
    device.SetVertexLayout(buffer->GetVertexLayout());
    CoreGraphics::PrimitiveGroup group;
    group.SetNumVertices(count);
    group.SetPrimitiveTopology(topology);
    device.SetPrimitiveGroup(group);
    device.Draw();
    device.EndPass();
    return shader;
}

/// Draws a red quad over the top half of `target` (cleared to blue), in a frame of its own.
void DrawRedOverTopHalf(const RefPtr<CoreGraphics::RenderTarget>& target) {
    CoreGraphics::RenderDevice* device = CoreGraphics::RenderDevice::Instance();
    target->SetClearFlags(Base::RenderTargetBase::ClearColor);
    target->SetClearColor(float4(0, 0, 1, 1));
    RefPtr<CoreGraphics::Texture> red = CoreGraphics::Texture::Create();
    red->SetupFromPixels(1, 1, std::vector<uint8_t>{0, 0, 255, 255});
    std::vector<Vertex> vertices;
    AddQuad(vertices, 0, 0, 1024, 384, red, 1, 1);
    RefPtr<CoreGraphics::VertexBuffer> buffer = LoadedBuffer(vertices);
    ASSERT_TRUE(buffer.IsValid());
    ASSERT_TRUE(device->BeginFrame());
    RefPtr<CoreGraphics::ShaderInstance> shader =
        DrawPass(*device, target, buffer, red, 6, CoreGraphics::PrimitiveTopology::TriangleList);
    device->EndFrame();
    target->SetClearFlags(0);
    shader->Discard();
}

class ScreenshotTest : public RenderTest::NullDisplayTest {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        NullDisplayTest::SetUp();
        Platform::SetWindowSystem(Platform::CreateSdlWindowSystem());
        SetRoot(RenderTest::ContentHome().string());
        ASSERT_TRUE(std::filesystem::exists(RenderTest::ContentHome() / "export_win32/textures/demo/background.jpg"))
            << "build the content first";
        OpenGraphics(false);
    }
    RefPtr<CoreGraphics::Texture> Texture(const char* id) {
        RefPtr<CoreGraphics::Texture> texture = CoreGraphics::Texture::Create();
        texture->SetResourceId(id);
        texture->SetLoader(CoreGraphics::StreamTextureLoader::Create());
        EXPECT_EQ(texture->Load(), Resources::Resource::Loaded) << id;
        return texture;
    }
};

TEST_F(ScreenshotTest, DrawsTheDemoSceneAndSavesIt) {
    CoreGraphics::RenderDevice* device = CoreGraphics::RenderDevice::Instance();
    ASSERT_NE(device->GetGpuDevice()->GetRendererName(), "null");

    RefPtr<CoreGraphics::Texture> background = Texture("textures:demo/background.jpg");
    RefPtr<CoreGraphics::Texture> lantern = Texture("textures:demo/lantern.jpg");
    RefPtr<CoreGraphics::Texture> leaf = Texture("textures:demo/leaf.png");
    RefPtr<CoreGraphics::Texture> gem = Texture("textures:demo/gem.dds");

    // The vertex buffer as the interface renderer makes its own.
    Array<CoreGraphics::VertexComponent> components;
    components.Append(CoreGraphics::VertexComponent(CoreGraphics::VertexComponent::Position, 0, CoreGraphics::VertexComponent::Float3));
    components.Append(CoreGraphics::VertexComponent(CoreGraphics::VertexComponent::Color, 0, CoreGraphics::VertexComponent::Float4));
    components.Append(CoreGraphics::VertexComponent(CoreGraphics::VertexComponent::TexCoord, 0, CoreGraphics::VertexComponent::Float2));
    RefPtr<CoreGraphics::VertexBuffer> buffer = CoreGraphics::VertexBuffer::Create();
    RefPtr<CoreGraphics::MemoryVertexBufferLoader> loader = CoreGraphics::MemoryVertexBufferLoader::Create();
    loader->Setup(components, 64, nullptr, 64 * int32_t(sizeof(Vertex)), 1, 1);
    buffer->SetLoader(loader.Get());
    buffer->SetAsyncEnabled(false);
    ASSERT_EQ(buffer->Load(), Resources::Resource::Loaded);
    buffer->SetLoader(nullptr);
    ASSERT_EQ(buffer->GetVertexLayout()->GetVertexByteSize(), int32_t(sizeof(Vertex)));

    std::vector<Vertex> vertices;
    AddQuad(vertices, 0, 0, 1024, 768, background, 1024, 768);
    AddQuad(vertices, 120, 300, 200, 300, lantern, 200, 300);
    AddQuad(vertices, 600, 420, 256, 256, leaf, 128, 128);
    AddQuad(vertices, 820, 80, 128, 128, gem, 64, 64, 0.8f);
    const RefPtr<CoreGraphics::Texture> textures[] = {background, lantern, leaf, gem};
    std::memcpy(buffer->Map(Win360::D3D9VertexBuffer::MapWriteDiscard), vertices.data(), vertices.size() * sizeof(Vertex));
    buffer->Unmap();

    RefPtr<CoreGraphics::ShaderInstance> shader = CoreGraphics::ShaderServer::Instance()->CreateShaderInstance("shd:quad");
    RefPtr<CoreGraphics::ShaderVariable> diffuse = shader->GetVariableBySemantic(InternedString("DiffMap0"));
    ASSERT_TRUE(diffuse.IsValid());

    ASSERT_TRUE(device->BeginFrame());
    RefPtr<CoreGraphics::RenderTarget> target = device->GetDefaultRenderTarget();
    target->SetClearFlags(Base::RenderTargetBase::ClearColor);
    target->SetClearColor(float4(0, 0, 0, 1));
    device->BeginPass(target, shader);
    device->SetStreamSource(0, buffer, 0);
    device->SetStreamSource(0, buffer, 0);  // a redundant bind is filtered
    device->SetVertexLayout(buffer->GetVertexLayout());
    for (int i = 0; i < 4; i++) {
        diffuse->SetTexture(textures[i]);
        shader->Commit();
        CoreGraphics::PrimitiveGroup group;
        group.SetBaseVertex(6 * i);
        group.SetNumVertices(6);
        group.SetPrimitiveTopology(CoreGraphics::PrimitiveTopology::TriangleList);
        device->SetPrimitiveGroup(group);
        device->Draw();
    }
    device->EndPass();
    // Debug text over everything, as the graphics handler draws it.
    CoreGraphics::DebugTextLine line;
    line.threadId = Threading::Thread::GetMyThreadId();
    line.text = "Thistlemire \xC3\xA9t\xC3\xA9";
    line.colour = float4(1.0f, 0.9f, 0.3f, 1.0f);
    line.position = float2(0.02f, 0.02f);
    CoreGraphics::TextRenderer::Instance()->AddTextLine(line);
    CoreGraphics::TextRenderer::Instance()->DrawTextLines();
    EXPECT_EQ(CoreGraphics::TextRenderer::Instance()->GetTextLines().Size(), 0);
    device->EndFrame();

    RefPtr<Graphics::SaveScreenshot> shot = Graphics::SaveScreenshot::Create();
    shot->SetImageFormat("png");
    const std::string path = temp.File("shot.png");
    shot->SetLocation(IO::URI(("file:///" + path).c_str()));
    graphics->Send(shot.Get());
    device->Present();
    EXPECT_EQ(device->GetPresentCount(), 1);

    const std::string bytes = TestSupport::ReadBytes(path);
    Platform::DecodedImage image;
    std::string error;
    ASSERT_TRUE(Platform::DecodeImage(bytes.data(), bytes.size(), image, error)) << error;
    ASSERT_EQ(image.width, 1024);
    ASSERT_EQ(image.height, 768);

    TestSupport::ExpectMatchesReference(bytes, TestSupport::DataDir() / "render" / "scene.png");
    shader->Discard();
}

TEST_F(ScreenshotTest, OffscreenRenderTargetResolvesTopRowFirst) {
    RefPtr<CoreGraphics::RenderTarget> target = CoreGraphics::RenderTarget::Create();
    target->SetWidth(32);
    target->SetHeight(32);
    target->SetResolveTextureResourceId("rt:test");
    target->SetResolveCpuAccess(true);
    target->Setup();
    EXPECT_TRUE(Resources::SharedResourceServer::Instance()->HasSharedResource("rt:test"));
    EXPECT_TRUE(Resources::SharedResourceServer::Instance()->HasSharedResource("rt:test_CPU_ReadOnly"));

    DrawRedOverTopHalf(target);

    const RefPtr<CoreGraphics::Texture>& copy = target->GetResolveCPUTexture();
    ASSERT_TRUE(copy.IsValid());
    const std::vector<uint8_t>& texels = copy->GetPixels();
    const uint8_t* top = &texels[(2 * 32 + 16) * 4];
    const uint8_t* bottom = &texels[(29 * 32 + 16) * 4];
    EXPECT_EQ(top[2], 255);  // red above
    EXPECT_EQ(top[0], 0);
    EXPECT_EQ(bottom[0], 255);  // the clear colour below
    EXPECT_EQ(bottom[2], 0);
    EXPECT_EQ(target->GetResolveTexture()->GetWidth(), 32);
    target->Discard();
    EXPECT_FALSE(Resources::SharedResourceServer::Instance()->HasSharedResource("rt:test"));
}

// Presenting copies the back buffer to the window the right way up, the same picture the
// screenshot reads (the window's rows are read here before any swap).
TEST_F(ScreenshotTest, PresentCopiesThePictureUprightToTheWindow) {
    CoreGraphics::RenderDevice* device = CoreGraphics::RenderDevice::Instance();
    ASSERT_NE(device->GetGpuDevice()->GetRendererName(), "null");
    DrawRedOverTopHalf(device->GetDefaultRenderTarget());
    std::vector<uint8_t> back(size_t(device->GetBackBufferWidth()) * size_t(device->GetBackBufferHeight()) * 4);
    ASSERT_TRUE(device->GetGpuDevice()->ReadPixels(device->GetBackBufferWidth(), device->GetBackBufferHeight(),
                                                   back.data()));
    EXPECT_EQ(back[size_t(10 * device->GetBackBufferWidth() + 16) * 4 + 2], 255);  // red on the top row

    int32_t width = 0, height = 0;
    Platform::GetWindowSystem()->GetDrawableSize(width, height);
    ASSERT_GT(width, 0);
    device->GetGpuDevice()->CopyBackBufferToWindow(width, height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    uint8_t top[4] = {}, bottom[4] = {};  // the window's rows run bottom first
    glReadPixels(width / 2, height - 10, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, top);
    glReadPixels(width / 2, 10, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, bottom);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    device->GetGpuDevice()->BindFramebuffer(0);
    EXPECT_EQ(top[2], 255);
    EXPECT_EQ(top[0], 0);
    EXPECT_EQ(bottom[0], 255);
    EXPECT_EQ(bottom[2], 0);
}

// A pass over two targets grouped together: each is cleared to its own colour, takes its
// slot as index, and the depth clear value goes to the first.
TEST_F(ScreenshotTest, GroupedTargetsAreClearedEachToItsColour) {
    RefPtr<Base::MultipleRenderTargetBase> group = Base::MultipleRenderTargetBase::Create();
    const char* names[2] = {"rt:first", "rt:second"};
    RefPtr<CoreGraphics::RenderTarget> targets[2];
    for (int i = 0; i < 2; i++) {
        targets[i] = CoreGraphics::RenderTarget::Create();
        targets[i]->SetWidth(8);
        targets[i]->SetHeight(8);
        targets[i]->SetClearFlags(Base::RenderTargetBase::ClearColor);
        targets[i]->SetResolveTextureResourceId(names[i]);
        targets[i]->SetResolveCpuAccess(true);
        targets[i]->Setup();
        ASSERT_TRUE(group->AddRenderTarget(targets[i]));
        EXPECT_EQ(targets[i]->GetMrtIndex(), i);
    }
    group->SetClearColor(0, float4(1, 0, 0, 1));
    group->SetClearColor(1, float4(0, 1, 0, 1));
    group->SetClearDepthStencil(true);
    group->SetClearDepth(0.25f);
    group->BeginPass();
    EXPECT_TRUE(targets[0]->IsInBeginPass() && targets[1]->IsInBeginPass());
    group->EndPass();
    EXPECT_FALSE(targets[0]->IsInBeginPass() || targets[1]->IsInBeginPass());
    EXPECT_FLOAT_EQ(targets[0]->GetClearDepth(), 0.25f);
    EXPECT_FLOAT_EQ(targets[1]->GetClearDepth(), 1.0f);
    const uint8_t* first = targets[0]->GetResolveCPUTexture()->GetPixels().data();
    const uint8_t* second = targets[1]->GetResolveCPUTexture()->GetPixels().data();
    EXPECT_EQ(first[2], 255);  // red (bytes blue, green, red, alpha)
    EXPECT_EQ(first[1], 0);
    EXPECT_EQ(second[1], 255);  // green
    EXPECT_EQ(second[2], 0);

    for (int i = 0; i < 2; i++) targets[i]->Discard();
    RefPtr<CoreGraphics::RenderTarget> spare = CoreGraphics::RenderTarget::Create();
    for (int i = 0; i < 2; i++) EXPECT_TRUE(group->AddRenderTarget(spare));
    EXPECT_FALSE(group->AddRenderTarget(spare)) << "four slots at most";
}

}  // namespace

// A quad list draws every four vertices as one quad through the device's shared indices,
// in pieces of 170 quads: the quads after the first piece land where their own corners
// are, not where the first piece's are.
TEST_F(ScreenshotTest, QuadListDrawsEveryQuadAcrossIndexPieces) {
    CoreGraphics::RenderDevice* device = CoreGraphics::RenderDevice::Instance();
    ASSERT_NE(device->GetGpuDevice()->GetRendererName(), "null");
    RefPtr<CoreGraphics::RenderTarget> target = device->GetDefaultRenderTarget();
    target->SetClearFlags(Base::RenderTargetBase::ClearColor);
    target->SetClearColor(float4(0, 0, 0, 1));
    RefPtr<CoreGraphics::Texture> white = CoreGraphics::Texture::Create();
    white->SetupFromPixels(1, 1, std::vector<uint8_t>(4, 255));

    // Corners go top left, top right, bottom right, bottom left; quad 0 fills the top
    // half red, the next 169 are empty, and the first two of the second piece fill the
    // bottom left quarter green and the bottom right one blue.
    constexpr int32_t kPiece = 170;
    constexpr int32_t kQuads = kPiece + 2;
    std::vector<Vertex> vertices(size_t(kQuads) * 4, Vertex{0, 0, 0, 0, 0, 0, 0, 0, 0});
    auto put = [&](int32_t quad, float x0, float y0, float x1, float y1, float r, float g, float b) {
        const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
        for (int32_t k = 0; k < 4; k++) vertices[size_t(quad) * 4 + size_t(k)] = {xs[k], ys[k], 0, r, g, b, 1, 0, 0};
    };
    put(0, -1, 1, 1, 0, 1, 0, 0);
    put(kPiece, -1, 0, 0, -1, 0, 1, 0);
    put(kPiece + 1, 0, 0, 1, -1, 0, 0, 1);

    RefPtr<CoreGraphics::VertexBuffer> buffer = LoadedBuffer(vertices);
    ASSERT_TRUE(buffer.IsValid());
    ASSERT_TRUE(device->BeginFrame());
    RefPtr<CoreGraphics::ShaderInstance> shader =
        DrawPass(*device, target, buffer, white, int32_t(vertices.size()), CoreGraphics::PrimitiveTopology::QuadList);
    device->EndFrame();
    target->SetClearFlags(0);
    shader->Discard();

    const int32_t w = device->GetBackBufferWidth(), h = device->GetBackBufferHeight();
    std::vector<uint8_t> back(size_t(w) * size_t(h) * 4);
    ASSERT_TRUE(device->GetGpuDevice()->ReadPixels(w, h, back.data()));
    auto bgr = [&](int32_t x, int32_t y) {
        const uint8_t* p = &back[(size_t(y) * size_t(w) + size_t(x)) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const struct {
        int32_t x, y;
        std::array<int, 3> expected;
    } kPoints[] = {
        {w / 4, h / 4, {0, 0, 255}},          {3 * w / 4, h / 4, {0, 0, 255}},    // red, both triangles
        {w / 8, 7 * h / 8, {0, 255, 0}},      {3 * w / 8, 5 * h / 8, {0, 255, 0}}, // green
        {5 * w / 8, 7 * h / 8, {255, 0, 0}},  {7 * w / 8, 5 * h / 8, {255, 0, 0}}, // blue
    };
    for (const auto& point : kPoints) EXPECT_EQ(bgr(point.x, point.y), point.expected) << point.x << "," << point.y;
}

// Quads drawn through the quad list, which the driver may fill as rectangles, give the
// same pixels as the same quads drawn as plain triangles: blended, tinted, with a texture
// scaled down by 4 and placed off the pixel grid, at the sizes of a crowded level's
// pictures.
TEST_F(ScreenshotTest, QuadListGivesThePixelsOfItsTriangles) {
    CoreGraphics::RenderDevice* device = CoreGraphics::RenderDevice::Instance();
    ASSERT_NE(device->GetGpuDevice()->GetRendererName(), "null");
    RefPtr<CoreGraphics::RenderTarget> target = device->GetDefaultRenderTarget();
    RefPtr<CoreGraphics::Texture> leaf = Texture("textures:demo/leaf.png");
    const float u1 = 1.0f, v1 = 1.0f;

    std::vector<Vertex> corners, triangles;
    for (int32_t i = 0; i < 160; i++) {
        const float left = float((i * 37) % 1000) + 0.5f, top = float((i * 53) % 740) - 0.25f;
        const float x0 = left / 512.0f - 1.0f, x1 = (left + 32.0f) / 512.0f - 1.0f;
        const float y0 = 1.0f - top / 384.0f, y1 = 1.0f - (top + 32.0f) / 384.0f;
        const float tint = 0.5f + float(i % 5) * 0.1f;
        const Vertex tl{x0, y0, 0, 1, tint, 1, tint, 0, 0}, tr{x1, y0, 0, 1, tint, 1, tint, u1, 0};
        const Vertex br{x1, y1, 0, 1, tint, 1, tint, u1, v1}, bl{x0, y1, 0, 1, tint, 1, tint, 0, v1};
        corners.insert(corners.end(), {tl, tr, br, bl});
        triangles.insert(triangles.end(), {tl, bl, tr, bl, br, tr});
    }
    // A triangle of no area after them: a draw whose triangles do not pair up as quads.
    triangles.insert(triangles.end(), 3, triangles.back());

    auto draw = [&](const std::vector<Vertex>& vertices, CoreGraphics::PrimitiveTopology::Code topology) {
        std::vector<uint8_t> pixels;
        target->SetClearFlags(Base::RenderTargetBase::ClearColor);
        target->SetClearColor(float4(0.2f, 0.3f, 0.4f, 1));
        RefPtr<CoreGraphics::VertexBuffer> buffer = LoadedBuffer(vertices);
        EXPECT_TRUE(buffer.IsValid());
        if (!buffer.IsValid() || !device->BeginFrame()) return pixels;
        RefPtr<CoreGraphics::ShaderInstance> shader =
            DrawPass(*device, target, buffer, leaf, int32_t(vertices.size()), topology);
        device->EndFrame();
        target->SetClearFlags(0);
        shader->Discard();
        const int32_t w = device->GetBackBufferWidth(), h = device->GetBackBufferHeight();
        pixels.resize(size_t(w) * size_t(h) * 4);
        EXPECT_TRUE(device->GetGpuDevice()->ReadPixels(w, h, pixels.data()));
        return pixels;
    };
    const std::vector<uint8_t> asQuads = draw(corners, CoreGraphics::PrimitiveTopology::QuadList);
    const std::vector<uint8_t> asTriangles = draw(triangles, CoreGraphics::PrimitiveTopology::TriangleList);
    ASSERT_EQ(asQuads.size(), asTriangles.size());
    size_t differing = 0, first = asQuads.size();
    for (size_t i = 0; i < asQuads.size(); i++) {
        if (asQuads[i] == asTriangles[i]) continue;
        differing++;
        first = std::min(first, i);
    }
    EXPECT_EQ(differing, 0u) << "first at byte " << first;
    // The quads cover a good part of the picture (the top-left pixel is the clear colour).
    size_t covered = 0;
    for (size_t i = 4; i < asQuads.size(); i += 4) covered += std::memcmp(&asQuads[i], &asQuads[0], 4) != 0;
    EXPECT_GT(covered, 50000u);
}
