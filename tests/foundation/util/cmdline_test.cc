/*
 * Checks CmdLine, which splits a text or an argv array into a command name plus arguments. It
 * answers typed lookups by option name, reading the token after the option or falling back to a
 * default, and also by position. Tokens split on whitespace and '=', and double quotes group text.
 * A missing option in FindArg or an unparsable bool ends the process. The Tokens helper lists the
 * command name, then every argument, for comparison.
 */
#include "foundation/util/cmdline.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::string> Tokens(const CmdLine& line) {
    std::vector<std::string> out;
    // An empty line has no command name, so nothing is read.
    if (line.IsEmpty()) return out;
    out.push_back(line.GetCmdName().AsCharPtr());
    for (int32_t i = 0; i < line.GetNumArgs(); i++) {
        out.push_back(line.GetStringAtIndex(i).AsCharPtr());
    }
    return out;
}

using V = std::vector<std::string>;

TEST(CmdLineTest, Tokenising) {
    struct Case {
        const char* text;
        V tokens;
    };
    // '=' separates like whitespace. An opening quote groups text up to the closing quote, which
    // also ends the token, so "a"b gives a and b. A quote inside a word is kept. An unclosed quote
    // is dropped and the rest splits as usual, while a lone trailing quote gives one empty token.
    const Case cases[] = {
        {"-w 800 -h=600", {"-w", "800", "-h", "600"}},
        {"-h = 600", {"-h", "600"}},
        {"  \t\n a\t\tb  ", {"a", "b"}},
        {"-title \"my game\" -x", {"-title", "my game", "-x"}},
        {"a \"\" b", {"a", "", "b"}},
        {"\"a\"b", {"a", "b"}},
        {"a\"b c", {"a\"b", "c"}},
        {"\"open end here", {"open", "end", "here"}},
        {"-t \"", {"-t", ""}},
        {"\"x=y z\"", {"x=y z"}},
        {"", {}},
        {" =\t\n= ", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Tokens(CmdLine(String(c.text))), c.tokens) << c.text;
    }
}

TEST(CmdLineTest, TypedGettersAndDefaults) {
    CmdLine line(String("run -w 800 -h=600 -f 2.5 -b On -s \"two words\" -n 12abc -z abc -w 1"));
    EXPECT_EQ(line.GetInt(String("-h"), 0), 600);
    // -w occurs twice, with values 800 and 1; the lookup reads after the first.
    EXPECT_EQ(line.GetInt(String("-w"), 0), 800);  // first occurrence wins
    EXPECT_FLOAT_EQ(line.GetFloat(String("-f"), 0.0f), 2.5f);
    EXPECT_TRUE(line.GetBool(String("-b"), false));
    EXPECT_STREQ(line.GetString(String("-s"), String("x")).AsCharPtr(), "two words");
    // The integer parse takes leading digits: 12abc gives 12, while abc gives 0 rather than the
    // default.
    EXPECT_EQ(line.GetInt(String("-n"), 7), 12);
    EXPECT_EQ(line.GetInt(String("-z"), 7), 0);
    EXPECT_TRUE(line.HasArg(String("-w")));
    EXPECT_FALSE(line.HasArg(String("-W")));  // case-sensitive
    EXPECT_EQ(line.GetInt(String("-W"), 42), 42);
    // GetBoolFlag checks presence only, so -f counts as set even though its value is 2.5.
    EXPECT_TRUE(line.GetBoolFlag(String("-f")));
    EXPECT_FALSE(line.GetBoolFlag(String("-fullscreen")));
    // FindArg counts the command name as position 0: run is 0, -w 1, 800 2, -h 3. The AtIndex
    // getters instead start after the command name.
    EXPECT_EQ(line.FindArg(String("-h")), 3);
    EXPECT_STREQ(line.GetCmdName().AsCharPtr(), "run");

    // An option that is the last token has no value: the default.
    CmdLine last(String("-a 1 -v"));
    EXPECT_EQ(last.GetInt(String("-v"), 5), 5);
    EXPECT_STREQ(last.GetString(String("-v"), String("d")).AsCharPtr(), "d");
    // GetBool also returns the default here, so the fatal bool parse is not reached when there is
    // no value.
    EXPECT_TRUE(last.GetBool(String("-v"), true));
}

TEST(CmdLineTest, EmptyLineGivesDefaults) {
    const char* const texts[] = {"", "  \t = \n"};
    for (const char* text : texts) {
        // The second text holds only separators, so it tokenises to nothing and IsEmpty holds.
        CmdLine line{String(text)};
        EXPECT_TRUE(line.IsEmpty());
        EXPECT_FALSE(line.HasArg(String("-x")));
        EXPECT_EQ(line.GetInt(String("-x"), 3), 3);
        EXPECT_FLOAT_EQ(line.GetFloat(String("-x"), 1.5f), 1.5f);
        EXPECT_TRUE(line.GetBool(String("-x"), true));
        EXPECT_STREQ(line.GetString(String("-x"), String("def")).AsCharPtr(), "def");
        float4 f = line.GetFloat4(String("-x"), float4(1, 2, 3, 4));
        EXPECT_EQ(f, float4(1, 2, 3, 4));
        matrix44 m;
        m(3, 0) = 9.0f;
        EXPECT_EQ(line.GetMatrix44(String("-x"), m), m);
    }
}

TEST(CmdLineTest, VectorAndMatrixValues) {
    // Here -c is the command name, yet the named lookup still finds it. The positional arguments
    // are the quoted vector at 0, -m at 1 and the matrix at 2.
    CmdLine line(String("-c \"1, 2,\t3 4\" -m \"1 0 0 0 0 1 0 0 0 0 1 0 5 6 7 1\""));
    // The vector parse accepts commas, spaces and tabs between values.
    EXPECT_EQ(line.GetFloat4(String("-c"), float4(0, 0, 0, 0)), float4(1, 2, 3, 4));
    matrix44 m = line.GetMatrix44(String("-m"), matrix44());
    // The 16 values fill the rows in order, so the 13th value, 5, lands at row 3, column 0.
    EXPECT_FLOAT_EQ(m(3, 0), 5.0f);
    EXPECT_FLOAT_EQ(m(3, 2), 7.0f);
    EXPECT_FLOAT_EQ(m(0, 0), 1.0f);
    EXPECT_EQ(line.GetFloat4AtIndex(0), float4(1, 2, 3, 4));
    EXPECT_EQ(line.GetMatrix44AtIndex(2), m);
}

TEST(CmdLineTest, PositionalAccessFromArgv) {
    const char* argv[] = {"cmd", "\"quoted arg\"", "-7", "3.25", "yes"};
    // argv entries are taken whole: quotes stay and nothing is split again.
    CmdLine line(5, argv);
    EXPECT_EQ(line.GetNumArgs(), 4);
    EXPECT_STREQ(line.GetCmdName().AsCharPtr(), "cmd");
    EXPECT_STREQ(line.GetStringAtIndex(0).AsCharPtr(), "\"quoted arg\"");  // taken whole
    EXPECT_EQ(line.GetIntAtIndex(1), -7);
    EXPECT_FLOAT_EQ(line.GetFloatAtIndex(2), 3.25f);
    EXPECT_TRUE(line.GetBoolAtIndex(3));
}

TEST(CmdLineTest, AppendCopyAndClear) {
    CmdLine a(String("cmd -x 1"));
    CmdLine b(String("other -y 2"));
    // The appended line's command name becomes an ordinary argument.
    a.AppendArgs(b);
    EXPECT_EQ(Tokens(a), (V{"cmd", "-x", "1", "other", "-y", "2"}));

    CmdLine copy(a);
    a.Clear();
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(copy.GetInt(String("-y"), 0), 2);

    // A cleared line can be filled again.
    a.AppendArgs(b);
    // After Clear, the first appended token becomes the command name.
    EXPECT_EQ(Tokens(a), (V{"other", "-y", "2"}));
    a = copy;
    EXPECT_EQ(Tokens(a), Tokens(copy));
}

TEST(CmdLineDeathTest, FatalPaths) {
    CmdLine line(String("-b maybe"));
    // FindArg on an absent option ends the process, while the getters that take a default return
    // it for an absent option.
    EXPECT_DEATH(line.FindArg(String("-missing")), "CmdLine: arg '.*' not found!");
    // "maybe" is not accepted as a bool value, and GetBool ends the process rather than fall back
    // to its default.
    EXPECT_DEATH(line.GetBool(String("-b"), false), "Invalid string value for bool!");
}

}  // namespace
