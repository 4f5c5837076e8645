// The start-up splash: its picture list from "startup.cfg" or a branding folder, the
// order by display time, its timing from when a picture shows, black while a picture
// loads, and its end once the renderer has records (or at once without pictures).
#include <gtest/gtest.h>

#include "io/assignregistry.h"
#include "io/ioserver.h"
#include "render/resources/sharedresourceserver.h"
#include "tests/support/consoleenvironment.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"
#include "tests/uirender/uirenderfixture.h"
#include "uirender/startup.h"

namespace {

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ioServer = IO::IoServer::Create();
        IO::AssignRegistry::Instance()->SetAssign(IO::Assign("root", ("file:///" + temp.Path().string()).c_str()));
        renderer = CoreUIRendererBase::Create();
        splash = Startup::Create();
        shared = Resources::SharedResourceServer::Create();
        shared->Open();
    }
    void TearDown() override { shared->Close(); }
    void Config(const std::string& text) { TestSupport::WriteBytes(temp.File("export/startup.cfg"), text); }
    std::vector<std::string> Ids() {
        std::vector<std::string> ids;
        for (int32_t i = 0; i < splash->GetNumImages(); i++) ids.push_back(splash->GetImageId(i).AsCharPtr());
        return ids;
    }

    // What the resource manager would hold for the picture of the id: its load in `state`.
    void SharedPicture(const char* id, Resources::Resource::State state) {
        RefPtr<Resources::Resource> resource = CoreGraphics::Texture::Create();
        resource->SetResourceId(id);
        resource->SetState(state);
        shared->RegisterSharedResource(resource);
    }
    // The picture's texture arrives.
    void Arrive(int32_t image) { splash->GetImage(image)->SetResource(UIRenderTest::LoadedTexture().Get()); }
    // One frame as the renderer runs it: the update, then the drawing.
    void Frame(double time) {
        splash->Update(time);
        if (!splash->IsActive()) return;
        stream.Begin(vertices.data(), UIVertexCapacity, &batches, nullptr, nullptr);
        splash->Draw(stream);
    }
    // The texture the last frame drew with ("" for none), checking it drew one quad.
    std::string Drawn() {
        EXPECT_EQ(batches.Size(), 1);
        if (batches.Size() != 1) return "?";
        EXPECT_EQ(batches[0].vertexCount, 6);
        return batches[0].texture ? batches[0].texture->GetResourceId().AsCharPtr() : "";
    }

    TestSupport::TempDir temp;
    RefPtr<IO::IoServer> ioServer;
    RefPtr<Resources::SharedResourceServer> shared;
    std::vector<UIVertex> vertices = std::vector<UIVertex>(UIVertexCapacity);
    Array<UIRenderBatch> batches;
    UIVertexStream stream;
    RefPtr<CoreUIRendererBase> renderer;
    RefPtr<Startup> splash;
};

TEST_F(StartupTest, TheConfigurationOrdersPicturesByTheirTime) {
    Config("a 2\r\nb 1\n\"my logo\" 4\nc 1\nthree tokens here\nalone\n\tTabbed\t1.5\n");
    testing::internal::CaptureStdout();
    splash->Load("startup.cfg");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("--------textures:branding/my logo.jpg"),
              std::string::npos);
    EXPECT_TRUE(splash->IsActive());
    EXPECT_EQ(Ids(), (std::vector<std::string>{"textures:branding/b.jpg", "textures:branding/c.jpg",
                                                "textures:branding/Tabbed.jpg", "textures:branding/a.jpg",
                                                "textures:branding/my logo.jpg"}));
    EXPECT_DOUBLE_EQ(splash->GetImageTime(2), 1.5);
}

TEST_F(StartupTest, ABrandingFolderShowsItsPicturesByNameForThreeSeconds) {
    for (const char* name : {"b.jpg", "a.png", "c.jpg", "notes.txt"})
        TestSupport::WriteBytes(temp.File(std::string("branding/") + name), "x");
    std::filesystem::create_directories(temp.File("branding/sub.jpg"));
    Config("ignored 1\n");
    splash->Load("startup.cfg");
    EXPECT_EQ(Ids(), (std::vector<std::string>{"root:branding/a.png", "root:branding/b.jpg", "root:branding/c.jpg"}));
    EXPECT_DOUBLE_EQ(splash->GetImageTime(0), 3.0);
}

TEST_F(StartupTest, PicturesAdvanceAndTheLastStaysUntilTheRendererHasRecords) {
    Config("first 1\nsecond 2\n");
    splash->Load("startup.cfg");
    Arrive(0);
    Arrive(1);
    Frame(10.0);  // drawn: on screen from the next frame on
    EXPECT_EQ(Drawn(), "textures:branding/first.jpg");
    EXPECT_FALSE(splash->IsCurrentShown());
    Frame(10.5);
    EXPECT_TRUE(splash->IsCurrentShown());
    Frame(11.5);  // not longer than its time yet
    EXPECT_EQ(splash->GetCurrent(), 0);
    Frame(11.6);
    EXPECT_EQ(splash->GetCurrent(), 1);
    EXPECT_EQ(Drawn(), "textures:branding/second.jpg");
    EXPECT_FLOAT_EQ(vertices[0].x, -1.0f - 1.0f / 1024.0f);
    EXPECT_FLOAT_EQ(vertices[4].v, 0.75f);
    EXPECT_FLOAT_EQ(vertices[0].r, 1.0f);
    Frame(12.0);
    Frame(14.1);  // past the last: it stays, nothing to draw yet
    EXPECT_EQ(splash->GetCurrent(), 1);
    EXPECT_TRUE(splash->IsActive());

    renderer->AddElement(UIRenderTest::Quad(1, 1, -1, 1, 1, -1));
    Frame(15.0);  // the test repeats only when the last time has passed again
    EXPECT_TRUE(splash->IsActive());
    Frame(16.2);
    EXPECT_FALSE(splash->IsActive());
    EXPECT_EQ(splash->GetNumImages(), 0);
}

// However long a picture takes to load, the game stays hidden behind a black screen, and the
// picture gets its whole time once it shows.
TEST_F(StartupTest, APictureStillLoadingKeepsTheScreenBlackAndItsTimeWaits) {
    Config("logo 2\n");
    SharedPicture("textures:branding/logo.jpg", Resources::Resource::Pending);
    splash->Load("startup.cfg");
    renderer->AddElement(UIRenderTest::Quad(1, 1, -1, 1, 1, -1));  // the game could draw
    Frame(10.0);
    EXPECT_EQ(Drawn(), "");
    EXPECT_FLOAT_EQ(vertices[0].r, 0.0f);
    EXPECT_FLOAT_EQ(vertices[0].a, 1.0f);
    Frame(13.0);
    EXPECT_TRUE(splash->IsActive());
    EXPECT_EQ(Drawn(), "");

    Arrive(0);
    Frame(20.0);
    EXPECT_EQ(Drawn(), "textures:branding/logo.jpg");
    Frame(20.5);  // shown since this frame
    Frame(22.4);
    EXPECT_TRUE(splash->IsActive());
    Frame(22.6);
    EXPECT_FALSE(splash->IsActive());
}

// A picture whose load failed, or that nothing loads, is passed over; with none left the
// splash ends.
TEST_F(StartupTest, PicturesThatCannotLoadArePassedOver) {
    Config("broken 1\nnowhere 1\nlogo 2\n");
    SharedPicture("textures:branding/broken.jpg", Resources::Resource::Failed);
    splash->Load("startup.cfg");
    Arrive(2);
    Frame(1.0);
    EXPECT_EQ(splash->GetCurrent(), 2);
    EXPECT_EQ(Drawn(), "textures:branding/logo.jpg");
}

TEST_F(StartupTest, WhenNoPictureCanShowTheSplashEndsAtOnce) {
    Config("broken 1\nnowhere 1\n");
    SharedPicture("textures:branding/broken.jpg", Resources::Resource::Failed);
    splash->Load("startup.cfg");
    splash->Update(1.0);
    EXPECT_FALSE(splash->IsActive());
}

TEST_F(StartupTest, WithoutPicturesTheSplashEndsAtOnce) {
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    splash->Load("startup.cfg");  // no file
    const std::string said = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Error opening 'startup.cfg'"), std::string::npos);
    EXPECT_TRUE(splash->IsActive());
    splash->Update(1.0);
    EXPECT_FALSE(splash->IsActive());
}

}  // namespace
