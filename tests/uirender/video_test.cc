// Video playback on the demo's talking character (256 x 256, 25 fps, 50 frames, alpha
// stream) and on small videos made by ffmpeg and ogvalpha: frame timing at 60 updates a
// second, a stall, loop and end, the alpha masks, hide and show, videos shared by records,
// the shared texture of a video type, size files loaded either way, damaged files, and a
// steady frame that allocates nothing.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <random>
#include <thread>

#include "coreui/render/messages/loadfinished.h"
#include "coreui/render/messages/videofinished.h"
#include "coreui/render/uirenderdata.h"
#include "io/assignregistry.h"
#include "io/iointerface.h"
#include "io/ioserver.h"
#include "render/resources/managedtexture.h"
#include "render/resources/resourcemanager.h"
#include "render/resources/sharedresourceserver.h"
#include "render/resources/simpleresourcemapper.h"
#include "tests/support/consoleenvironment.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"
#include "uirender/coreuirenderer.h"
#include "uirender/streamvideoloader.h"
#include "uirender/video/alphamaskdecoder.h"
#include "uirender/videoserver.h"
#include "uirender/videotexture.h"

#if !defined(__SANITIZE_ADDRESS__)
#include "tests/support/malloccounter.h"
#endif

namespace {

// Takes the folder two levels above the running test binary, found through the Linux
// /proc/self/exe link, as the build directory that holds both the exported content and the
// ogvalpha tool.
std::filesystem::path BuildDir() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
}

// Reads the exported 256 x 256 talker video from the build directory; SetUp treats an empty result
// as content that was never built.
std::string TalkerFile() {
    return TestSupport::ReadBytes((BuildDir() / "home/export_win32/video/talker/talker.ogv").string());
}

class VideoTest : public ::testing::Test {
protected:
    // Reads the talker bytes before any server exists, so a missing export stops the test before
    // anything is opened.
    void SetUp() override {
        talker = TalkerFile();
        ASSERT_FALSE(talker.empty()) << "build the content first";
        ioServer = IO::IoServer::Create();
        IO::AssignRegistry::Instance()->SetAssign(IO::Assign("root", ("file:///" + temp.Path().string()).c_str()));
        // Only the asynchronous fixture opens the IO interface. asyncTextures is set by
        // AsyncVideoTest's constructor, which runs before SetUp.
        if (asyncTextures) {
            io = IO::IoInterface::Create();
            io->Open();
        }
        // The size file gives the texture's width and height, one per line.
        WriteVideo("talker", talker, "256\n256\n");
        shared = Resources::SharedResourceServer::Create();
        shared->Open();
        manager = Resources::ResourceManager::Create();
        manager->Open();
        // Video textures are created as VideoTexture resources, loaded by StreamVideoLoader and
        // wrapped in ManagedTexture, so every video loaded later gets its texture through this
        // mapper.
        RefPtr<Resources::SimpleResourceMapper> mapper = Resources::SimpleResourceMapper::Create();
        mapper->SetResourceClass(CoreGraphics::VideoTexture::RTTI);
        mapper->SetResourceLoaderClass(CoreGraphics::StreamVideoLoader::RTTI);
        mapper->SetManagedResourceClass(Resources::ManagedTexture::RTTI);
        // The game's mapper loads through the IO thread and names a placeholder it never loads.
        mapper->SetAsyncEnabled(asyncTextures);
        if (asyncTextures) mapper->SetPlaceholderResourceId("tex:system/placeholder.dds");
        manager->AttachMapper(mapper.Get());
        // The video server is opened last, after the manager has its mapper; TearDown closes
        // everything in the reverse order.
        videos = QuarvelVideo::VideoServer::Create();
        videos->Open();
    }
    void TearDown() override {
        videos->Close();
        videos = nullptr;
        manager->Close();
        manager = nullptr;
        shared->Close();
        shared = nullptr;
        if (io) io->Close();
        io = nullptr;
        ioServer = nullptr;
    }
    /// Encodes `frames` frames of a black width x height video (25 fps) with ffmpeg, the
    /// first four columns growing brighter from frame to frame (Theora leaves repeated
    /// frames out), and gives frame i (from 1) the alpha mask `maskSize(i)` ("WxH") of
    /// grey `MaskGrey(i)` with ogvalpha. Returns the file's bytes.
    std::string MakeVideo(int width, int height, int frames, const std::function<std::string(int)>& maskSize) {
        // Builds a single shell command joined with &&, so the first failing tool stops the chain
        // and std::system returns non-zero. The failure is an EXPECT, so the test still goes on to
        // read whatever out.ogv holds. In the geq filter N counts frames from 0: columns 0 to 3
        // get luma 16 in the first frame and 104 in the twelfth, while every other column stays at
        // 16.
        const std::string folder = temp.File("make/");
        std::filesystem::create_directories(folder);
        std::string command = "ffmpeg -nostdin -loglevel error -y -f lavfi -i \"color=c=black:s=" +
                              std::to_string(width) + "x" + std::to_string(height) +
                              ":r=25,format=yuv420p,geq=lum='if(lt(X,4),16+8*N,16)':cb=128:cr=128\" -frames:v " +
                              std::to_string(frames) +
                              " -c:v libtheora -q:v 8 -pix_fmt yuv420p " + folder + "plain.ogv";
        // Masks are named alpha_1.png upward to match ogvalpha's alpha_%d.png pattern. The png
        // defines force 8-bit greyscale, so the mask of frame 3 is one plane of grey 30.
        for (int i = 1; i <= frames; i++) {
            const int grey = MaskGrey(i);
            command += " && convert -size " + maskSize(i) + " xc:'rgb(" + std::to_string(grey) + "," +
                       std::to_string(grey) + "," + std::to_string(grey) +
                       ")' -define png:color-type=0 -define png:bit-depth=8 " + folder + "alpha_" +
                       std::to_string(i) + ".png";
        }
        // --any-mask-size lets ogvalpha accept masks whose size differs from the frame's, which
        // the scaled-mask tests depend on.
        command += " && " + (BuildDir() / "tools/ogvalpha/ogvalpha").string() + " --any-mask-size " + folder +
                   "plain.ogv " + folder + "alpha_%d.png " + folder + "out.ogv";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return TestSupport::ReadBytes(folder + "out.ogv");
    }
    // A step of 10 per frame keeps each mask grey distinct and within a byte for up to 25 frames:
    // 12 frames give 10 to 120.
    static int MaskGrey(int frame) { return 10 * frame; }
    /// Sets whether the video loops, as drawing its record does.
    static void SetLoop(Video* video, bool loop) {
        // Draw takes the loop flag, so setting it means drawing an 8 x 8 square into a throwaway
        // stream whose vertices and batches are discarded.
        const float4 corners[4] = {float4(0, 0, 0, 1), float4(0, 8, 0, 1), float4(8, 8, 0, 1), float4(8, 0, 0, 1)};
        std::vector<UIVertex> vertices(UIVertexCapacity);
        Array<UIRenderBatch> batches;
        UIVertexStream stream;
        stream.Begin(vertices.data(), UIVertexCapacity, &batches, nullptr, nullptr);
        video->Draw(stream, corners, float4(1, 1, 1, 1), matrix44(), loop);
    }
    /// The uploaded texel (blue, green, red, alpha) at x, y.
    static std::array<uint8_t, 4> Texel(Video* video, int32_t x, int32_t y) {
        // Each row is pitch bytes long and each texel 4 bytes, so the texel at x, y starts at y *
        // pitch + x * 4. Index 3 of the result is the alpha.
        RefPtr<CoreGraphics::Texture> texture = video->GetVideoTexture()->GetTexture();
        int32_t pitch = 0;
        const uint8_t* pixels = texture->Lock(pitch);
        texture->Unlock();
        const uint8_t* p = pixels + size_t(y) * size_t(pitch) + size_t(x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    static void StartCapture() {
        // Captures both streams; each call must be paired with EndCapture, which returns stdout
        // followed by stderr.
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
    }
    static std::string EndCapture() {
        return testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    }
    static int Occurrences(const std::string& said, const std::string& text) {
        int count = 0;
        // The search restarts one character after each hit, so overlapping occurrences are counted
        // too.
        for (size_t at = said.find(text); at != std::string::npos; at = said.find(text, at + 1)) count++;
        return count;
    }
    /// "video:<type>/<name>.ogv" with its size file (none when `size` is null).
    void WriteVideo(const std::string& type, const std::string& bytes, const char* size,
                    const std::string& name = "") {
        // The video goes to <type>/<name>.ogv, but the size file is named after the type alone in
        // the same folder. Every video of one type therefore shares one size file. For example,
        // WriteVideo("talker", bytes, nullptr, "again") adds talker/again.ogv and keeps talker's
        // 256 x 256 size file.
        const std::string folder = "export_win32/video/" + type + "/";
        TestSupport::WriteBytes(temp.File(folder + (name.empty() ? type : name) + ".ogv"), bytes);
        if (size) TestSupport::WriteBytes(temp.File(folder + type), size);
    }
    RefPtr<Video> Load(const std::string& type, const std::string& name = "") {
        // The file name defaults to the type, and the type is passed on separately as the video's
        // type.
        const std::string file = "video:" + type + "/" + (name.empty() ? type : name) + ".ogv";
        return videos->LoadVideo(file.c_str(), type.c_str());
    }
    /// One renderer update of a visible, unheld video.
    static void Step(Video* video, double step) {
        // A finished video is returned from before any play time is added, so its end state stays
        // as it is.
        video->Play();
        if (video->IsFinished()) return;
        video->AddPlayTime(step);
        video->Update(step);
        video->Restart();
    }

    // Selects the IO-thread loading path in SetUp.
    bool asyncTextures = false;
    std::string talker;
    TestSupport::TempDir temp;
    RefPtr<IO::IoServer> ioServer;
    RefPtr<IO::IoInterface> io;
    RefPtr<Resources::SharedResourceServer> shared;
    RefPtr<Resources::ResourceManager> manager;
    RefPtr<QuarvelVideo::VideoServer> videos;
};

TEST_F(VideoTest, DecodesFramesWhenDueAndUploadsOnlyTheLast) {
    RefPtr<Video> video = Load("talker");
    // The first step sets the video up, and only the second decodes a frame.
    Step(video.Get(), 1.0 / 60.0);  // restarts: headers, decoder
    EXPECT_EQ(video->GetWidth(), 256);
    EXPECT_TRUE(video->HasAlpha());
    Step(video.Get(), 1.0 / 60.0);  // the first frame, not uploaded yet
    EXPECT_EQ(video->GetDecodedFrames(), 1);

    // One second at 60 updates: 25 frames, about every second or third update, one upload
    // per update that decoded.
    int uploadsBefore = video->GetUploadCount(), updatesWithFrames = 0;
    // At 25 fps a frame falls due every 2.4 updates of 1/60 s, so an update decodes at most one
    // frame. Sixty updates make one second and about 25 frames.
    for (int i = 0; i < 60; i++) {
        const int before = video->GetDecodedFrames();
        Step(video.Get(), 1.0 / 60.0);
        const int decoded = video->GetDecodedFrames() - before;
        EXPECT_LE(decoded, 1);
        updatesWithFrames += decoded;
    }
    EXPECT_NEAR(video->GetDecodedFrames(), 25, 1);
    // Uploads match the updates that decoded something: one upload per such update, never one per
    // frame.
    EXPECT_EQ(video->GetUploadCount() - uploadsBefore, updatesWithFrames);
    EXPECT_TRUE(video->IsFrameUploaded());

    // A stall of 0.5 s: the 12 or 13 frames that became due are decoded, one is uploaded.
    const int before = video->GetDecodedFrames(), uploads = video->GetUploadCount();
    // A single 0.5 s step makes 0.5 x 25 = 12.5 frames due, so 12 or 13 are decoded. Only the
    // newest of them is uploaded.
    Step(video.Get(), 0.5);
    EXPECT_NEAR(video->GetDecodedFrames() - before, 12, 1);
    EXPECT_EQ(video->GetUploadCount(), uploads + 1);

    // The uploaded picture carries the mask: the surround is transparent, the figure not.
    RefPtr<CoreGraphics::Texture> texture = video->GetVideoTexture()->GetTexture();
    ASSERT_TRUE(texture.IsValid());
    EXPECT_EQ(texture->GetWidth(), 256);
    int32_t pitch = 0;
    const uint8_t* pixels = texture->Lock(pitch);
    texture->Unlock();
    // The first texel's alpha byte comes from the alpha buffer. The corner of the figure's
    // surround is mostly transparent, while the centre texel at 128, 128 (offset 128 * pitch +
    // 512) is mostly opaque.
    EXPECT_EQ(pixels[3], video->GetAlphaBuffer()[0]);
    EXPECT_LT(pixels[3], 128);
    const size_t centre = size_t(128) * size_t(pitch) + 128 * 4;
    EXPECT_GT(pixels[centre + 3], 128);
}

TEST_F(VideoTest, AVideoEndsOrLoopsAtTheEndOfItsData) {
    RefPtr<Video> once = Load("talker");
    float4 corners[4] = {float4(0, 0, 0, 1), float4(0, 256, 0, 1), float4(256, 256, 0, 1), float4(256, 0, 0, 1)};
    std::vector<UIVertex> vertices(UIVertexCapacity);
    Array<UIRenderBatch> batches;
    UIVertexStream stream;
    stream.Begin(vertices.data(), UIVertexCapacity, &batches, nullptr, nullptr);
    // The draw with loop false makes the video stop at its end. The loop allows 400 steps of 0.02
    // s (8 s), well past the 2 s that 50 frames take.
    once->Draw(stream, corners, float4(1, 1, 1, 1), matrix44(), false);  // not looping
    for (int i = 0; i < 400 && !once->IsFinished(); i++) Step(once.Get(), 0.02);
    once->Draw(stream, corners, float4(1, 1, 1, 1), matrix44(), false);
    EXPECT_TRUE(once->IsFinished());
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_EQ(once->GetDecodedFrames(), 50);
    EXPECT_FLOAT_EQ(vertices[7].u, 1.0f);  // top right: a 256 texture, the picture fills it

    // A second file name is needed for a fresh video, because loading the same name returns the
    // same video. Passing no size file keeps talker's existing one.
    WriteVideo("talker", talker, nullptr, "again");
    RefPtr<Video> looping = Load("talker", "again");
    looping->Draw(stream, corners, float4(1, 1, 1, 1), matrix44(), true);
    // 300 x 0.02 s = 6 s at 25 fps makes 150 frames, three passes through the 50-frame file.
    for (int i = 0; i < 300; i++) Step(looping.Get(), 0.02);  // 6 s: three times through
    EXPECT_FALSE(looping->IsFinished());
    EXPECT_NEAR(looping->GetDecodedFrames(), 150, 2);  // header packets are never frames

    // Hiding pauses; showing again starts from the first frame.
    looping->Pause();
    // The Step after Pause plays the video again, as the renderer does when the record is shown.
    // At most one frame and under 0.05 s of play time (one step is 0.02 s) show that playback
    // began again from the start.
    Step(looping.Get(), 0.02);
    EXPECT_LE(looping->GetDecodedFrames(), 1);
    EXPECT_LT(looping->GetPlayTime(), 0.05);
}

TEST_F(VideoTest, VideosOfATypeShareTheirTextureWhileAnyLives) {
    WriteVideo("talker", talker, nullptr, "second");
    RefPtr<Video> a = Load("talker");
    RefPtr<Video> b = Load("talker", "second");
    // The repeated Load returns the same video but counts as a second user of that name, which is
    // why talker.ogv is unloaded twice below.
    EXPECT_EQ(Load("talker").Get(), a.Get());  // loaded once per name
    EXPECT_EQ(a->GetVideoTexture().Get(), b->GetVideoTexture().Get());
    RefPtr<Resources::ManagedTexture> texture = b->GetVideoTexture();
    videos->UnloadVideo("video:talker/talker.ogv");  // loaded twice: one user stays
    videos->UnloadVideo("video:talker/talker.ogv");
    // Unloading a name that was never loaded must be harmless.
    videos->UnloadVideo("video:never/loaded.ogv");
    // The managed texture is named after the type, not the file. It stays as long as second.ogv
    // still holds it and disappears only when second.ogv is unloaded.
    EXPECT_TRUE(manager->HasManagedResource("video:talker/talker"));
    EXPECT_TRUE(texture->GetTexture().IsValid());
    videos->UnloadVideo("video:talker/second.ogv");
    EXPECT_FALSE(manager->HasManagedResource("video:talker/talker"));
}

TEST_F(VideoTest, SizeFilesGiveTextureSidesAndABadOneEndsTheVideo) {
    struct Case { int32_t side; int32_t texture; } cases[] = {{640, 1024}, {360, 512}, {0, 1}, {-5, 1}, {2048, 2048},
                                                             {3000, 3000}};
    // The cases round up to the next power of two (640 to 1024, 360 to 512). Zero or negative
    // sides give 1, 2048 stays, and 3000 is returned unchanged.
    for (const Case& c : cases) EXPECT_EQ(Direct3D9::D3D9StreamVideoLoader::TextureSide(c.side), c.texture);

    // Two bad cases run: no size file, and a size file asking for 5000 x 5000. Each must end the
    // video within five 0.04 s steps and print the resource name video:<type>/<type>.
    for (const char* size : {static_cast<const char*>(nullptr), "5000\n5000\n"}) {
        const std::string type = size ? "huge" : "nosize";
        WriteVideo(type, talker, size);
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        RefPtr<Video> video = Load(type);
        for (int i = 0; i < 5; i++) Step(video.Get(), 0.04);
        const std::string said = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_TRUE(video->IsFinished()) << type;
        EXPECT_NE(said.find("video:" + type + "/" + type), std::string::npos) << said;
    }
}

TEST_F(VideoTest, AlphaMasksDecodeExactOrScaledAndDamagedOnesLeaveTheLast) {
    const std::string mask = temp.File("mask.png"), wide = temp.File("wide.png");
    ASSERT_EQ(std::system(("convert -size 4x2 xc:gray50 -define png:color-type=0 -define png:bit-depth=8 " + mask).c_str()), 0);
    ASSERT_EQ(std::system(("convert -size 2x1 xc:black -fill white -draw \"point 1,0\" -define png:color-type=0 "
                           "-define png:bit-depth=8 " + wide).c_str()), 0);
    const std::string good = TestSupport::ReadBytes(mask), other = TestSupport::ReadBytes(wide);
    // The decoder fills a 4 x 2 target, one alpha byte per pixel, eight bytes in all.
    QuarvelVideo::AlphaMaskDecoder decoder;
    using Result = QuarvelVideo::AlphaMaskDecoder::Result;
    uint8_t target[8] = {};
    auto decode = [&](const std::string& png) {
        return decoder.Decode(reinterpret_cast<const uint8_t*>(png.data()), png.size(), 4, 2, target);
    };
    EXPECT_EQ(decode(good), Result::Exact);
    EXPECT_NEAR(target[7], 128, 2);
    // The 2 x 1 mask is black then white. Scaled to 4 x 2, each source pixel fills a 2 x 2 block,
    // giving rows 0, 0, 255, 255.
    EXPECT_EQ(decode(other), Result::Scaled);  // 2 x 1 to 4 x 2: each pixel covers 2 x 2
    const uint8_t scaled[8] = {0, 0, 255, 255, 0, 0, 255, 255};
    EXPECT_TRUE(std::equal(std::begin(target), std::end(target), scaled));
    // Half a PNG and text that is no PNG both fail. The target must still hold the scaled mask
    // from the last success.
    EXPECT_EQ(decode(good.substr(0, good.size() / 2)), Result::Failed);  // ends inside the packet
    EXPECT_EQ(decode("not a png at all"), Result::Failed);
    EXPECT_TRUE(std::equal(std::begin(target), std::end(target), scaled));  // a failed mask leaves the last one
}

TEST_F(VideoTest, MasksOfAnotherSizeAreScaledNamedOnceAndKeepInStep) {
    // One mask of another size among masks of the frame's size; the video ends.
    WriteVideo("one", MakeVideo(32, 32, 12, [](int i) { return i == 4 ? "16x8" : "32x32"; }), "32\n32\n");
    // Every mask of another size; the video loops.
    WriteVideo("all", MakeVideo(32, 32, 12, [](int) { return "8x8"; }), "32\n32\n");
    StartCapture();
    RefPtr<Video> one = Load("one");
    // The "one" video is set not to loop so it ends after its 12 frames.
    SetLoop(one.Get(), false);
    for (int i = 0; i < 100 && !one->IsFinished(); i++) {
        const int before = one->GetDecodedFrames();
        Step(one.Get(), 0.04);
        const int decoded = one->GetDecodedFrames();
        // Only steps that decoded a frame are checked. Both ends of the alpha buffer must carry
        // that frame's grey, so frame 4's 16 x 8 mask, scaled up, still gives 40 everywhere.
        if (decoded == before) continue;
        // Each frame carries its own mask, the scaled one too.
        EXPECT_EQ(one->GetAlphaBuffer().front(), MaskGrey(decoded)) << "frame " << decoded;
        EXPECT_EQ(one->GetAlphaBuffer().back(), MaskGrey(decoded)) << "frame " << decoded;
    }
    EXPECT_TRUE(one->IsFinished());
    EXPECT_EQ(one->GetDecodedFrames(), 12);
    // After the end, the last texel holds frame 12's mask grey, 120.
    EXPECT_EQ(Texel(one.Get(), 31, 31)[3], MaskGrey(12));  // the last frame is shown

    // Five seconds at 60 updates: the frames come at their rate, each update decoding at
    // most one of them; the mask warning comes once.
    RefPtr<Video> all = Load("all");
    int uploads = 0;
    for (int i = 0; i < 300; i++) {
        const int before = all->GetDecodedFrames();
        Step(all.Get(), 1.0 / 60.0);
        EXPECT_LE(all->GetDecodedFrames() - before, 1);
        // uploads is overwritten on each pass, so after the loop it holds the total upload count.
        uploads = all->GetUploadCount();
    }
    // 300 updates of 1/60 s are 5 s, which at 25 fps is about 125 frames. The "all" video runs
    // past its 12 frames without ending.
    EXPECT_NEAR(all->GetDecodedFrames(), 125, 2);
    EXPECT_GT(uploads, 120);
    // Frames repeat every 12, so the frame on show is (decoded - 1) % 12 + 1. For example, 125
    // decoded frames give frame 5 and grey 50.
    EXPECT_EQ(Texel(all.Get(), 0, 0)[3], MaskGrey((all->GetDecodedFrames() - 1) % 12 + 1));
    const std::string said = EndCapture();
    // Each file with mismatched masks is named once in the output, however many of its masks were
    // scaled.
    EXPECT_EQ(Occurrences(said, "/one/one.ogv"), 1) << said;
    EXPECT_EQ(Occurrences(said, "/all/all.ogv"), 1) << said;
}

TEST_F(VideoTest, EveryColumnShowsAndATooSmallSizeFileIsNamed) {
    // 40 pixels wide: two blocks of 16 and 8 columns more.
    const std::string bytes = MakeVideo(40, 32, 4, [](int) { return "40x32"; });
    // The same 40 x 32 video is written twice: once with a matching size file, and once with a 32
    // x 16 size file too small for it.
    WriteVideo("narrow", bytes, "40\n32\n");
    WriteVideo("small", bytes, "32\n16\n");
    StartCapture();
    RefPtr<Video> narrow = Load("narrow"), small = Load("small");
    for (int i = 0; i < 10; i++) {
        Step(narrow.Get(), 0.04);
        Step(small.Get(), 0.04);
    }
    const std::string said = EndCapture();
    ASSERT_TRUE(narrow->IsFrameUploaded());
    // Columns 4 and 31 lie in the first two 16-column blocks, and 32 and 39 in the trailing 8
    // columns. All are black in the source, so each must come out dark rather than left
    // unconverted.
    for (int32_t x : {4, 31, 32, 39}) {
        const std::array<uint8_t, 4> texel = Texel(narrow.Get(), x, 16);
        for (int c = 0; c < 3; c++) EXPECT_LT(texel[size_t(c)], 40) << "column " << x << " is black";
    }
    // The correctly sized video produces no message; the undersized one is never uploaded and is
    // named exactly once.
    EXPECT_EQ(said.find("video:narrow"), std::string::npos) << said;
    EXPECT_FALSE(small->IsFrameUploaded());
    EXPECT_EQ(Occurrences(said, "'video:small/small'"), 1) << said;
}

TEST_F(VideoTest, RecordsShowingOneVideoStepItOnceAndKeepItWhileAnyShowsIt) {
    RefPtr<CoreUI::CoreUIRenderer> renderer = CoreUI::CoreUIRenderer::Create();
    renderer->Open();
    renderer->Update(0, 0.5);
    const point corners[4] = {point(0, 0, 0), point(0, 256, 0), point(256, 256, 0), point(256, 0, 0)};
    // Both records show the same video file; the visible flag is the only difference between them.
    auto record = [&](int32_t id, bool visible) {
        return CoreUI::UIRenderData::VideoQuad(id, id, corners, 1, "video:talker/talker.ogv", "talker", visible,
                                               float4(1, 1, 1, 1), false, true);
    };
    Array<CoreUI::UIRenderData> both;
    both.Append(record(2, true));
    both.Append(record(3, false));  // a hidden record neither pauses nor doubles the video
    renderer->SetRenderElements(both);
    // The renderer's video table is keyed by record id, and both ids must map to one shared video.
    RefPtr<Video> video = renderer->GetVideos()[2];
    EXPECT_EQ(renderer->GetVideos()[3].Get(), video.Get());
    double time = 1.0;
    auto run = [&](int frames) {
        for (int i = 0; i < frames; i++) renderer->Update(0, time += 0.02);
    };
    // Each update adds 0.02 s, so 100 updates are 2 s and about 50 frames at 25 fps.
    run(100);  // two seconds
    EXPECT_NEAR(video->GetDecodedFrames(), 50, 2);
    // With both records visible, 50 more updates (1 s) still add only about 25 frames, because the
    // shared video is stepped once per update.
    renderer->UpdateElement(record(3, true));
    run(50);
    EXPECT_NEAR(video->GetDecodedFrames(), 75, 2);

    // Either record may go first: the other keeps the video playing.
    renderer->FlushElement(record(2, true), false);
    // After record 2 is flushed, record 3 alone must keep the video loaded and uploading about 25
    // frames a second. Flushing record 3 then removes the video from the server.
    const int uploads = video->GetUploadCount();
    run(50);
    EXPECT_TRUE(videos->HasVideo("video:talker/talker.ogv"));
    ASSERT_TRUE(video->GetVideoTexture().IsValid());
    EXPECT_NEAR(video->GetUploadCount() - uploads, 25, 2);
    renderer->FlushElement(record(3, true), false);
    EXPECT_FALSE(videos->HasVideo("video:talker/talker.ogv"));
    renderer->Close();
}

// The loading screen's opaque capture of the last frame over a playing video: the video
// cannot be seen, so it neither advances nor decodes; once the picture fades it goes on
// from where it stood.
TEST_F(VideoTest, AVideoUnderTheOpaqueCaptureStandsStillUntilUncovered) {
    RefPtr<CoreUI::CoreUIRenderer> renderer = CoreUI::CoreUIRenderer::Create();
    renderer->Open();
    renderer->Update(0, 0.5);
    const point corners[4] = {point(0, 0, 0), point(0, 256, 0), point(256, 256, 0), point(256, 0, 0)};
    Array<CoreUI::UIRenderData> shown;
    shown.Append(CoreUI::UIRenderData::VideoQuad(2, 2, corners, 1, "video:talker/talker.ogv", "talker", true,
                                                 float4(1, 1, 1, 1), false, true));
    renderer->SetRenderElements(shown);
    RefPtr<Video> video = renderer->GetVideos()[2];
    double time = 1.0;
    auto run = [&](int frames) {
        for (int i = 0; i < frames; i++) renderer->Update(0, time += 0.02);
    };
    // 50 updates of 0.02 s bring the video to 1 s of play and about 25 frames.
    run(50);
    const int32_t before = video->GetDecodedFrames();
    EXPECT_NEAR(before, 25, 2);

    RefPtr<CoreUI::LoadFinished> request = CoreUI::LoadFinished::Create();
    renderer->OnLoadFinished(request);
    // The captured picture is installed as the last-level texture and drawn full-screen at order
    // 100 with alpha 1, over the video at order 2.
    RefPtr<CoreGraphics::Texture> captured = CoreGraphics::Texture::Create();
    captured->CopyFromBackBuffer(1024, 768);  // no device: an empty frame without alpha
    renderer->GetLastLevelTexture()->SetResource(captured.Get());
    const float2 uv[4] = {float2(0, 0), float2(1, 0), float2(1, 1), float2(0, 1)};
    const point screen[4] = {point(-1, 1, 0), point(1, 1, 0), point(1, -1, 0), point(-1, -1, 0)};
    auto picture = [&](float alpha) {
        return CoreUI::UIRenderData::Quad(10, float4(1, 1, 1, alpha), 100, uv, screen, 7, "last_level_texture",
                                          CoreUI::UIRenderData::ElementQuad);
    };
    Array<CoreUI::UIRenderData> cover;
    cover.Append(picture(1.0f));
    renderer->SetRenderElements(cover);
    run(50);
    // While covered, the video neither decodes nor gains play time; it stays at the 1 s it had
    // reached.
    EXPECT_EQ(video->GetDecodedFrames(), before) << "covered";
    EXPECT_NEAR(video->GetPlayTime(), 1.0, 0.05);

    // At alpha 0.9 the picture no longer hides what lies below, so the video resumes and gains
    // about 25 frames in the next second.
    renderer->UpdateElement(picture(0.9f));  // the fade lets the level show through
    run(50);
    EXPECT_NEAR(video->GetDecodedFrames(), before + 25, 2);
    renderer->Close();
}

class AsyncVideoTest : public VideoTest {
public:
    // Set in the constructor because SetUp reads the flag.
    AsyncVideoTest() { asyncTextures = true; }
};

TEST_F(AsyncVideoTest, TexturesLoadedThroughTheIoThreadShowOrEndTheVideo) {
    WriteVideo("nosize", talker, nullptr);
    WriteVideo("huge", talker, "5000\n5000\n");
    RefPtr<CoreUI::CoreUIRenderer> renderer = CoreUI::CoreUIRenderer::Create();
    renderer->Open();
    renderer->Update(0, 0.5);
    double time = 1.0;
    struct Case { const char* type; bool ends; } cases[] = {{"talker", false}, {"nosize", true}, {"huge", true}};
    int32_t id = 1;
    // Each case gets a new record id (2, 3, 4), so its video and its VideoFinished query are
    // separate from the earlier cases.
    for (const Case& c : cases) {
        const std::string type = c.type;
        const point corners[4] = {point(0, 0, 0), point(0, 256, 0), point(256, 256, 0), point(256, 0, 0)};
        Array<CoreUI::UIRenderData> records;
        id++;
        records.Append(CoreUI::UIRenderData::VideoQuad(id, id, corners, 1, ("video:" + type + "/" + type + ".ogv").c_str(),
                                                       c.type, true, float4(1, 1, 1, 1), false, false));
        StartCapture();
        renderer->SetRenderElements(records);
        RefPtr<Video> video = renderer->GetVideos()[id];
        RefPtr<CoreUI::VideoFinished> query = CoreUI::VideoFinished::Create();
        query->id = id;
        renderer->OnVideoFinished(query);
        // The graphics handler completes pending loads before each frame.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Polls until either the query is answered (the video ended) or a frame is uploaded, with
        // a 30 s limit. Each pass completes pending loads with Prepare, updates the renderer and
        // sleeps 1 ms to leave the IO thread time.
        while (!query->Handled() && !video->IsFrameUploaded() && std::chrono::steady_clock::now() < deadline) {
            manager->Prepare();
            renderer->Update(0, time += 0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const std::string said = EndCapture();
        // The talker must upload without ending. The files with no size file or a 5000 x 5000 one
        // must end and be named in quotes.
        EXPECT_EQ(query->Handled(), c.ends) << c.type;
        EXPECT_EQ(video->IsFrameUploaded(), !c.ends) << c.type;
        if (c.ends) {
            EXPECT_NE(said.find("'video:" + type + "/" + type + "'"), std::string::npos) << said;
        }
    }
    renderer->Close();
}

TEST_F(VideoTest, ASteadyFrameAllocatesNothing) {
#if defined(__SANITIZE_ADDRESS__)
    // Allocation counting uses the hooks from malloccounter.h, which is included only when the
    // address sanitizer is off.
    GTEST_SKIP() << "the sanitizer's allocator is not counted";
#else
    RefPtr<Video> video = Load("talker");
    // One pass and a loop: every buffer reaches its size.
    for (int i = 0; i < 150; i++) Step(video.Get(), 1.0 / 25.0);
    const int uploads = video->GetUploadCount();
    allocations = 0;
    countAllocations = true;
    // The 100 counted steps at the frame rate must upload more than 90 frames and allocate nothing
    // at all.
    for (int i = 0; i < 100; i++) Step(video.Get(), 1.0 / 25.0);
    countAllocations = false;
    EXPECT_GT(video->GetUploadCount() - uploads, 90);
    EXPECT_EQ(allocations.load(), 0);
#endif
}

TEST_F(VideoTest, DamagedFilesNeverCompleteABadFrame) {
    // A fixed seed makes every damaged file the same from run to run.
    std::mt19937 random(7);
    for (int round = 0; round < 40; round++) {
        std::string bytes = talker;
        const int changes = 1 + int(random() % 20);
        // Each round copies the intact talker, overwrites 1 to 20 random bytes, and on every third
        // round truncates the copy at a random length.
        for (int i = 0; i < changes; i++) bytes[random() % bytes.size()] = char(random() % 256);
        if (round % 3 == 0) bytes.resize(random() % bytes.size());
        const std::string name = "fuzz" + std::to_string(round);
        // A new name per round gives each damaged file its own video rather than reusing an
        // earlier one.
        WriteVideo("talker", bytes, nullptr, name);
        testing::internal::CaptureStderr();
        RefPtr<Video> video = Load("talker", name);
        // 30 steps of 0.1 s cover 3 s, longer than the 2 s file. The test has no expectations: it
        // passes when loading, stepping and unloading each damaged file all return, with the error
        // output captured and dropped.
        for (int i = 0; i < 30; i++) Step(video.Get(), 0.1);
        testing::internal::GetCapturedStderr();
        videos->UnloadVideo(("video:talker/" + name + ".ogv").c_str());
    }
}

}  // namespace
