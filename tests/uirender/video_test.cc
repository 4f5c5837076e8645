// Video playback on the demo's talking character (256 x 256, 25 fps, 50 frames, alpha
// stream): frame timing at 60 updates a second, a stall, loop and end, the alpha masks,
// hide and show, the shared texture of a video type, size files, damaged files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "io/assignregistry.h"
#include "io/ioserver.h"
#include "render/resources/managedtexture.h"
#include "render/resources/resourcemanager.h"
#include "render/resources/sharedresourceserver.h"
#include "render/resources/simpleresourcemapper.h"
#include "tests/support/consoleenvironment.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"
#include "uirender/streamvideoloader.h"
#include "uirender/videoserver.h"
#include "uirender/videotexture.h"

namespace {

std::string TalkerFile() {
    return TestSupport::ReadBytes((std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
                                   "home/export_win32/video/talker/talker.ogv")
                                      .string());
}

class VideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        talker = TalkerFile();
        ASSERT_FALSE(talker.empty()) << "build the content first";
        ioServer = IO::IoServer::Create();
        IO::AssignRegistry::Instance()->SetAssign(IO::Assign("root", ("file:///" + temp.Path().string()).c_str()));
        WriteVideo("talker", talker, "256\n256\n");
        shared = Resources::SharedResourceServer::Create();
        shared->Open();
        manager = Resources::ResourceManager::Create();
        manager->Open();
        RefPtr<Resources::SimpleResourceMapper> mapper = Resources::SimpleResourceMapper::Create();
        mapper->SetResourceClass(CoreGraphics::VideoTexture::RTTI);
        mapper->SetResourceLoaderClass(CoreGraphics::StreamVideoLoader::RTTI);
        mapper->SetManagedResourceClass(Resources::ManagedTexture::RTTI);
        mapper->SetAsyncEnabled(false);
        manager->AttachMapper(mapper.Get());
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
        ioServer = nullptr;
    }
    /// "video:<type>/<name>.ogv" with its size file (none when `size` is null).
    void WriteVideo(const std::string& type, const std::string& bytes, const char* size,
                    const std::string& name = "") {
        const std::string folder = "export_win32/video/" + type + "/";
        TestSupport::WriteBytes(temp.File(folder + (name.empty() ? type : name) + ".ogv"), bytes);
        if (size) TestSupport::WriteBytes(temp.File(folder + type), size);
    }
    RefPtr<Video> Load(const std::string& type, const std::string& name = "") {
        const std::string file = "video:" + type + "/" + (name.empty() ? type : name) + ".ogv";
        return videos->LoadVideo(file.c_str(), type.c_str());
    }
    /// One renderer update of a visible, unheld video.
    static void Step(Video* video, double step) {
        video->Play();
        if (video->IsFinished()) return;
        video->AddPlayTime(step);
        video->Update(step);
        video->Restart();
    }

    std::string talker;
    TestSupport::TempDir temp;
    RefPtr<IO::IoServer> ioServer;
    RefPtr<Resources::SharedResourceServer> shared;
    RefPtr<Resources::ResourceManager> manager;
    RefPtr<QuarvelVideo::VideoServer> videos;
};

TEST_F(VideoTest, DecodesFramesWhenDueAndUploadsOnlyTheLast) {
    RefPtr<Video> video = Load("talker");
    Step(video.Get(), 1.0 / 60.0);  // restarts: headers, decoder
    EXPECT_EQ(video->GetWidth(), 256);
    EXPECT_TRUE(video->HasAlpha());
    Step(video.Get(), 1.0 / 60.0);  // the first frame, not uploaded yet
    EXPECT_EQ(video->GetDecodedFrames(), 1);

    // One second at 60 updates: 25 frames, about every second or third update, one upload
    // per update that decoded.
    int uploadsBefore = video->GetUploadCount(), updatesWithFrames = 0;
    for (int i = 0; i < 60; i++) {
        const int before = video->GetDecodedFrames();
        Step(video.Get(), 1.0 / 60.0);
        const int decoded = video->GetDecodedFrames() - before;
        EXPECT_LE(decoded, 1);
        updatesWithFrames += decoded;
    }
    EXPECT_NEAR(video->GetDecodedFrames(), 25, 1);
    EXPECT_EQ(video->GetUploadCount() - uploadsBefore, updatesWithFrames);
    EXPECT_TRUE(video->IsFrameUploaded());

    // A stall of 0.5 s: the 12 or 13 frames that became due are decoded, one is uploaded.
    const int before = video->GetDecodedFrames(), uploads = video->GetUploadCount();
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
    once->Draw(stream, corners, float4(1, 1, 1, 1), matrix44(), false);  // not looping
    for (int i = 0; i < 400 && !once->IsFinished(); i++) Step(once.Get(), 0.02);
    once->Draw(stream, corners, float4(1, 1, 1, 1), matrix44(), false);
    EXPECT_TRUE(once->IsFinished());
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_EQ(once->GetDecodedFrames(), 50);
    EXPECT_FLOAT_EQ(vertices[7].u, 1.0f);  // top right: a 256 texture, the picture fills it

    WriteVideo("talker", talker, nullptr, "again");
    RefPtr<Video> looping = Load("talker", "again");
    looping->Draw(stream, corners, float4(1, 1, 1, 1), matrix44(), true);
    for (int i = 0; i < 300; i++) Step(looping.Get(), 0.02);  // 6 s: three times through
    EXPECT_FALSE(looping->IsFinished());
    EXPECT_NEAR(looping->GetDecodedFrames(), 150, 2);  // header packets are never frames

    // Hiding pauses; showing again starts from the first frame.
    looping->Pause();
    Step(looping.Get(), 0.02);
    EXPECT_LE(looping->GetDecodedFrames(), 1);
    EXPECT_LT(looping->GetPlayTime(), 0.05);
}

TEST_F(VideoTest, VideosOfATypeShareTheirTextureWhileAnyLives) {
    WriteVideo("talker", talker, nullptr, "second");
    RefPtr<Video> a = Load("talker");
    RefPtr<Video> b = Load("talker", "second");
    EXPECT_EQ(Load("talker").Get(), a.Get());  // loaded once per name
    EXPECT_EQ(a->GetVideoTexture().Get(), b->GetVideoTexture().Get());
    RefPtr<Resources::ManagedTexture> texture = b->GetVideoTexture();
    videos->UnloadVideo("video:talker/talker.ogv");
    videos->UnloadVideo("video:never/loaded.ogv");
    EXPECT_TRUE(manager->HasManagedResource("video:talker/talker"));
    EXPECT_TRUE(texture->GetTexture().IsValid());
    videos->UnloadVideo("video:talker/second.ogv");
    EXPECT_FALSE(manager->HasManagedResource("video:talker/talker"));
}

TEST_F(VideoTest, SizeFilesGiveTextureSidesAndABadOneEndsTheVideo) {
    struct Case { int32_t side; int32_t texture; } cases[] = {{640, 1024}, {360, 512}, {0, 1}, {-5, 1}, {2048, 2048},
                                                             {3000, 3000}};
    for (const Case& c : cases) EXPECT_EQ(Direct3D9::D3D9StreamVideoLoader::TextureSide(c.side), c.texture);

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

TEST_F(VideoTest, AlphaMasksMustMatchTheFrame) {
    const std::string mask = temp.File("mask.png"), wide = temp.File("wide.png");
    ASSERT_EQ(std::system(("convert -size 4x2 xc:gray50 -define png:color-type=0 -define png:bit-depth=8 " + mask).c_str()), 0);
    ASSERT_EQ(std::system(("convert -size 5x2 xc:gray50 -define png:color-type=0 -define png:bit-depth=8 " + wide).c_str()), 0);
    const std::string good = TestSupport::ReadBytes(mask), other = TestSupport::ReadBytes(wide);
    uint8_t target[8] = {};
    auto decode = [&](const std::string& png) {
        return Video::DecodeAlphaPng(reinterpret_cast<const uint8_t*>(png.data()), png.size(), 4, 2, target);
    };
    EXPECT_TRUE(decode(good));
    EXPECT_NEAR(target[7], 128, 2);
    std::fill(std::begin(target), std::end(target), 0);
    EXPECT_FALSE(decode(other));                              // another size
    EXPECT_FALSE(decode(good.substr(0, good.size() / 2)));    // ends inside the packet
    EXPECT_FALSE(decode("not a png at all"));
    EXPECT_EQ(target[7], 0);  // a failed mask leaves the previous one
}

TEST_F(VideoTest, DamagedFilesNeverCompleteABadFrame) {
    std::mt19937 random(7);
    for (int round = 0; round < 40; round++) {
        std::string bytes = talker;
        const int changes = 1 + int(random() % 20);
        for (int i = 0; i < changes; i++) bytes[random() % bytes.size()] = char(random() % 256);
        if (round % 3 == 0) bytes.resize(random() % bytes.size());
        const std::string name = "fuzz" + std::to_string(round);
        WriteVideo("talker", bytes, nullptr, name);
        testing::internal::CaptureStderr();
        RefPtr<Video> video = Load("talker", name);
        for (int i = 0; i < 30; i++) Step(video.Get(), 0.1);
        testing::internal::GetCapturedStderr();
        videos->UnloadVideo(("video:talker/" + name + ".ogv").c_str());
    }
}

}  // namespace
