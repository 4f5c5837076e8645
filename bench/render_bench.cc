// The render back end against the references it replaces, side by side in one run:
// - 2,000 textured, alpha-blended quads from 20 textures per frame through our device
//   (effect "shd:quad", one vertex buffer, one draw per texture) against SDL2's own
//   renderer drawing the same quads with SDL_RenderCopy (aim: at most 1.2x); both draw the
//   same picture, the 1024 x 768 picture letterboxed into the game's back buffer (the
//   screen's size under an X server), present it to a shown window of that size and end
//   waiting for the GPU; "faults" counts the page faults per frame;
// - decoding a 1024 by 768 JPEG and PNG into a texture and uploading it, against bare
//   libjpeg-turbo and libpng decoding (aim: at most 1.3x);
// - DXT5 decoding against a plain reference loop;
// - a quiet frame (no input, nothing changed) of the input server, debug text and graphics
//   work: its "allocations" counter counts malloc calls in the frame, on the null back end
//   (Mesa allocates inside its own draw calls); it must stay 0.
// Without a desktop the GPU cases use SDL's offscreen driver (OpenGL on Mesa llvmpipe).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "bench/pagefaults.h"
#include "foundation/console/console.h"
#include "io/assignregistry.h"
#include "io/ioserver.h"
#include "io/memorystream.h"
#include "platform/display/imagecodec.h"
#include "platform/display/nullwindowsystem.h"
#include "render/debug/debugtextrenderer.h"
#include "render/device/memoryvertexbufferloader.h"
#include "render/device/renderdevice.h"
#include "render/device/streamtextureloader.h"
#include "render/device/texture.h"
#include "render/display/display.h"
#include "render/display/graphicsinterface.h"
#include "render/input/inputserver.h"
#include "render/shaders/shaderserver.h"

#include "tests/support/malloccounter.h"

namespace {

constexpr int kQuads = 2000;
constexpr int kTextures = 20;
constexpr int kSide = 64;

struct Vertex {
    float x, y, z, r, g, b, a, u, v;
};


std::filesystem::path ContentHome() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "home";
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One picture per texture: a soft disc of its own colour on transparent black.
std::vector<uint8_t> DiscPixels(int index) {
    std::vector<uint8_t> bgra(size_t(kSide) * kSide * 4);
    for (int y = 0; y < kSide; y++) {
        for (int x = 0; x < kSide; x++) {
            const float dx = float(x) - 31.5f, dy = float(y) - 31.5f;
            const float d = std::sqrt(dx * dx + dy * dy) / 32.0f;
            uint8_t* p = &bgra[(size_t(y) * kSide + size_t(x)) * 4];
            p[0] = uint8_t(40 + 10 * index);
            p[1] = uint8_t(200 - 8 * index);
            p[2] = uint8_t(12 * index);
            p[3] = d < 1.0f ? uint8_t(255 * (1.0f - d)) : 0;
        }
    }
    return bgra;
}

// Quad positions in pixels, grouped by texture (100 quads each), the same for both sides.
struct QuadPlace {
    int x, y, texture;
};
std::vector<QuadPlace> Places() {
    std::vector<QuadPlace> places;
    for (int i = 0; i < kQuads; i++) places.push_back({(i * 37) % (1024 - kSide), (i * 53) % (768 - kSide), i / (kQuads / kTextures)});
    return places;
}

// Maps the game's 1024 x 768 picture into a back buffer of another size, scaled evenly and
// centred as the game letterboxes it (and SDL's logical size does), to clip space.
struct Letterbox {
    float width, height, scale, offsetX, offsetY;
    static Letterbox Of(int32_t w, int32_t h) {
        const float scale = std::min(float(w) / 1024.0f, float(h) / 768.0f);
        return {float(w), float(h), scale, (float(w) - 1024.0f * scale) / 2.0f, (float(h) - 768.0f * scale) / 2.0f};
    }
    float X(float x) const { return (offsetX + x * scale) / width * 2.0f - 1.0f; }
    float Y(float y) const { return 1.0f - (offsetY + y * scale) / height * 2.0f; }
};

// The game's window, shown while its own side runs: the side that runs presents to the only
// window on the screen (an X server skips drawing to a hidden or covered window).
SDL_Window* GameWindow() { return static_cast<SDL_Window*>(Platform::GetWindowSystem()->GetNativeWindow()); }

// The engine's graphics front on the real window layer, opened once.
struct EngineScene {
    RefPtr<IO::Console> console;
    RefPtr<IO::IoServer> io;
    RefPtr<Graphics::GraphicsInterface> graphics;
    RefPtr<Graphics::Display> display;
    RefPtr<CoreGraphics::ShaderInstance> shader;
    RefPtr<CoreGraphics::ShaderVariable> diffuse;
    RefPtr<CoreGraphics::VertexBuffer> buffer;
    std::vector<RefPtr<CoreGraphics::Texture>> textures;
    bool ok = false;

    EngineScene() {
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        io = IO::IoServer::Create();
        IO::AssignRegistry::Instance()->SetAssign(IO::Assign("root", ("file:///" + ContentHome().string()).c_str()));
        graphics = Graphics::GraphicsInterface::Create();
        graphics->Open();
        display = Graphics::Display::Create();
        display->SetFullscreen(false);
        display->Open();
        CoreGraphics::RenderDevice* device = CoreGraphics::RenderDevice::Instance();
        if (device->GetGpuDevice()->GetRendererName() == "null") return;
        shader = CoreGraphics::ShaderServer::Instance()->CreateShaderInstance("shd:quad");
        diffuse = shader->GetVariableBySemantic(InternedString("DiffMap0"));
        for (int t = 0; t < kTextures; t++) {
            RefPtr<CoreGraphics::Texture> texture = CoreGraphics::Texture::Create();
            texture->SetupFromPixels(kSide, kSide, DiscPixels(t));
            texture->GetGpuTexture();
            textures.push_back(texture);
        }
        Array<CoreGraphics::VertexComponent> components;
        using C = CoreGraphics::VertexComponent;
        components.Append(C(C::Position, 0, C::Float3));
        components.Append(C(C::Color, 0, C::Float4));
        components.Append(C(C::TexCoord, 0, C::Float2));
        buffer = CoreGraphics::VertexBuffer::Create();
        RefPtr<CoreGraphics::MemoryVertexBufferLoader> loader = CoreGraphics::MemoryVertexBufferLoader::Create();
        loader->Setup(components, kQuads * 6, nullptr, kQuads * 6 * int32_t(sizeof(Vertex)), 1, 1);
        buffer->SetLoader(loader.Get());
        buffer->Load();
        buffer->SetLoader(nullptr);
        ok = true;
    }
    ~EngineScene() {
        if (shader) shader->Discard();
        textures.clear();
        buffer = nullptr;
        graphics->Close();
    }
};

std::unique_ptr<EngineScene>& SceneHolder() {
    static std::unique_ptr<EngineScene> scene;
    return scene;
}

EngineScene& Scene() {
    if (!SceneHolder()) {
        SceneHolder() = std::make_unique<EngineScene>();
        // Closed at exit before the window layer it opened (a later static, destroyed
        // first) takes the GL context with it.
        static const bool closedAtExit = std::atexit([] { SceneHolder().reset(); }) == 0;
        (void)closedAtExit;
    }
    return *SceneHolder();
}

void BM_DeviceQuads(benchmark::State& state) {
    EngineScene& scene = Scene();
    if (!scene.ok) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    CoreGraphics::RenderDevice* device = CoreGraphics::RenderDevice::Instance();
    SDL_ShowWindow(GameWindow());
    Platform::GetWindowSystem()->CreateGpuContext(false);  // ours again after SDL's renderer
    // The 1024 x 768 picture letterboxed into the back buffer, as the game draws it: under
    // an X server the back buffer is the screen's size.
    const Letterbox box = Letterbox::Of(device->GetBackBufferWidth(), device->GetBackBufferHeight());
    const std::vector<QuadPlace> places = Places();
    std::vector<Vertex> vertices;
    for (const QuadPlace& q : places) {
        const float x0 = box.X(float(q.x)), x1 = box.X(float(q.x + kSide));
        const float y0 = box.Y(float(q.y)), y1 = box.Y(float(q.y + kSide));
        const Vertex tl{x0, y0, 0, 1, 1, 1, 1, 0, 0}, tr{x1, y0, 0, 1, 1, 1, 1, 1, 0};
        const Vertex br{x1, y1, 0, 1, 1, 1, 1, 1, 1}, bl{x0, y1, 0, 1, 1, 1, 1, 0, 1};
        vertices.insert(vertices.end(), {tl, tr, br, tl, br, bl});
    }
    RefPtr<CoreGraphics::RenderTarget> target;
    const long faults = PageFaults();
    for (auto _ : state) {
        // Every frame rewrites the vertices, as the interface renderer does.
        std::memcpy(scene.buffer->Map(Win360::D3D9VertexBuffer::MapWriteDiscard), vertices.data(),
                    vertices.size() * sizeof(Vertex));
        scene.buffer->Unmap();
        device->BeginFrame();
        target = device->GetDefaultRenderTarget();
        target->SetClearFlags(Base::RenderTargetBase::ClearColor);
        device->BeginPass(target, scene.shader);
        device->SetStreamSource(0, scene.buffer, 0);
        device->SetVertexLayout(scene.buffer->GetVertexLayout());
        for (int t = 0; t < kTextures; t++) {
            scene.diffuse->SetTexture(scene.textures[size_t(t)]);
            scene.shader->Commit();
            CoreGraphics::PrimitiveGroup group;
            group.SetBaseVertex(t * (kQuads / kTextures) * 6);
            group.SetNumVertices((kQuads / kTextures) * 6);
            group.SetPrimitiveTopology(CoreGraphics::PrimitiveTopology::TriangleList);
            device->SetPrimitiveGroup(group);
            device->Draw();
        }
        device->EndPass();
        device->EndFrame();
        device->Present();  // ends with the wait for the GPU
    }
    CountFaults(state, faults);
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_DeviceQuads)->Unit(benchmark::kMillisecond);

void BM_SdlRenderCopyQuads(benchmark::State& state) {
    if (!Scene().ok) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    // The same picture: a shown window of the game's back buffer size in the game window's
    // place, the 1024 x 768 picture letterboxed into it, bilinear filtering as our textures
    // sample, no vertical sync.
    CoreGraphics::RenderDevice* device = CoreGraphics::RenderDevice::Instance();
    const int32_t width = device->GetBackBufferWidth(), height = device->GetBackBufferHeight();
    SDL_HideWindow(GameWindow());
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_Window* window = SDL_CreateWindow("reference", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) {
        state.SkipWithError(SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        SDL_ShowWindow(GameWindow());
        return;
    }
    SDL_RenderSetLogicalSize(renderer, 1024, 768);
    std::vector<SDL_Texture*> textures;
    for (int t = 0; t < kTextures; t++) {
        SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
        const std::vector<uint8_t> pixels = DiscPixels(t);
        SDL_UpdateTexture(texture, nullptr, pixels.data(), kSide * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        textures.push_back(texture);
    }
    auto glFinish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    const std::vector<QuadPlace> places = Places();
    const long faults = PageFaults();
    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const QuadPlace& q : places) {
            const SDL_Rect rect{q.x, q.y, kSide, kSide};
            SDL_RenderCopy(renderer, textures[size_t(q.texture)], nullptr, &rect);
        }
        SDL_RenderPresent(renderer);
        if (glFinish) glFinish();
    }
    CountFaults(state, faults);
    state.SetItemsProcessed(state.iterations() * kQuads);
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_ShowWindow(GameWindow());
    Platform::GetWindowSystem()->CreateGpuContext(false);
}
BENCHMARK(BM_SdlRenderCopyQuads)->Unit(benchmark::kMillisecond);

// The demo background as JPEG and as PNG (made by ImageMagick at content build).
const std::string& Picture(bool png) {
    static std::string jpg = ReadFile(ContentHome() / "export_win32/textures/demo/background.jpg");
    static std::string pngBytes;
    if (png && pngBytes.empty()) {
        Platform::DecodedImage image;
        std::string error;
        Platform::DecodeImage(jpg.data(), jpg.size(), image, error);
        std::vector<uint8_t> file;
        Platform::EncodeImage(Platform::ImageFileKind::Png, image.width, image.height, image.bgra.data(), file);
        pngBytes.assign(file.begin(), file.end());
    }
    return png ? pngBytes : jpg;
}

// Our loader on a memory stream holding the file, then the upload.
class BenchLoader : public CoreGraphics::StreamTextureLoader {
public:
    bool Load(const RefPtr<IO::Stream>& stream) { return LoadTexture(stream, "bench", false); }
};

void DecodeAndUpload(benchmark::State& state, bool png) {
    EngineScene& scene = Scene();
    const std::string& bytes = Picture(png);
    RefPtr<IO::MemoryStream> stream = IO::MemoryStream::Create();
    stream->SetAccessMode(IO::Stream::WriteAccess);
    stream->Open();
    stream->Write(bytes.data(), IO::Stream::Size(bytes.size()));
    stream->Close();
    RefPtr<CoreGraphics::Texture> texture = CoreGraphics::Texture::Create();
    texture->SetResourceId("bench");
    RefPtr<BenchLoader> loader = new BenchLoader;
    texture->SetLoader(loader.Get());
    if (scene.ok) Platform::GetWindowSystem()->CreateGpuContext(false);
    for (auto _ : state) {
        loader->Load(stream.Get());
        benchmark::DoNotOptimize(texture->GetGpuTexture());
        texture->Unload();
    }
    texture->SetLoader(nullptr);
}
void BM_DecodeUploadJpeg(benchmark::State& state) { DecodeAndUpload(state, false); }
void BM_DecodeUploadPng(benchmark::State& state) { DecodeAndUpload(state, true); }
BENCHMARK(BM_DecodeUploadJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeUploadPng)->Unit(benchmark::kMillisecond);

void BM_BareLibjpeg(benchmark::State& state) {
    const std::string& bytes = Picture(false);
    std::vector<uint8_t> out;
    for (auto _ : state) {
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr err;
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        jpeg_read_header(&cinfo, TRUE);
        cinfo.out_color_space = JCS_EXT_BGRA;
        jpeg_start_decompress(&cinfo);
        out.resize(size_t(cinfo.output_width) * cinfo.output_height * 4);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = out.data() + size_t(cinfo.output_scanline) * cinfo.output_width * 4;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_BareLibjpeg)->Unit(benchmark::kMillisecond);

void BM_BareLibpng(benchmark::State& state) {
    const std::string& bytes = Picture(true);
    std::vector<uint8_t> out;
    for (auto _ : state) {
        png_image image;
        std::memset(&image, 0, sizeof(image));
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, bytes.data(), bytes.size());
        image.format = PNG_FORMAT_BGRA;
        out.resize(PNG_IMAGE_SIZE(image));
        png_image_finish_read(&image, nullptr, out.data(), 0, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_BareLibpng)->Unit(benchmark::kMillisecond);

// 1024 by 768 of DXT5 blocks with varied contents.
std::vector<uint8_t> Dxt5Blocks() {
    std::vector<uint8_t> blocks(256 * 192 * 16);
    uint32_t seed = 12345;
    for (uint8_t& b : blocks) {
        seed = seed * 1103515245u + 12345u;
        b = uint8_t(seed >> 16);
    }
    return blocks;
}

void BM_Dxt5Decode(benchmark::State& state) {
    const std::vector<uint8_t> blocks = Dxt5Blocks();
    std::vector<uint8_t> out(1024 * 768 * 4);
    for (auto _ : state) {
        Platform::DecodeDxt(Platform::ImageSourceFormat::Dxt5, blocks.data(), blocks.size(), 1024, 768, out.data());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Dxt5Decode)->Unit(benchmark::kMillisecond);

// The textbook loop: every texel decodes its block's palette and alpha table anew.
void BM_Dxt5ReferenceLoop(benchmark::State& state) {
    const std::vector<uint8_t> blocks = Dxt5Blocks();
    std::vector<uint8_t> out(1024 * 768 * 4);
    for (auto _ : state) {
        for (int y = 0; y < 768; y++) {
            for (int x = 0; x < 1024; x++) {
                const uint8_t* b = &blocks[(size_t(y / 4) * 256 + size_t(x / 4)) * 16];
                const int t = (y % 4) * 4 + (x % 4);
                uint8_t a[8] = {b[0], b[1]};
                if (a[0] > a[1]) {
                    for (int i = 1; i < 7; i++) a[i + 1] = uint8_t(((7 - i) * a[0] + i * a[1]) / 7);
                } else {
                    for (int i = 1; i < 5; i++) a[i + 1] = uint8_t(((5 - i) * a[0] + i * a[1]) / 5);
                    a[6] = 0;
                    a[7] = 255;
                }
                uint64_t bits = 0;
                for (int i = 0; i < 6; i++) bits |= uint64_t(b[2 + i]) << (8 * i);
                const uint16_t c0 = uint16_t(b[8] | b[9] << 8), c1 = uint16_t(b[10] | b[11] << 8);
                const uint32_t idx = uint32_t(b[12] | b[13] << 8 | b[14] << 16 | uint32_t(b[15]) << 24);
                const int ci = (idx >> (2 * t)) & 3;
                auto ch = [](uint16_t c, int shift, int bits, int max) { return ((c >> shift) & bits) * 255 / max; };
                const int r0 = ch(c0, 11, 31, 31), g0 = ch(c0, 5, 63, 63), b0 = ch(c0, 0, 31, 31);
                const int r1 = ch(c1, 11, 31, 31), g1 = ch(c1, 5, 63, 63), b1 = ch(c1, 0, 31, 31);
                const int w0[4] = {3, 0, 2, 1}, w1[4] = {0, 3, 1, 2};
                uint8_t* p = &out[(size_t(y) * 1024 + size_t(x)) * 4];
                p[0] = uint8_t((w0[ci] * b0 + w1[ci] * b1) / 3);
                p[1] = uint8_t((w0[ci] * g0 + w1[ci] * g1) / 3);
                p[2] = uint8_t((w0[ci] * r0 + w1[ci] * r1) / 3);
                p[3] = a[(bits >> (3 * t)) & 7];
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Dxt5ReferenceLoop)->Unit(benchmark::kMillisecond);

// A quiet frame on the null back end: input frame, debug text, the graphics handler's
// frame. It closes the GPU scene and swaps the window layer, and gives the default layer
// back when done, so that the GPU benchmarks run after it too (with random interleaving
// they may) and open their scene again.
void BM_QuietFrameAllocations(benchmark::State& state) {
    // A graphics front of its own on the null layer; the GPU scene is closed first.
    SceneHolder().reset();
    RefPtr<IO::IoServer> io = IO::IoServer::HasInstance() ? IO::IoServer::Instance() : IO::IoServer::Create();
    IO::AssignRegistry::Instance()->SetAssign(IO::Assign("root", ("file:///" + ContentHome().string()).c_str()));
    auto system = std::make_unique<Platform::NullWindowSystem>();
    system->desktop = {1920, 1080, 32};
    system->monitor = {0, 0, 1920, 1080};
    system->modes = {{1920, 1080, 32}, {1024, 768, 32}};
    Platform::SetWindowSystem(std::move(system));
    RefPtr<Graphics::GraphicsInterface> graphics = Graphics::GraphicsInterface::Create();
    graphics->Open();
    RefPtr<Graphics::Display> display = Graphics::Display::Create();
    display->SetFullscreen(false);
    display->Open();
    RefPtr<Input::InputServer> input = Input::InputServer::Create();
    input->Open();
    RefPtr<Debug::DebugTextRenderer> debugText = Debug::DebugTextRenderer::Create();
    auto frame = [&]() {
        input->BeginFrame();
        input->OnFrame();
        debugText->SendTexts();
        graphics->DoWork();
        input->EndFrame();
    };
    for (int i = 0; i < 3; i++) frame();  // warm up: queues and messages reach their size
    int64_t counted = 0;
    for (auto _ : state) {
        allocations = 0;
        countAllocations = true;
        frame();
        countAllocations = false;
        counted += allocations;
    }
    state.counters["allocations"] = double(counted);
    if (counted != 0) state.SkipWithError("a quiet frame allocated");
    input->Close();
    display->Close();
    graphics->Close();
    Platform::SetWindowSystem(nullptr);
}
BENCHMARK(BM_QuietFrameAllocations);

}  // namespace
