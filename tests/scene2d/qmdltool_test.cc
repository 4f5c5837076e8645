// The model tool of the content build: a description becomes a model file that the loader
// reads back field for field; a bad description is refused and writes nothing.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "scene2d/q2dmodel.h"
#include "scene2d/q2dmodelloader.h"
#include "tests/scene2d/scenefixture.h"
#include "tests/support/consoleenvironment.h"

namespace {

// Finds the running test binary through the Linux /proc file system, then climbs two directories
// from it.
std::filesystem::path Tool() {
    // Test programs live in <build>/tests, the tool in <build>/tools/qmdl.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" / "qmdl" / "qmdl";
}

class QmdlToolTest : public SceneTest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // If the tool is not built, the test is skipped rather than failed.
        if (!std::filesystem::exists(Tool())) GTEST_SKIP() << "the qmdl tool is not built at " << Tool();
    }
    // Writes the description to <temp>/<model>.txt and makes sure the qmdl output directory
    // exists. It then runs the tool with stderr discarded and returns the exit code, or -1 if the
    // tool did not exit normally.
    int Run(const std::string& description, const std::string& model) {
        const std::string text = temp.File(model + ".txt");
        TestSupport::WriteBytes(text, description);
        std::filesystem::create_directories(temp.File("qmdl"));
        const std::string command = Tool().string() + " " + text + " " + ModelPath(model) + " 2>/dev/null";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(QmdlToolTest, DescriptionBecomesAModel) {
    // A '#' starts a comment, even after a value. "size 120 240" spans corners from (0,0) to
    // (120,240), and "uv 0.5 0 1 0.25" gives u from 0.5 to 1 and v from 0 to 0.25.
    ASSERT_EQ(Run("# a door\nsize 120 240\ntexture levels/door  # the picture\nuv 0.5 0 1 0.25\n"
                  "colour 1 0.5 0.5 0.75\nposition 7 8\n",
                  "door"),
              0);
    RefPtr<Q2D::Q2DModel> model = Q2D::Q2DModel::Create();
    model->SetResourceId("qmdl:door.qmdl");
    model->SetLoader(Q2D::Q2DModelLoader::Create());
    ASSERT_EQ(model->Load(), Q2D::Q2DModel::Loaded);
    // The loader is taken away right after loading, since model and loader refer to each other
    // until then.
    model->SetLoader(nullptr);
    EXPECT_TRUE(model->IsFinished());
    EXPECT_EQ(model->GetCorner(1), float4(120, 0, 0, 1));
    EXPECT_EQ(model->GetCorner(2), float4(120, 240, 0, 1));
    EXPECT_EQ(model->GetTextureCoord(0).x(), 0.5f);
    EXPECT_EQ(model->GetTextureCoord(2).y(), 0.25f);
    EXPECT_EQ(model->GetColour(), float4(1, 0.5f, 0.5f, 0.75f));
    EXPECT_EQ(model->GetTextureName(), String("levels/door"));
    EXPECT_EQ(model->GetPosition().y(), 8.0f);
}

// Each description is refused with exit code 1 and leaves no model file. The cases cover a missing
// size, a size with too few or too many numbers, an unknown keyword and a negative size.
TEST_F(QmdlToolTest, BadDescriptionsWriteNothing) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"nosize", "texture a\n"},
        {"shortsize", "size 10\n"},
        {"extra", "size 10 10 10\n"},
        {"unknown", "size 10 10\nshine 3\n"},
        {"negative", "size -1 10\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(c.text, c.name), 1);
        EXPECT_FALSE(std::filesystem::exists(ModelPath(c.name)));
    }
}

}  // namespace
