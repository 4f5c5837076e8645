#include "foundation/util/win32stringconverter.h"

#include <gtest/gtest.h>

#include <string>

TEST(Win32StringConverterTest, Utf8ToWideAndBack) {
    // ASCII, Latin-1, a BMP symbol and a character beyond the BMP (a surrogate pair).
    const char* text = "A\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80";
    char16_t wide[16];
    for (char16_t& unit : wide) unit = 0xAAAA;
    EXPECT_EQ(Win32StringConverter::UTF8ToWide(text, wide, sizeof(wide)), 6);
    const char16_t expected[] = {u'A', 0x00E9, 0x20AC, 0xD83D, 0xDE00, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(wide[i], expected[i]) << i;
    EXPECT_EQ(wide[6], 0);  // the extra terminator after the converted units
    EXPECT_EQ(Win32StringConverter::WideToUTF8(wide), text);
    EXPECT_EQ(Win32StringConverter::UTF8ToWide(String("hi"), wide, sizeof(wide)), 3);
    EXPECT_EQ(Win32StringConverter::WideToUTF8(u""), "");
}

TEST(Win32StringConverterTest, BufferLimitIsHalfTheBytesMinusOne) {
    // 8 bytes: room for 3 units including the converted terminator, then one more zero.
    char16_t wide[4];
    EXPECT_EQ(Win32StringConverter::UTF8ToWide("ab", wide, sizeof(wide)), 3);
    EXPECT_EQ(wide[2], 0);
    EXPECT_EQ(wide[3], 0);
    EXPECT_DEATH(Win32StringConverter::UTF8ToWide("abc", wide, sizeof(wide)),
                 "Win32StringConverter::UTF8ToWide\\(\\) failed to convert string '(abc|%s)' to wide char!");
}

TEST(Win32StringConverterTest, InvalidUtf8IsFatal) {
    char16_t wide[32];
    // A stray continuation byte, an overlong form, an encoded surrogate and a cut sequence.
    for (const char* bad : {"a\x80", "\xc0\xaf", "\xed\xa0\x80", "ab\xe2\x82"}) {
        EXPECT_DEATH(Win32StringConverter::UTF8ToWide(bad, wide, sizeof(wide)), "failed to convert string") << bad;
    }
}

TEST(Win32StringConverterTest, WideToUtf8IsLimitedTo1023Bytes) {
    std::u16string wide(1023, u'x');
    EXPECT_EQ(Win32StringConverter::WideToUTF8(wide.c_str()).Length(), 1023);
    wide.push_back(u'y');
    EXPECT_DEATH(Win32StringConverter::WideToUTF8(wide.c_str()), "Win32StringConverter::WideToUTF8\\(\\): failed to convert string!");
    // A character may not be split at the limit: 511 two-byte characters and a third byte.
    std::u16string twoByte(511, 0x00E9);
    EXPECT_EQ(Win32StringConverter::WideToUTF8(twoByte.c_str()).Length(), 1022);
    twoByte.push_back(0x00E9);
    EXPECT_DEATH(Win32StringConverter::WideToUTF8(twoByte.c_str()), "failed to convert string!");
}

TEST(Win32StringConverterTest, UnpairedSurrogatesBecomeReplacementCharacters) {
    const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00, 0};
    EXPECT_EQ(Win32StringConverter::WideToUTF8(lone), "a\xef\xbf\xbd" "b\xef\xbf\xbd");
}
