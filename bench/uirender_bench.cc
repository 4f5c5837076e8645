// The UI renderer's parts against the plain code they stand for, side by side in one run:
// - Theora decoding plus the YUV conversion of a 1024 by 576 video (our Video) against
//   bare libtheora decoding plus a plain per-pixel reference conversion (aim: at most
//   1.2x, and faster than real time, 25 frames a second, on one core);
// - laying out and writing 2,000 characters of text per frame (Font) against a bare loop
//   wrapping the same texts into the same box and writing the same vertices (aim: at
//   most 1.5x);
// - updating and writing 10,000 particles per frame (the particle library and
//   MagicParticle) against a plain structure-of-arrays loop doing the same motion
//   (aim: at most 1.5x);
// - a busy frame of the demo (a background and 300 quads from 10 textures through the UI
//   renderer and the OpenGL device) against SDL2's own renderer drawing the same quads
//   (aim: at most 1.2x): both present to a shown window of the game window's size, the
//   1024 x 768 picture letterboxed into it the same way, with bilinear filtering and the
//   same blending, and both frames end waiting for the GPU.
// The video is made by ffmpeg at start; the GPU cases need the built demo content and use
// SDL's offscreen driver without a desktop (run them under Xvfb to include the copy to a
// real window).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <ogg/ogg.h>
#include <theora/theora.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include "coreui/render/messages/renderuielements.h"
#include "foundation/console/console.h"
#include "io/assignregistry.h"
#include "io/iointerface.h"
#include "io/ioserver.h"
#include "io/memorystream.h"
#include "platform/display/windowsystem.h"
#include "platform/particles/magiceffectimage.h"
#include "platform/particles/magicparticles.h"
#include "render/device/renderdevice.h"
#include "render/display/display.h"
#include "render/display/graphicsinterface.h"
#include "render/resources/resourcemanager.h"
#include "tests/support/tempdir.h"
#include "uirender/coreuirenderer.h"
#include "uirender/font.h"
#include "uirender/fontserver.h"
#include "uirender/magicparticleloader.h"
#include "uirender/uirenderextension.h"
#include "uirender/video.h"

namespace {

std::filesystem::path BuildDir() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path(); }

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Environment {
    RefPtr<IO::Console> console;
    RefPtr<IO::IoServer> io;
    RefPtr<IO::IoInterface> ioInterface;
    std::filesystem::path temp;
    Environment() {
        console = IO::Console::Create();
        console->Open();
        io = IO::IoServer::Create();
        ioInterface = IO::IoInterface::Create();
        ioInterface->Open();
        temp = TestSupport::RunTempFolder();
        std::filesystem::create_directories(temp / "export_win32/fonts");
    }
};

// Left to the end of the process: its servers must not close during static destruction.
Environment& Env() {
    static Environment* environment = new Environment;
    return *environment;
}

// ---------------------------------------------------------------------------------------
// Video

std::string VideoFile() {
    Env();
    // The demo content's size file of the type "talker" stands for the texture.
    if (std::filesystem::exists(BuildDir() / "home"))
        IO::AssignRegistry::Instance()->SetAssign(
            IO::Assign("root", ("file:///" + (BuildDir() / "home").string()).c_str()));
    static std::string path;
    if (!path.empty()) return path;
    const std::filesystem::path file = Env().temp / "video.ogv";
    const std::string command = "ffmpeg -loglevel error -y -f lavfi -i testsrc=size=1024x576:rate=25 -t 2 "
                                "-c:v libtheora -q:v 6 '" + file.string() + "'";
    if (std::system(command.c_str()) == 0) path = file.string();
    return path;
}

void BM_VideoDecodeAndConvert(benchmark::State& state) {
    const std::string file = VideoFile();
    if (file.empty()) {
        state.SkipWithError("ffmpeg could not make the video");
        return;
    }
    int64_t frames = 0;
    std::vector<UIVertex> vertices(6);
    Array<UIRenderBatch> batches;
    UIVertexStream stream;
    const float4 corners[4] = {float4(0, 0, 0, 1), float4(0, 576, 0, 1), float4(1024, 576, 0, 1),
                               float4(1024, 0, 0, 1)};
    for (auto _ : state) {
        batches.Clear();
        stream.Begin(vertices.data(), 6, &batches, nullptr, nullptr);
        RefPtr<Video> video = Video::Create();
        // Without a resource manager there is no texture to wait for; with one (after the
        // busy frame set graphics up) the frames are decoded and converted all the same.
        video->SetTextureName("talker");
        RefPtr<IO::Stream> source = IO::IoServer::Instance()->CreateStream(IO::URI(("file:///" + file).c_str()));
        video->Setup(source);
        video->Restart();
        // A draw sets the loop flag: played once.
        video->Draw(stream, corners, float4(1, 1, 1, 1), matrix44(), false);
        while (!video->IsFinished()) {
            // After the busy frame set graphics up, the texture loads through the IO thread.
            if (Resources::ResourceManager::HasInstance()) Resources::ResourceManager::Instance()->Prepare();
            video->AddPlayTime(0.04);
            video->Update(0.04);
        }
        frames += video->GetDecodedFrames();
        video->Unload();
    }
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}

/// BT.601 video range to BGRA, one pixel at a time in floating point.
void ReferenceConvert(const yuv_buffer& yuv, int width, int height, uint8_t* out) {
    auto clamp = [](float v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            const float Y = 1.164f * (float(yuv.y[y * yuv.y_stride + x]) - 16.0f);
            const float U = float(yuv.u[(y / 2) * yuv.uv_stride + x / 2]) - 128.0f;
            const float V = float(yuv.v[(y / 2) * yuv.uv_stride + x / 2]) - 128.0f;
            uint8_t* p = out + (size_t(y) * size_t(width) + size_t(x)) * 4;
            p[0] = clamp(Y + 2.018f * U);
            p[1] = clamp(Y - 0.391f * U - 0.813f * V);
            p[2] = clamp(Y + 1.596f * V);
            p[3] = 255;
        }
    }
}

void BM_BareTheoraAndReferenceConversion(benchmark::State& state) {
    const std::string file = VideoFile();
    if (file.empty()) {
        state.SkipWithError("ffmpeg could not make the video");
        return;
    }
    const std::string bytes = ReadFile(file);
    int64_t frames = 0;
    std::vector<uint8_t> out;
    for (auto _ : state) {
        ogg_sync_state sync;
        ogg_sync_init(&sync);
        char* buffer = ogg_sync_buffer(&sync, long(bytes.size()));
        std::memcpy(buffer, bytes.data(), bytes.size());
        ogg_sync_wrote(&sync, long(bytes.size()));
        ogg_stream_state stream;
        theora_info info;
        theora_comment comment;
        theora_state decoder;
        theora_info_init(&info);
        theora_comment_init(&comment);
        ogg_page page;
        ogg_packet packet;
        int headers = 0;
        bool streamReady = false;
        while (ogg_sync_pageout(&sync, &page) > 0) {
            if (!streamReady) {
                ogg_stream_init(&stream, ogg_page_serialno(&page));
                streamReady = true;
            }
            ogg_stream_pagein(&stream, &page);
            while (ogg_stream_packetout(&stream, &packet) > 0) {
                if (headers < 3) {
                    theora_decode_header(&info, &comment, &packet);
                    if (++headers == 3) {
                        theora_decode_init(&decoder, &info);
                        out.resize(size_t(info.frame_width) * info.frame_height * 4);
                    }
                    continue;
                }
                theora_decode_packetin(&decoder, &packet);
                yuv_buffer yuv;
                theora_decode_YUVout(&decoder, &yuv);
                ReferenceConvert(yuv, int(info.frame_width), int(info.frame_height), out.data());
                frames++;
            }
        }
        benchmark::DoNotOptimize(out.data());
        if (headers == 3) theora_clear(&decoder);
        theora_comment_clear(&comment);
        theora_info_clear(&info);
        if (streamReady) ogg_stream_clear(&stream);
        ogg_sync_clear(&sync);
    }
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VideoDecodeAndConvert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareTheoraAndReferenceConversion)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------
// Text

RefPtr<CoreGraphics::Texture> PlainTexture(int side) {
    RefPtr<CoreGraphics::Texture> texture = CoreGraphics::Texture::Create();
    texture->SetupFromPixels(side, side, std::vector<uint8_t>(size_t(side) * size_t(side) * 4, 255));
    return texture;
}

RefPtr<Font> BenchFont() {
    static RefPtr<Font> font;
    if (font) return font;
    font = Font::Create();
    font->SetFilePath("bench.fnt");
    font->ParseLine("Bitmap=bench.dds", 1);
    for (int c = 32; c < 127; c++) {
        if (c == '"') continue;
        String line;
        line.Format("Char=\"%c\";%d,%d,9,18,1,1", char(c), (c % 16) * 12, (c / 16) * 20);
        font->ParseLine(line, 2);
    }
    font->CreatePageTexture();
    font->GetPageTexture()->SetResource(PlainTexture(256).Get());
    return font;
}

const String& BenchText() {
    static String text;
    if (text.IsEmpty())
        for (int i = 0; i < 50; i++) text.Append("The lantern glows by the pond. ");  // 50 x 31 characters
    return text;
}

void BM_TextLayoutAndVertices(benchmark::State& state) {
    // The font's one pass from text to vertices, as the font server draws a text that
    // changes at every draw.
    RefPtr<Font> font = BenchFont();
    const String& text = BenchText();  // 1,550 characters, in 2,000 per frame below
    std::vector<UIVertex> vertices(UIVertexCapacity);
    Array<UIRenderBatch> batches;
    UIVertexStream stream;
    const String part = text.ExtractRange(0, 450);
    for (auto _ : state) {
        batches.Clear();
        stream.Begin(vertices.data(), UIVertexCapacity, &batches, nullptr, nullptr);
        for (const String* t : {&text, &part}) {
            float4 position(20, 20, 0.5f, 1);
            font->WriteText(stream, position, float2(980, 700), float4(1, 1, 1, 1), *t, 0, 0, matrix44());
        }
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}

void BM_BareGlyphVertexLoop(benchmark::State& state) {
    // The same vertices from a plain glyph table, as a hand-written layout would make
    // them: the same two texts in the same box, wrapped before a word that would pass the
    // box's right edge (the width of a word summed from its glyphs' steps; the blank
    // before it becomes the line break), pens snapped to whole pixels, six vertices per
    // character (other blanks included, as the font has a glyph for them). Only the
    // font's work for other alignments, rotation, UTF-8 and missing glyphs is left out.
    struct Glyph { float u0, v0, u1, v1, w, h, offset, step; };
    Glyph glyphs[256] = {};
    for (int c = 32; c < 127; c++)
        glyphs[c] = {float((c % 16) * 12) / 256, float((c / 16) * 20) / 256, float((c % 16) * 12 + 9) / 256,
                     float((c / 16) * 20 + 18) / 256, 9, 18, 1, 10};
    const String& text = BenchText();
    const String part = text.ExtractRange(0, 450);
    std::vector<UIVertex> vertices(UIVertexCapacity);
    auto clipX = [](float px) { return 2.0f * px / 1024.0f - 1.0f - 1.0f / 1024.0f; };
    auto clipY = [](float py) { return -(2.0f * py / 768.0f - 1.0f) + 1.0f / 768.0f; };
    auto writeTexts = [&glyphs, &text, &part, clipX, clipY](UIVertex* v) {
        // Its own locals, which the compiler keeps in registers between the stores.
        const float4 colour(1, 1, 1, 1);
        const float left = 20, top = 20, boxWidth = 980, lineStep = 18;
        for (const String* t : {&text, &part}) {
            const unsigned char* p = reinterpret_cast<const unsigned char*>(t->AsCharPtr());
            const unsigned char* end = p + t->Length();
            const unsigned char* const begin = p;
            float x = left, y = top, lineWidth = 0;
            while (true) {
                const unsigned char* wordEnd = p;
                float wordWidth = 0;
                for (; wordEnd < end && *wordEnd != ' '; wordEnd++)
                    wordWidth += glyphs[*wordEnd].offset + glyphs[*wordEnd].step;
                // The blank before a word is drawn when the word stays on its line, and
                // is the line break before a word that wraps.
                const unsigned char* from = p;
                if (lineWidth > 0 && lineWidth + wordWidth > boxWidth) {
                    x = left;
                    y += lineStep;
                    lineWidth = 0;
                } else if (p > begin) {
                    from = p - 1;
                }
                for (const unsigned char* q = from; q < wordEnd; q++) {
                    const Glyph& g = glyphs[*q];
                    x += g.offset;
                    const float x0 = clipX(float(int(x))), x1 = clipX(float(int(x + g.w)));
                    const float y0 = clipY(float(int(y))), y1 = clipY(float(int(y + g.h)));
                    v[0].Set(x0, y0, 0.5f, colour, g.u0, g.v0);
                    v[1].Set(x1, y0, 0.5f, colour, g.u1, g.v0);
                    v[2].Set(x0, y1, 0.5f, colour, g.u0, g.v1);
                    v[3].Set(x1, y0, 0.5f, colour, g.u1, g.v0);
                    v[4].Set(x1, y1, 0.5f, colour, g.u1, g.v1);
                    v[5].Set(x0, y1, 0.5f, colour, g.u0, g.v1);
                    v += 6;
                    x += g.step;
                }
                if (wordEnd >= end) break;
                lineWidth += wordWidth + glyphs[' '].offset + glyphs[' '].step;
                p = wordEnd + 1;
            }
        }
        return v;
    };
    // Fair only while it writes the font's vertices, byte for byte.
    {
        std::vector<UIVertex> expected(UIVertexCapacity);
        Array<UIRenderBatch> batches;
        UIVertexStream stream;
        stream.Begin(expected.data(), UIVertexCapacity, &batches, nullptr, nullptr);
        for (const String* t : {&text, &part}) {
            float4 position(20, 20, 0.5f, 1);
            BenchFont()->WriteText(stream, position, float2(980, 700), float4(1, 1, 1, 1), *t, 0, 0, matrix44());
        }
        const UIVertex* end = writeTexts(vertices.data());
        if (end - vertices.data() != stream.GetVertexCount() ||
            std::memcmp(vertices.data(), expected.data(), sizeof(UIVertex) * size_t(end - vertices.data())) != 0)
            state.SkipWithError("the bare loop does not write the font's vertices");
    }
    for (auto _ : state) {
        writeTexts(vertices.data());
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
void BM_TextCachedFrame(benchmark::State& state) {
    // What a frame costs while the texts stay the same: the font server keeps each
    // element's layout and only writes its vertices.
    RefPtr<QuarvelText::FontServer> server = QuarvelText::FontServer::HasInstance()
                                                 ? QuarvelText::FontServer::Instance()
                                                 : QuarvelText::FontServer::Create();
    const String& text = BenchText();
    const CoreUI::UIRenderData records[2] = {
        CoreUI::UIRenderData::TextBox(1, 1, point(20, 20, 0), point(980, 700, 0), 1, "bench", float4(1, 1, 1, 1),
                                      text, 0, 0),
        CoreUI::UIRenderData::TextBox(2, 1, point(20, 600, 0), point(980, 700, 0), 1, "bench",
                                      float4(1, 1, 1, 1), text.ExtractRange(0, 450), 0, 0)};
    // The same font as a file the server loads.
    {
        std::ofstream out(Env().temp / "export_win32/fonts/bench.fnt");
        out << "Bitmap=bench.dds\n";
        for (int c = 32; c < 127; c++)
            if (c != '"') out << "Char=\"" << char(c) << "\";" << (c % 16) * 12 << "," << (c / 16) * 20 << ",9,18,1,1\n";
    }
    IO::AssignRegistry::Instance()->SetAssign(IO::Assign("root", ("file:///" + Env().temp.string()).c_str()));
    server->LoadFont("bench")->GetPageTexture()->SetResource(PlainTexture(256).Get());
    std::vector<UIVertex> vertices(UIVertexCapacity);
    Array<UIRenderBatch> batches;
    UIVertexStream stream;
    for (auto _ : state) {
        batches.Clear();
        stream.Begin(vertices.data(), UIVertexCapacity, &batches, nullptr, nullptr);
        for (const auto& record : records) server->DrawTextElement(stream, record, 2.0f, matrix44());
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_TextLayoutAndVertices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextCachedFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareGlyphVertexLoop)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------------------
// Particles

constexpr int kParticles = 10000;

RefPtr<MagicParticle> TenThousandParticles() {
    Platform::Particles::ParticleTypeDesc type;
    type.rate = 100000;
    type.maxParticles = kParticles;
    type.lifeMin = type.lifeMax = 1e9f;
    type.speedMin = 5;
    type.speedMax = 30;
    type.spread = 360;
    type.gravityY = 2;
    type.sizeStart = 4;
    type.sizeEnd = 8;
    type.colourStart = 0xFFFFFFFF;
    type.colourEnd = 0x00FFFFFF;
    type.areaWidth = 800;
    type.areaHeight = 600;
    Platform::Particles::EffectEntryDesc entry;
    entry.name = "bench";
    entry.duration = 1e9f;
    entry.types.push_back(type);
    const std::vector<uint8_t> image = Platform::Particles::WriteEffectImage({entry});
    // The effect file: header, one type of one frame, its texture, the image.
    std::string file("LTPM\x01\0\0\0TCTM\x01\0\0\0\x01\0\0\0RTTP\0\0\0\0\0\0\0\0\x01\0m", 35);
    file += "RBTP";
    const uint32_t size = uint32_t(image.size());
    file.append(reinterpret_cast<const char*>(&size), 4);
    file.append(reinterpret_cast<const char*>(image.data()), image.size());
    RefPtr<IO::MemoryStream> stream = IO::MemoryStream::Create();
    stream->SetAccessMode(IO::Stream::WriteAccess);
    stream->Open();
    stream->Write(file.data(), IO::Stream::Size(file.size()));
    stream->Close();
    RefPtr<MagicParticle> particle = MagicParticle::Create();
    RefPtr<Magic::MagicParticleLoader> loader = Magic::MagicParticleLoader::Create();
    particle->SetLoader(loader.Get());
    loader->ReadMptFile(stream.Get());
    particle->SetLoader(nullptr);
    particle->GetTextures()[0][0]->SetResource(PlainTexture(16).Get());
    particle->SetRelativePosition(0.5f, 0.5f);
    particle->Update(0.2);  // fills up to the maximum
    return particle;
}

void BM_ParticlesUpdateAndVertices(benchmark::State& state) {
    RefPtr<MagicParticle> particle = TenThousandParticles();
    std::vector<UIVertex> vertices(kParticles * 6);
    Array<UIRenderBatch> batches;
    UIVertexStream stream;
    int64_t written = 0;
    for (auto _ : state) {
        particle->Update(1.0 / 60.0);
        batches.Clear();
        stream.Begin(vertices.data(), kParticles * 6, &batches, nullptr, nullptr);
        written += particle->Render(stream, 0.5f, matrix44());
        benchmark::DoNotOptimize(vertices.data());
    }
    state.counters["particles"] = double(written) / 6.0 / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * kParticles);
}

void BM_PlainParticleArrays(benchmark::State& state) {
    // The same work as plain arrays in one loop: the life test (dead ones dropped in
    // place), motion with gravity on both axes, size and colour over the life (the colour
    // made as the particle's ARGB word, each channel rounded, as the particle record holds
    // it, then read back as four floats), a square per particle (the effect does not spin)
    // through the letterbox mapping into six vertices.
    std::vector<float> x(kParticles), y(kParticles), vx(kParticles), vy(kParticles), age(kParticles),
        life(kParticles, 1e9f);
    std::mt19937 random(1);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (size_t i = 0; i < size_t(kParticles); i++) {
        x[i] = 112 + 800 * unit(random);
        y[i] = 84 + 600 * unit(random);
        const float speed = 5 + 25 * unit(random), direction = 6.2831853f * unit(random);
        vx[i] = std::cos(direction) * speed;
        vy[i] = std::sin(direction) * speed;
        age[i] = 200 * unit(random);
    }
    const float gravityX = 0, gravityY = 2, sizeStart = 4, sizeChange = 4;
    const float colourFrom[4] = {255, 255, 255, 255}, colourChange[4] = {0, 0, 0, -255};  // b, g, r, a
    const UIPixelMapper mapper(matrix44(), -1.0f);
    const float depth = 0.5f, milliseconds = 1000.0f / 60.0f, seconds = milliseconds / 1000.0f;
    constexpr float toUnit = 1.0f / 255.0f;
    std::vector<UIVertex> vertices(kParticles * 6);
    for (auto _ : state) {
        UIVertex* v = vertices.data();
        size_t kept = 0;
        for (size_t i = 0; i < x.size(); i++) {
            const float lived = age[i] + milliseconds;
            if (lived >= life[i]) continue;
            const float vxi = vx[i] + gravityX * seconds, vyi = vy[i] + gravityY * seconds;
            const float xi = x[i] + vxi * seconds, yi = y[i] + vyi * seconds;
            x[kept] = xi;
            y[kept] = yi;
            vx[kept] = vxi;
            vy[kept] = vyi;
            age[kept] = lived;
            life[kept] = life[i];
            kept++;
            const float part = lived / life[i], t = part < 1.0f ? part : 1.0f;
            const float half = (sizeStart + sizeChange * t) * 0.5f;
            const uint32_t argb = uint32_t(int(colourFrom[0] + colourChange[0] * t + 0.5f)) |
                                  uint32_t(int(colourFrom[1] + colourChange[1] * t + 0.5f)) << 8 |
                                  uint32_t(int(colourFrom[2] + colourChange[2] * t + 0.5f)) << 16 |
                                  uint32_t(int(colourFrom[3] + colourChange[3] * t + 0.5f)) << 24;
            const float4 colour(float((argb >> 16) & 0xFF) * toUnit, float((argb >> 8) & 0xFF) * toUnit,
                                float(argb & 0xFF) * toUnit, float(argb >> 24) * toUnit);
            const float cx[4] = {xi + half, xi - half, xi - half, xi + half};
            const float cy[4] = {yi - half, yi - half, yi + half, yi + half};
            float px[4], py[4];
            for (int k = 0; k < 4; k++) {
                px[k] = mapper.X(cx[k], cy[k]);
                py[k] = mapper.Y(cx[k], cy[k]);
            }
            v[0].Set(px[1], py[1], depth, colour, 0, 0);
            v[1].Set(px[2], py[2], depth, colour, 0, 1);
            v[2].Set(px[0], py[0], depth, colour, 1, 0);
            v[3].Set(px[2], py[2], depth, colour, 0, 1);
            v[4].Set(px[3], py[3], depth, colour, 1, 1);
            v[5].Set(px[0], py[0], depth, colour, 1, 0);
            v += 6;
        }
        for (auto* field : {&x, &y, &vx, &vy, &age, &life}) field->resize(kept);
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_ParticlesUpdateAndVertices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainParticleArrays)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------------------
// A busy frame

constexpr int kQuads = 300;
constexpr int kTextures = 10;
constexpr int kSide = 64;

struct QuadPlace {
    int x, y, texture;
};
std::vector<QuadPlace> Places() {
    std::vector<QuadPlace> places;
    for (int i = 0; i < kQuads; i++)
        places.push_back({(i * 37) % (1024 - kSide), (i * 53) % (768 - kSide), i / (kQuads / kTextures)});
    return places;
}

std::vector<uint8_t> DiscPixels(int seed) {
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
    for (int y = 0; y < kSide; y++)
        for (int x = 0; x < kSide; x++) {
            uint8_t* p = &pixels[(size_t(y) * kSide + size_t(x)) * 4];
            const int dx = x - kSide / 2, dy = y - kSide / 2;
            p[0] = uint8_t(seed * 25);
            p[1] = uint8_t(255 - seed * 20);
            p[2] = uint8_t(x * 4);
            p[3] = dx * dx + dy * dy < (kSide / 2) * (kSide / 2) ? 255 : 0;
        }
    return pixels;
}

struct BusyScene {
    RefPtr<Graphics::GraphicsInterface> graphics;
    RefPtr<Graphics::Display> display;
    CoreUI::CoreUIRenderer* renderer = nullptr;
    bool ok = false;

    BusyScene() {
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        const std::filesystem::path home = BuildDir() / "home";
        if (!std::filesystem::exists(home / "export_win32/system/shaders/shaders.dic")) return;
        Env();
        IO::AssignRegistry::Instance()->SetAssign(IO::Assign("root", ("file:///" + home.string()).c_str()));
        RegisterUIRenderExtension();
        graphics = Graphics::GraphicsInterface::Create();
        graphics->Open();
        display = Graphics::Display::Create();
        display->SetFullscreen(false);
        display->Open();
        if (CoreGraphics::RenderDevice::Instance()->GetGpuDevice()->GetRendererName() == "null") return;
        renderer = CoreUI::CoreUIRenderer::Instance();
        RefPtr<CoreUI::RenderUIElements> msg = CoreUI::RenderUIElements::Create();
        const float2 uv[4] = {float2(0, 0), float2(1, 0), float2(1, 1), float2(0, 1)};
        int id = 1;
        auto add = [&](float x, float y, float w, float h, const char* texture, int kind) {
            const float l = x / 512 - 1, r = (x + w) / 512 - 1, t = 1 - y / 384, b = 1 - (y + h) / 384;
            const point corners[4] = {point(l, t, 0), point(r, t, 0), point(r, b, 0), point(l, b, 0)};
            msg->records.Append(CoreUI::UIRenderData::Quad(id, float4(1, 1, 1, 1), id, uv, corners, 1, texture, kind));
            id++;
        };
        add(0, 0, 1024, 768, "bench/background", CoreUI::UIRenderData::SceneQuad);
        for (const QuadPlace& q : Places()) {
            const String name = "bench/t" + String::FromInt(q.texture);
            add(float(q.x), float(q.y), kSide, kSide, name.AsCharPtr(), CoreUI::UIRenderData::ElementQuad);
        }
        graphics->Send(msg.Get());
        const auto& textures = renderer->GetTextures();
        for (int32_t i = 0; i < textures.Size(); i++) {
            const String key = textures.KeyAtIndex(i).Value();
            RefPtr<CoreGraphics::Texture> texture = CoreGraphics::Texture::Create();
            if (key == "bench/background")
                texture->SetupFromPixels(1024, 1024, std::vector<uint8_t>(1024 * 1024 * 4, 120));
            else if (key.Length() > 7)
                texture->SetupFromPixels(kSide, kSide, DiscPixels(key.ExtractToEnd(7).AsInt()));
            else
                continue;
            textures.ValueAtIndex(i).texture->SetResource(texture.Get());
        }
        // The splash ends once its picture (loaded through the IO thread) has been drawn and
        // its time has passed.
        Resources::ResourceManager::Instance()->FinishPendingLoads();
        CoreGraphics::RenderDevice* device = CoreGraphics::RenderDevice::Instance();
        for (double t : {100.0, 200.0, 300.0}) {
            renderer->Update(0, t);
            device->BeginFrame();
            renderer->Render();
            device->EndFrame();
        }
        ok = !renderer->GetStartup()->IsActive();
    }
    ~BusyScene() {
        if (graphics) graphics->Close();
    }
};

BusyScene& Busy() {
    static BusyScene* scene = new BusyScene;  // never destroyed, as the environment
    return *scene;
}

// The game's window, shown while its own side runs: the side that runs presents to the only
// window on the screen (an X server skips drawing to a hidden or covered window).
SDL_Window* GameWindow() { return static_cast<SDL_Window*>(Platform::GetWindowSystem()->GetNativeWindow()); }

void BM_UIRendererBusyFrame(benchmark::State& state) {
    BusyScene& scene = Busy();
    if (!scene.ok) {
        state.SkipWithError("no OpenGL device or no demo content");
        return;
    }
    SDL_ShowWindow(GameWindow());
    Platform::GetWindowSystem()->CreateGpuContext(false);  // ours again after SDL's renderer
    CoreGraphics::RenderDevice* device = CoreGraphics::RenderDevice::Instance();
    double time = 300.0;
    for (auto _ : state) {
        device->BeginFrame();
        scene.renderer->Update(0, time += 1.0 / 60.0);
        scene.renderer->Render();
        device->EndFrame();
        device->Present();  // ends with the wait for the GPU
    }
    state.SetItemsProcessed(state.iterations() * (kQuads + 1));
}

void BM_SdlRendererBusyFrame(benchmark::State& state) {
    if (!Busy().ok) {
        state.SkipWithError("no OpenGL device or no demo content");
        return;
    }
    // Like for like: a window of the game window's size, shown in its place, the 1024 x 768
    // picture scaled into it as the game letterboxes it, bilinear filtering as the game's
    // textures have, no vertical sync; no clear (the game's frame clears nothing either).
    int32_t width = 0, height = 0;
    Platform::GetWindowSystem()->GetDrawableSize(width, height);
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
        SDL_Texture* texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
        const std::vector<uint8_t> pixels = DiscPixels(t);
        SDL_UpdateTexture(texture, nullptr, pixels.data(), kSide * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        textures.push_back(texture);
    }
    SDL_Texture* background =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1024, 1024);
    const std::vector<uint8_t> grey(1024 * 1024 * 4, 120);
    SDL_UpdateTexture(background, nullptr, grey.data(), 1024 * 4);
    SDL_SetTextureBlendMode(background, SDL_BLENDMODE_BLEND);
    auto glFinish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    const std::vector<QuadPlace> places = Places();
    for (auto _ : state) {
        // The whole texture on the whole picture, as the game's background record has it.
        SDL_RenderCopy(renderer, background, nullptr, nullptr);
        for (const QuadPlace& q : places) {
            const SDL_Rect rect{q.x, q.y, kSide, kSide};
            SDL_RenderCopy(renderer, textures[size_t(q.texture)], nullptr, &rect);
        }
        SDL_RenderPresent(renderer);
        if (glFinish) glFinish();
    }
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    SDL_DestroyTexture(background);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_ShowWindow(GameWindow());
    state.SetItemsProcessed(state.iterations() * (kQuads + 1));
}
BENCHMARK(BM_UIRendererBusyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlRendererBusyFrame)->Unit(benchmark::kMillisecond);

}  // namespace
