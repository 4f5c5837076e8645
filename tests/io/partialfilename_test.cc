// The game's temporary names: made beside the file they replace, and read back only in
// exactly the form they are made in.

#include "io/partialfilename.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace {

TEST(PartialFileNameTest, AMadePathLiesBesideTheFileAndReadsBack) {
    // Both calls name the same file and run in the same process, yet the names differ, so the name
    // carries more than the target and the process id.
    const String first = IO::PartialPathFor("/home/p/world.db4");
    const String second = IO::PartialPathFor("/home/p/world.db4");
    EXPECT_NE(first, second);
    for (const String& made : {first, second}) {
        const std::string path(made.AsCharPtr());
        // A made path is the target's directory, a dot, the target's file name and a further
        // dot-separated suffix.
        ASSERT_EQ(path.rfind("/home/p/.world.db4.", 0), 0u) << path;
        IO::PartialFileOrigin origin;
        // substr(8) drops "/home/p/", because the parser takes a bare file name without its
        // directory.
        ASSERT_TRUE(IO::ParsePartialFileName(path.substr(8), origin)) << path;
        EXPECT_EQ(origin.target, "world.db4");
        EXPECT_EQ(origin.pid, long(getpid()));
    }
    // A path with a scheme prefix is handled the same way: the dotted name goes after the last
    // slash.
    EXPECT_EQ(std::string(IO::PartialPathFor("user:p/a.xml").AsCharPtr()).rfind("user:p/.a.xml.", 0), 0u);
}

TEST(PartialFileNameTest, OnlyTheExactFormIsRead) {
    IO::PartialFileOrigin origin;
    // This is the smallest accepted form: a one-character target, process id 1 and counter 0.
    EXPECT_TRUE(IO::ParsePartialFileName(".a.vantris-partial-1-0", origin));
    EXPECT_EQ(origin.target, "a");
    EXPECT_EQ(origin.pid, 1);
    // These are rejected: no leading dot, an empty target, leading zeros or a plus in either
    // number, process id 0, a missing or extra number, trailing text, and eleven-digit numbers.
    const char* others[] = {"",
                            "world.db4.2024-05.copy",
                            "world.db4.vantris-partial-12-3",
                            ".vantris-partial-12-3",
                            ".world.db4.vantris-partial-012-3",
                            ".world.db4.vantris-partial-12-03",
                            ".world.db4.vantris-partial-0-3",
                            ".world.db4.vantris-partial-+12-3",
                            ".world.db4.vantris-partial-12",
                            ".world.db4.vantris-partial-12-",
                            ".world.db4.vantris-partial-12-3-4",
                            ".world.db4.vantris-partial-12-3.bak",
                            ".world.db4.vantris-partial-99999999999-3",
                            ".world.db4.vantris-partial-12-99999999999"};
    for (const char* name : others) EXPECT_FALSE(IO::ParsePartialFileName(name, origin)) << name;
}

}  // namespace
