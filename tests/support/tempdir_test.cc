// A test program leaves nothing in the temporary folder, also where a child of a test made
// a folder and ended without removing it: a forked child ended by _exit, a death test's child.
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/childprocess.h"
#include "tests/support/files.h"

namespace {

// Run only by the test below, as a program of its own in a temporary folder of its own.
TEST(TempDirChildren, DISABLED_MakeFoldersTheyCannotRemove) {
    TestSupport::TempDir kept;
    TestSupport::WriteBytes(kept.File("a/file"), "kept");
    EXPECT_EQ(TestSupport::RunInChild([] {
                  TestSupport::TempDir made;
                  TestSupport::WriteBytes(made.File("file"), "left by _exit");
                  _exit(0);
                  return 1;
              }),
              0);
    EXPECT_DEATH(
        {
            TestSupport::TempDir made;
            TestSupport::WriteBytes(made.File("file"), "left by abort");
            std::abort();
        },
        "");
}

TEST(TempDirTest, AProgramWhoseChildrenLeftFoldersLeavesNothingBehind) {
    TestSupport::TempDir temp;
    const std::string tmpdir = temp.Path().string();
    std::string output;
    const int status = TestSupport::RunWithOutput(
        [&tmpdir] {
            setenv("TMPDIR", tmpdir.c_str(), 1);
            // The program makes folders of its own, not in this program's.
            unsetenv("VANTRIS_TEST_TEMP_FOLDER");
            unsetenv("VANTRIS_TEST_MEMORY_FOLDER");
            const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
            execl(self.c_str(), self.c_str(), "--gtest_also_run_disabled_tests",
                  "--gtest_filter=TempDirChildren.DISABLED_MakeFoldersTheyCannotRemove", nullptr);
            return 98;
        },
        output);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    ASSERT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    std::string left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(temp.Path())) {
        left += entry.path().string() + "\n";
    }
    EXPECT_EQ(left, "");
}

}  // namespace
