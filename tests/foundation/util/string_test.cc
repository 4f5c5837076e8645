/*
 * Tests String, which keeps texts of up to 19 characters in a buffer inside the object and longer
 * ones in a heap buffer sized to the text plus its terminator. Once on the heap, a string keeps
 * its buffer for shorter texts, and a copy reuses it when the text fits. A move hands the buffer
 * over and leaves the source empty and local. The other tests pin appends and their growth,
 * bounded formatting, hashing, unsigned byte comparison, searching, pattern matching, in-place
 * edits, parsing of numbers and paths, and UTF-8 and Latin-1 conversion.
 */
#include "foundation/util/string.h"

#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/math/matrix44.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <utility>

// Shows the text in failure messages.
inline void PrintTo(const String& s, std::ostream* os) { *os << '"' << s.AsCharPtr() << '"'; }

namespace {

// Whether the text lives inside the object (the local buffer) rather than on the heap.
bool IsLocal(const String& s) {
    // The text pointer falls inside the object's own bytes only when the text is stored in the
    // local buffer.
    const char* text = s.AsCharPtr();
    const char* object = reinterpret_cast<const char*>(&s);
    return text >= object && text < object + sizeof(String);
}

// Builds the text through std::string; count must not be negative.
String Repeat(char c, int count) { return String(std::string(static_cast<size_t>(count), c).c_str()); }

} // namespace

TEST(StringTest, ShortTextsStayLocalLongOnesTakeAnExactHeapBuffer) {
    String empty;
    EXPECT_STREQ(empty.AsCharPtr(), "");
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.HeapBufferSize(), 0);

    // 19 characters plus the terminator still fit the local buffer; at 20 the text moves to a heap
    // buffer of exactly 21 bytes.
    String s19(Repeat('a', 19));
    EXPECT_TRUE(IsLocal(s19));
    EXPECT_EQ(s19.HeapBufferSize(), 0);
    EXPECT_EQ(s19.Length(), 19);

    String s20(Repeat('b', 20));
    EXPECT_FALSE(IsLocal(s20));
    EXPECT_EQ(s20.HeapBufferSize(), 21);
    EXPECT_EQ(s20.Length(), 20);

    // Once on the heap, a string keeps its heap buffer for short texts too.
    const char* heapText = s20.AsCharPtr();
    // "abc" is copied into the existing heap buffer; the string does not go back to local storage.
    s20 = "abc";
    EXPECT_EQ(s20.AsCharPtr(), heapText);
    EXPECT_EQ(s20.HeapBufferSize(), 21);
    EXPECT_EQ(s20, "abc");
    // A copied text that fits reuses the buffer; a longer one gets exactly its size.
    const String c20 = Repeat('c', 20);
    s20 = c20;
    EXPECT_EQ(s20.AsCharPtr(), heapText);
    const String d30 = Repeat('d', 30);
    // d30 needs 31 bytes, more than the 21 on hand, so a new buffer of exactly 31 bytes is taken.
    s20 = d30;
    EXPECT_EQ(s20.HeapBufferSize(), 31);
    // A temporary hands its own buffer over instead (it has allocated already).
    String temporary = Repeat('e', 25);
    const char* temporaryText = temporary.AsCharPtr();
    s20 = std::move(temporary);
    EXPECT_EQ(s20.AsCharPtr(), temporaryText);

    // A null text clears the string and releases the heap buffer.
    s20.SetCharPtr(nullptr);
    EXPECT_TRUE(s20.IsEmpty());
    EXPECT_EQ(s20.HeapBufferSize(), 0);
    EXPECT_TRUE(IsLocal(s20));
    // With a null text, Set ignores the count of 5 and leaves the string empty.
    s20.Set(nullptr, 5);
    EXPECT_TRUE(s20.IsEmpty());
}

TEST(StringTest, CopiesAreIndependentValues) {
    String a(Repeat('x', 40));
    String b(a);
    // The copy has its own buffer, so upper-casing b below leaves a unchanged.
    EXPECT_NE(a.AsCharPtr(), b.AsCharPtr());
    b.ToUpper();
    EXPECT_EQ(a, Repeat('x', 40));
    EXPECT_EQ(b, Repeat('X', 40));
    a = a;  // self-assignment changes nothing
    EXPECT_EQ(a, Repeat('x', 40));
    // Assignments between local and heap texts, each way.
    String local("a longer local text");
    const String shorter("abc");
    local = shorter;
    EXPECT_EQ(local, "abc");
    EXPECT_EQ(local.Length(), 3);
    EXPECT_TRUE(IsLocal(local));
    String held(Repeat('y', 30));
    held = shorter;  // the heap buffer is kept, holding the short text
    EXPECT_EQ(held, "abc");
    EXPECT_EQ(held.Length(), 3);
    // Copying from a heap string that holds a short text gives local just those 3 characters.
    local = held;
    EXPECT_EQ(local, "abc");
    // 40 characters force local onto the heap.
    local = a;
    EXPECT_EQ(local, Repeat('x', 40));
    String c;
    c = b;
    // c started empty, so copying b's 40 characters gives a heap buffer of exactly 41 bytes.
    EXPECT_EQ(c.HeapBufferSize(), 41);
    // Set with a count takes exactly that many bytes, embedded in a longer text.
    c.Set("hello world", 5);
    EXPECT_EQ(c, "hello");
    EXPECT_EQ(c.Length(), 5);
}

TEST(StringTest, MovesTakeTheTextOverAndLeaveTheSourceEmpty) {
    String heap(Repeat('h', 40));
    const char* buffer = heap.AsCharPtr();
    String taken(std::move(heap));
    EXPECT_EQ(taken.AsCharPtr(), buffer) << "the heap buffer changes hands, no copy";
    EXPECT_EQ(taken, Repeat('h', 40));
    EXPECT_TRUE(heap.IsEmpty());
    EXPECT_TRUE(IsLocal(heap));
    heap.Append("reusable");  // a moved-from string is an ordinary empty one
    EXPECT_EQ(heap, "reusable");

    String local("short");
    String fromLocal(std::move(local));
    EXPECT_EQ(fromLocal, "short");
    // A local text has no heap buffer to hand over, so the target holds it locally, and the source
    // is emptied.
    EXPECT_TRUE(IsLocal(fromLocal));
    EXPECT_TRUE(local.IsEmpty());

    // Assignment frees the target's own heap text first (the sanitizer build sees a leak
    // or a double free), in each combination of local and heap texts.
    String target(Repeat('t', 30));
    // Target gives up its own 31-byte heap buffer and takes over taken's buffer.
    target = std::move(taken);
    EXPECT_EQ(target.AsCharPtr(), buffer);
    EXPECT_TRUE(taken.IsEmpty());
    // Moving a local text into a heap-backed target leaves the target local.
    target = std::move(fromLocal);
    EXPECT_EQ(target, "short");
    EXPECT_TRUE(IsLocal(target));
    String& alias = target;
    target = std::move(alias);  // self-move keeps the text
    EXPECT_EQ(target, "short");
}

TEST(StringTest, AppendGrowsByHalfTheNewLength) {
    String s(Repeat('a', 15));
    s.Append(Repeat('b', 10));
    // The new length is 25, so the buffer becomes 25 + 25 / 2 = 37 bytes, using integer halving.
    EXPECT_EQ(s.HeapBufferSize(), 37);
    EXPECT_EQ(s.Length(), 25);
    EXPECT_EQ(s, (Repeat('a', 15) + Repeat('b', 10)));
    // No reallocation until the length reaches the heap size.
    const char* buffer = s.AsCharPtr();
    // 36 characters plus the terminator fill the 37 bytes exactly, so the buffer stays.
    s.Append(Repeat('c', 11));
    EXPECT_EQ(s.AsCharPtr(), buffer);
    s.AppendRange("d", 1);
    EXPECT_EQ(s.Length(), 37);
    // 37 characters no longer fit 37 bytes, so the buffer grows to 37 + 37 / 2 = 55.
    EXPECT_EQ(s.HeapBufferSize(), 55);

    String local("ab");
    local.Append("cd");
    local.AppendInt(-42);
    EXPECT_EQ(local, "abcd-42");
    EXPECT_TRUE(IsLocal(local));
    // Counts of 0 or below append nothing.
    local.AppendRange("zz", 0);
    local.AppendRange("zz", -3);
    EXPECT_EQ(local, "abcd-42");
}

TEST(StringTest, AppendOfItsOwnTextAcrossAReallocation) {
    String s(Repeat('q', 18));
    // The 36-character result passes the local limit, so the buffer is reallocated while the text
    // being appended is the string's own.
    s.Append(s);
    EXPECT_EQ(s, Repeat('q', 36));
    // After the last append the buffer is 36 + 36 / 2 = 54 bytes, so 71 characters force another
    // reallocation while the source points into the old buffer.
    s.AppendRange(s.AsCharPtr() + 1, 35);
    EXPECT_EQ(s, Repeat('q', 71));
}

TEST(StringTest, ReserveReallocAndTerminate) {
    String s("short");
    s.Reserve(100);
    // Reserve moves the text from local storage to a heap buffer of exactly the requested 100
    // bytes.
    EXPECT_EQ(s.HeapBufferSize(), 100);
    EXPECT_EQ(s, "short");
    s.Reserve(50);  // never shrinks
    EXPECT_EQ(s.HeapBufferSize(), 100);
    s.TerminateAtIndex(2);
    EXPECT_EQ(s, "sh");
    EXPECT_EQ(s.Length(), 2);
}

TEST(StringTest, CopyToBuffer) {
    String s("abcdef");
    char buffer[8];
    // 6 characters plus the terminator fit 7 bytes, and the call reports true.
    EXPECT_TRUE(s.CopyToBuffer(buffer, 7));
    EXPECT_STREQ(buffer, "abcdef");
    // With 4 bytes, 3 characters and a zero are written, and false reports the cut.
    EXPECT_FALSE(s.CopyToBuffer(buffer, 4));
    EXPECT_STREQ(buffer, "abc");
    buffer[0] = 'Z';
    // Size 0 writes nothing at all: the 'Z' survives.
    EXPECT_FALSE(s.CopyToBuffer(buffer, 0));
    EXPECT_EQ(buffer[0], 'Z');
}

TEST(StringTest, FormatIsBoundedAt4095Characters) {
    String s;
    s.Format("%s=%d/%.2f", "key", 12, 0.5);
    EXPECT_EQ(s, "key=12/0.50");
    const std::string longText(5000, 'w');
    s.Format("%s", longText.c_str());
    // Output longer than 4095 characters is cut off, keeping the first 4095.
    EXPECT_EQ(s.Length(), 4095);
    EXPECT_EQ(std::string(s.AsCharPtr()), longText.substr(0, 4095));
    // An embedded zero ends the text.
    s.Format("ab%cde", 0);
    EXPECT_EQ(s, "ab");
    EXPECT_EQ(String::FromInt(-7), "-7");
    EXPECT_EQ(String::FromFloat(0.5f), "0.500000");
}

TEST(StringTest, HashCode) {
    EXPECT_EQ(String().HashCode(), 0);
    // Fixed values pin the hash exactly; HashTable places String keys by this HashCode modulo its
    // bucket count.
    EXPECT_EQ(String("abc").HashCode(), 1829969755);
    // Bytes above 127 count as negative values.
    EXPECT_EQ(String("\xe9t\xe9").HashCode(), 1023465389);
    EXPECT_EQ(String("Hello, World! Long key text for hashing").HashCode(), 1606182523);
}

TEST(StringTest, ComparisonsUseUnsignedByteOrder) {
    String a("apple");
    EXPECT_TRUE(a == "apple");
    EXPECT_TRUE("apple" == a);
    EXPECT_TRUE(a == String("apple"));
    EXPECT_TRUE(a != String("Apple"));
    EXPECT_TRUE(String("Apple") < a);
    // "\x80" is 128 as an unsigned byte, above 'z' at 122.
    EXPECT_TRUE(String("\x80") > String("z"));
    EXPECT_TRUE(String("ab") < String("abc"));
    EXPECT_TRUE(a <= String("apple"));
    EXPECT_TRUE(a >= String("apple"));
    // StrCmp answers exactly -1, 0 or 1, and '\xff' is 255, so it is greater than 'a'.
    EXPECT_EQ(String::StrCmp("\xff", "a"), 1);
    EXPECT_EQ(String::StrCmp("a", "b"), -1);
    EXPECT_EQ(String::StrCmp("same", "same"), 0);
}

TEST(StringTest, Searching) {
    String s("abcabc");
    struct Case {
        const char* other;
        int start;
        int expected;
    };
    // The search starts at start. An empty text matches at start while start is below the length
    // (3 gives 3) but not at 6, the length itself, and "abc" from 3 finds the second copy.
    const Case cases[] = {{"bc", 0, 1}, {"bc", 2, 4}, {"bc", 5, -1}, {"abcabcd", 0, -1},
                          {"", 3, 3},   {"", 6, -1},  {"c", 5, 5},   {"abc", 3, 3}};
    for (const Case& c : cases) EXPECT_EQ(s.FindStringIndex(c.other, c.start), c.expected) << c.other << "@" << c.start;
    EXPECT_EQ(s.FindCharIndex('c', 0), 2);
    EXPECT_EQ(s.FindCharIndex('c', 3), 5);
    EXPECT_EQ(s.FindCharIndex('z', 0), -1);
    // Searching for zero finds the terminator at index 6 of a non-empty string, but an empty
    // string answers -1.
    EXPECT_EQ(s.FindCharIndex(0, 0), 6);
    EXPECT_EQ(String().FindCharIndex(0, 0), -1);
    EXPECT_TRUE(s.ContainsCharFromSet("xyzc"));
    EXPECT_FALSE(s.ContainsCharFromSet("xyz"));
    EXPECT_TRUE(s.ContainsOnly("cba"));
    EXPECT_FALSE(s.ContainsOnly("ab"));
    // An empty string has no character outside the set, so ContainsOnly is true.
    EXPECT_TRUE(String().ContainsOnly("ab"));
    EXPECT_EQ(s.ExtractRange(1, 3), "bca");
    EXPECT_EQ(s.ExtractToEnd(4), "bc");
    // ExtractToEnd at the length gives an empty string.
    EXPECT_EQ(s.ExtractToEnd(6), "");
}

TEST(StringTest, MatchPattern) {
    struct Case {
        const char* string;
        const char* pattern;
        bool match;
    };
    // What the cases fix: * matches any run and ? exactly one character; [c-a] accepts a range in
    // either order; a backslash makes the next character literal, and a trailing one fails. An
    // unclosed [ still matches the listed characters, while [a- matches only its start; a dash
    // before ] is not literal; case matters; and bytes compare as unsigned, so \xe9 is inside
    // \xe0-\xef.
    const Case cases[] = {
        {"file.txt", "*.txt", true},      {"file.txt", "f?le.[st]xt", true}, {"file.txt", "*.TXT", false},
        {"b", "[c-a]", true},             {"b", "[a-c]", true},              {"d", "[a-c]", false},
        {"", "*", true},                  {"", "", true},                    {"a", "", false},
        {"", "?", false},                 {"abc", "a*c", true},              {"abc", "a*b", false},
        {"a*c", "a\\*c", true},           {"abc", "a\\*c", false},           {"a", "a\\", false},
        {"b", "[ab", true},               {"x", "[ab", false},               {"b", "[a-", false}, {"a", "[a-", true},
        {"abcd", "*b*d", true},           {"abcd", "**", true},              {"a]", "[]]]", false},
        {"-", "[a-]", false},             {"ab", "[a]b", true},              {"\xe9", "[\xe0-\xef]", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(String::MatchPattern(c.string, c.pattern), c.match) << c.string << " ~ " << c.pattern;
    }
}

TEST(StringTest, EditingInPlace) {
    String s("  \tpadded text\t ");
    s.Trim(" \t");
    EXPECT_EQ(s, "padded text");
    s = "xxabcxx";
    s.TrimLeft("x");
    EXPECT_EQ(s, "abcxx");
    s.TrimRight("x");
    EXPECT_EQ(s, "abc");
    s = "xxxx";
    s.Trim("x");
    EXPECT_EQ(s, "");

    s = "aaa";
    // Matches are replaced left to right without overlap, so "aaa" with "aa" gives "ba".
    s.SubstituteString("aa", "b");
    EXPECT_EQ(s, "ba");
    s = "a.b.c";
    // The replacement is not searched again, so each dot grows to three dots only once.
    s.SubstituteString(".", "...");
    EXPECT_EQ(s, "a...b...c");
    s = "one two";
    s.SubstituteString("three", "x");
    EXPECT_EQ(s, "one two");
    // An empty search text matches nowhere (it used to scan for ever).
    for (const char* text : {"one two", ""}) {
        s = text;
        s.SubstituteString("", "x");
        EXPECT_EQ(s, text);
    }

    s = "a-b_c d";
    s.ReplaceChars("-_ ", '.');
    EXPECT_EQ(s, "a.b.c.d");
    s = "key=value;rest";
    // The cut falls at the first character found from the set, so '=' wins over the later ';'.
    s.CutAtCharFromSet(";=");
    EXPECT_EQ(s, "key");
    EXPECT_EQ(s.Length(), 3);
    s.CutAtCharFromSet("#");
    EXPECT_EQ(s, "key");

    s = "MiXeD \xc9";
    s.ToLower();
    // \xc9 is left alone by both ToLower and ToUpper: only ASCII letters change case.
    EXPECT_EQ(s, "mixed \xc9");
    s.ToUpper();
    EXPECT_EQ(s, "MIXED \xc9");
    s = "word";
    s.FirstCharToUpper();
    EXPECT_EQ(s, "Word");
    s = "";
    s.FirstCharToUpper();
    EXPECT_EQ(s, "");
    s = "a\\b\\c";
    s.ConvertBackslashes();
    EXPECT_EQ(s, "a/b/c");
    const std::string name(30, 'x');
    // The 30-character name puts this text on the heap.
    s = ("\\" + name + "\\\\y\\").c_str();  // a heap text, backslashes at both ends
    s.ConvertBackslashes();
    EXPECT_EQ(s, ("/" + name + "//y/").c_str());
}

TEST(StringTest, StripFileExtensionCutsAtTheLastDot) {
    const char* const cases[][2] = {
        {"file.txt", "file"}, {"a.tar.gz", "a.tar"}, {"dir.old/file", "dir"}, {"noext", "noext"}, {".hidden", ""}};
    for (const auto& c : cases) {
        String s(c[0]);
        s.StripFileExtension();
        EXPECT_EQ(s, c[1]) << c[0];
        // Length must drop to match the shortened text.
        EXPECT_EQ(s.Length(), static_cast<int32_t>(std::strlen(c[1])));
    }
}

TEST(StringTest, NumbersFromText) {
    EXPECT_EQ(String("42abc").AsInt(), 42);
    EXPECT_EQ(String("  -17").AsInt(), -17);
    EXPECT_EQ(String("abc").AsInt(), 0);
    EXPECT_FLOAT_EQ(String("2.5").AsFloat(), 2.5f);
    EXPECT_FLOAT_EQ(String("x").AsFloat(), 0.0f);
    // Beyond float's range: infinity, not a narrowed double.
    EXPECT_EQ(String("1e40").AsFloat(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(String("0, -1e40").AsFloat2(), float2(0, -std::numeric_limits<float>::infinity()));

    const float4 two = String("1, 2").AsFloat4();
    // Components missing from the text read as 0.
    EXPECT_EQ(two, float4(1, 2, 0, 0));
    // Spaces, tabs and commas all separate values, and empty fields between separators are
    // skipped, as ",, 5.5 ," shows.
    const float4 four = String("1 2\t3,4").AsFloat4();
    EXPECT_EQ(four, float4(1, 2, 3, 4));
    EXPECT_EQ(String(",, 5.5 ,").AsFloat4(), float4(5.5f, 0, 0, 0));
    // ';' is not a separator, so reading stops after 3 and the second component stays 0.
    EXPECT_EQ(String("3;4").AsFloat2(), float2(3, 0));
    EXPECT_EQ(String("-1.5, 2e1").AsFloat2(), float2(-1.5f, 20));

    const matrix44 m = String("1,2,3,4, 5,6,7,8, 9,10,11,12, 13,14,15,16").AsMatrix44();
    // The sixteen values fill the matrix row by row: (0,3) is 4 and (1,0) is 5.
    EXPECT_FLOAT_EQ(m(0, 0), 1);
    EXPECT_FLOAT_EQ(m(0, 3), 4);
    EXPECT_FLOAT_EQ(m(1, 0), 5);
    EXPECT_FLOAT_EQ(m(3, 3), 16);
    const matrix44 partial = String("7").AsMatrix44();
    EXPECT_FLOAT_EQ(partial(0, 0), 7);
    // Values missing from the text are 0, so (3,3) is 0, not the identity's 1.
    EXPECT_FLOAT_EQ(partial(3, 3), 0);
}

TEST(StringTest, BoolWords) {
    // The bool words are matched without regard to case.
    for (const char* word : {"TRUE", "On", "yes", "true", "YES", "oN"}) {
        EXPECT_TRUE(String(word).AsBool()) << word;
        EXPECT_TRUE(String(word).IsValidBool()) << word;
    }
    for (const char* word : {"Off", "no", "FALSE", "false", "NO"}) {
        EXPECT_FALSE(String(word).AsBool()) << word;
        EXPECT_TRUE(String(word).IsValidBool()) << word;
    }
    // Digits, the empty text and near-miss words are not bool words.
    for (const char* word : {"1", "0", "", "yess", "tru"}) EXPECT_FALSE(String(word).IsValidBool()) << word;
    // AsBool on a text that is not a bool word stops the process with this message.
    EXPECT_DEATH(String("1").AsBool(), "Invalid string value for bool!");
    EXPECT_DEATH(String("").AsBool(), "Invalid string value for bool!");
}

TEST(StringTest, ValuesToText) {
    String s;
    s.SetInt(-123);
    EXPECT_EQ(s, "-123");
    s.SetFloat(1.25f);
    // Floats are written with six decimals.
    EXPECT_EQ(s, "1.250000");
    s.SetBool(true);
    EXPECT_EQ(s, "true");
    s.SetBool(false);
    EXPECT_EQ(s, "false");
    s.SetFloat2(float2(1, -0.5f));
    EXPECT_EQ(s, "1.000000,-0.500000");
    EXPECT_EQ(String::FromFloat2(float2(2, 3)), "2.000000,3.000000");
    s.SetFloat4(float4(1, 0.5f, 0, 1));
    EXPECT_EQ(s, "1.000000,0.500000,0.000000,1.000000");
    // A default matrix44 is the identity, written as sixteen values separated by ", ".
    s.SetMatrix44(matrix44());
    EXPECT_EQ(s,
              "1.000000, 0.000000, 0.000000, 0.000000, 0.000000, 1.000000, 0.000000, 0.000000, "
              "0.000000, 0.000000, 1.000000, 0.000000, 0.000000, 0.000000, 0.000000, 1.000000");
    // Text forms read back to the same values.
    const matrix44 m(float4(1, 2, 3, 4), float4(5, 6, 7, 8), float4(9, 10, 11, 12), float4(13, 14, 15, 16));
    s.SetMatrix44(m);
    // A matrix written by SetMatrix44 reads back equal through AsMatrix44.
    EXPECT_EQ(s.AsMatrix44(), m);
    s.SetFloat4(float4(-1, 2.5f, 3, 4));
    EXPECT_EQ(s.AsFloat4(), float4(-1, 2.5f, 3, 4));
}

TEST(StringTest, PathHelpers) {
    // The result points at the last of '/', '\\' or ':' in the text.
    EXPECT_STREQ(String("a/b\\c").FindLastSeparator(), "/b\\c");
    EXPECT_STREQ(String("a\\b\\c").FindLastSeparator(), "\\c");
    EXPECT_STREQ(String("export:file").FindLastSeparator(), ":file");
    EXPECT_EQ(String("file").FindLastSeparator(), nullptr);

    struct Case {
        const char* path;
        const char* fileName;
        const char* dirName;
        const char* lastDirName;
        const char* extension;
    };
    // Cases: the directory name keeps its trailing slash. Without any separator, both the file
    // name and the directory name are the whole path. "a/b\\c" keeps "b\\c" as one file name.
    // "a/b/c/" drops its last component. The extension is whatever follows the last dot, even
    // across a slash ("old/file").
    const Case cases[] = {
        {"a/b/c/file.txt", "file.txt", "a/b/c/", "c", "txt"},
        {"a/b/c/", "", "a/b/", "b", ""},
        {"file.txt", "file.txt", "file.txt", "", "txt"},
        {"a/", "", "a", "", ""},
        {"file", "file", "file", "", ""},
        {"a/b\\c", "b\\c", "a/", "", ""},
        {"export:data/x.db4", "x.db4", "export:data/", "data", "db4"},
        {"dir.old/file", "file", "dir.old/", "", "old/file"},
    };
    for (const Case& c : cases) {
        const String path(c.path);
        EXPECT_EQ(path.ExtractFileName(), c.fileName) << c.path;
        EXPECT_EQ(path.ExtractDirName(), c.dirName) << c.path;
        EXPECT_EQ(path.ExtractLastDirName(), c.lastDirName) << c.path;
        EXPECT_EQ(path.GetFileExtension(), c.extension) << c.path;
    }
}

TEST(StringTest, Utf8AndLatin1) {
    String s("\xc3\xa9");
    // The two-byte sequence for U+00E9 becomes the single Latin-1 byte 0xE9.
    s.UTF8ToLatin1();
    EXPECT_EQ(s, "\xe9");
    EXPECT_EQ(s.Length(), 1);
    s = "\xe2\x82\xac";
    s.UTF8ToLatin1();
    // This three-byte character is above 255, so it becomes "?".
    EXPECT_EQ(s, "?");
    // Two-byte sequences above 255, four-byte sequences, stray bytes and a cut sequence.
    s = "a\xc5\x93" "b\xf0\x9f\x98\x80" "c\x80\xff" "d\xe2\x82";
    s.UTF8ToLatin1();
    // Characters above 255 and the cut sequence at the end become "?", while the stray bytes \x80
    // and \xff pass through unchanged.
    EXPECT_EQ(s, "a?b?c\x80\xff" "d?");

    s = "caf\xe9 \xff!";
    s.Latin1ToUTF8();
    // Each of the two bytes at or above 0x80 becomes two bytes, so 7 characters grow to 9.
    EXPECT_EQ(s, "caf\xc3\xa9 \xc3\xbf!");
    EXPECT_EQ(s.Length(), 9);
    s.UTF8ToLatin1();
    EXPECT_EQ(s, "caf\xe9 \xff!");
    String longText(Repeat('\xe4', 30));
    longText.Latin1ToUTF8();
    // 30 two-byte sequences give 60 characters, and the conversion back restores the original 30
    // bytes.
    EXPECT_EQ(longText.Length(), 60);
    longText.UTF8ToLatin1();
    EXPECT_EQ(longText, Repeat('\xe4', 30));
}

TEST(StringTest, CharacterHelpers) {
    EXPECT_TRUE(String::IsDigit('7'));
    EXPECT_FALSE(String::IsDigit('a'));
    EXPECT_TRUE(String::IsAlpha('Q'));
    // Only ASCII letters count as alpha; \xe9 does not.
    EXPECT_FALSE(String::IsAlpha('\xe9'));
    EXPECT_TRUE(String::IsAlNum('z'));
    EXPECT_TRUE(String::IsLower('z'));
    EXPECT_TRUE(String::IsUpper('Z'));
    EXPECT_EQ(String::StrLen("four"), 4);
    EXPECT_STREQ(String::StrChr("a.b.c", '.'), ".b.c");
    EXPECT_STREQ(String::StrRChr("a.b.c", '.'), ".c");
    // StrPBrk returns the first character from the set, so '=' comes before ';'.
    EXPECT_STREQ(String::StrPBrk("key=v;", ";="), "=v;");
}
