// The start-up splash: its picture list from "startup.cfg" or a branding folder, the
// order by display time, its timing, and its end once the renderer has records (or at
// once without pictures).
#include <gtest/gtest.h>

#include "io/assignregistry.h"
#include "io/ioserver.h"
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
    }
    void Config(const std::string& text) { TestSupport::WriteBytes(temp.File("export/startup.cfg"), text); }
    std::vector<std::string> Ids() {
        std::vector<std::string> ids;
        for (int32_t i = 0; i < splash->GetNumImages(); i++) ids.push_back(splash->GetImageId(i).AsCharPtr());
        return ids;
    }

    TestSupport::TempDir temp;
    RefPtr<IO::IoServer> ioServer;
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
    splash->Update(10.0);
    EXPECT_EQ(splash->GetCurrent(), 0);
    splash->Update(11.0);  // not longer than its time yet
    EXPECT_EQ(splash->GetCurrent(), 0);
    splash->Update(11.1);
    EXPECT_EQ(splash->GetCurrent(), 1);
    splash->Update(13.2);  // past the last: it stays, nothing to draw yet
    EXPECT_EQ(splash->GetCurrent(), 1);
    EXPECT_TRUE(splash->IsActive());

    std::vector<UIVertex> vertices(UIVertexCapacity);
    Array<UIRenderBatch> batches;
    UIVertexStream stream;
    stream.Begin(vertices.data(), UIVertexCapacity, &batches, nullptr, nullptr);
    splash->Draw(stream);
    ASSERT_EQ(batches.Size(), 1);
    EXPECT_EQ(batches[0].vertexCount, 6);
    EXPECT_EQ(batches[0].texture->GetResourceId(), "textures:branding/second.jpg");
    EXPECT_FLOAT_EQ(vertices[0].x, -1.0f - 1.0f / 1024.0f);
    EXPECT_FLOAT_EQ(vertices[4].v, 0.75f);

    renderer->AddElement(UIRenderTest::Quad(1, 1, -1, 1, 1, -1));
    splash->Update(14.0);  // the test repeats only when the last time has passed again
    EXPECT_TRUE(splash->IsActive());
    splash->Update(15.5);
    EXPECT_FALSE(splash->IsActive());
    EXPECT_EQ(splash->GetNumImages(), 0);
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
