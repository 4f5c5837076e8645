// String's tokenizers and Concatenate, the operations that produce or take arrays.
#include "foundation/util/array.h"
#include "foundation/util/string.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <thread>
#include <vector>

// gtest finds this PrintTo overload for String values, so failure messages show the text in quotes
// instead of raw object bytes.
inline void PrintTo(const String& s, std::ostream* os) { *os << '"' << s.AsCharPtr() << '"'; }

namespace {

// Copies the tokens into a std::vector<std::string> so whole token lists can be compared with
// EXPECT_EQ and printed on failure; an empty Array gives an empty vector.
std::vector<std::string> ToVector(const Array<String>& tokens) {
    std::vector<std::string> result;
    for (int32_t i = 0; i < tokens.Size(); ++i) result.emplace_back(tokens[i].AsCharPtr());
    return result;
}

} // namespace

TEST(StringTokenizeTest, Tokenize) {
    struct Case {
        const char* text;
        const char* separators;
        std::vector<std::string> tokens;
    };
    // Runs of leading, inner and trailing separators must yield no empty tokens, an empty or
    // all-separator text yields zero tokens, and the long case needs a token longer than any fixed
    // local buffer.
    const std::vector<Case> cases = {
        {",,a,,b,", ",", {"a", "b"}},
        {"", ",", {}},
        {",,,", ",", {}},
        {"one two\tthree", " \t", {"one", "two", "three"}},
        {"single", ",", {"single"}},
        {"a long token beyond the local buffer,x", ",", {"a long token beyond the local buffer", "x"}},
    };
    for (const Case& c : cases) {
        Array<String> tokens;
        // The pre-filled "stale" entry never appears in an expected list, so Tokenize must clear
        // the output array before appending.
        tokens.Append("stale");
        // The returned count must equal the number of tokens, and the overload that returns a new
        // Array must give the same list.
        EXPECT_EQ(String(c.text).Tokenize(c.separators, tokens), static_cast<int32_t>(c.tokens.size())) << c.text;
        EXPECT_EQ(ToVector(tokens), c.tokens) << c.text;
        EXPECT_EQ(ToVector(String(c.text).Tokenize(c.separators)), c.tokens) << c.text;
    }
}

TEST(StringTokenizeTest, TokenizeFenced) {
    struct Case {
        const char* text;
        std::vector<std::string> tokens;
    };
    // Expected rules: a closed fence keeps its spaces and drops the quotes, an unclosed quote is
    // dropped and the rest splits normally, a lone quote gives an empty token, a quote inside a
    // token stays literal, and a closing quote ends the token even with no separator after it.
    const std::vector<Case> cases = {
        {"a \"b c\" d", {"a", "b c", "d"}},
        {"x \"y z", {"x", "y", "z"}},
        {"x \"", {"x", ""}},
        {"x \" y", {"x", "", "y"}},
        {"\"\" e", {"", "e"}},
        {"in\"side \"q\"", {"in\"side", "q"}},
        {"  \"lead\"trail", {"lead", "trail"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        Array<String> tokens;
        // As in Tokenize, the stale entry checks that the output array is cleared first.
        tokens.Append("stale");
        EXPECT_EQ(String(c.text).TokenizeFenced(" ", '"', tokens), static_cast<int32_t>(c.tokens.size())) << c.text;
        EXPECT_EQ(ToVector(tokens), c.tokens) << c.text;
        // Tokenize with a fence character must give exactly the tokens that TokenizeFenced writes.
        EXPECT_EQ(ToVector(String(c.text).Tokenize(" ", '"')), c.tokens) << c.text;
    }
    // The command-line form: "-h=600" and "-h 600" split alike.
    EXPECT_EQ(ToVector(String("-w=800 -h 600 -title=\"My Game\"").Tokenize(" \t\n=", '"')),
              (std::vector<std::string>{"-w", "800", "-h", "600", "-title", "My Game"}));
}

// Four threads tokenize at once, so Tokenize must keep no state shared between calls; the empty
// field between the two commas is skipped, giving 4 tokens with "d" last.
TEST(StringTokenizeTest, TokenizingInSeveralThreadsAtOnce) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 500; ++i) {
                Array<String> tokens;
                ASSERT_EQ(String("a,b,,c,d").Tokenize(",", tokens), 4);
                ASSERT_EQ(tokens[3], "d");
            }
        });
    }
    // Each thread must be joined before the vectors go out of scope, because destroying a joinable
    // std::thread calls std::terminate.
    for (std::thread& thread : threads) thread.join();
}

TEST(StringTokenizeTest, Concatenate) {
    Array<String> parts;
    for (const char* part : {"a", "bb", "ccc"}) parts.Append(part);
    // The separator goes only between parts: three parts get two ", " separators, giving the
    // 10-character "a, bb, ccc".
    const String joined = String::Concatenate(parts, ", ");
    EXPECT_EQ(joined, "a, bb, ccc");
    EXPECT_EQ(joined.HeapBufferSize(), 256);
    // An empty array joins to an empty string, and a single part comes back with no separator.
    EXPECT_EQ(String::Concatenate(Array<String>(), "-"), "");
    Array<String> one;
    one.Append("solo");
    EXPECT_EQ(String::Concatenate(one, "-"), "solo");
}
