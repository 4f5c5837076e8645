#include "foundation/util/guid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "foundation/util/string.h"

namespace {

const char* const Sample = "00112233-4455-6677-8899-aabbccddeeff";

TEST(GuidTest, DefaultIsNilAndGeneratedValuesAreValidAndDistinct) {
    Guid nil;
    EXPECT_FALSE(nil.IsValid());
    EXPECT_STREQ(nil.AsString().AsCharPtr(), "00000000-0000-0000-0000-000000000000");

    std::set<std::string> seen;
    for (int i = 0; i < 200; i++) {
        Guid g;
        g.Generate();
        EXPECT_TRUE(g.IsValid());
        String text = g.AsString();
        // Version 4, RFC variant.
        EXPECT_EQ(text.AsCharPtr()[14], '4');
        EXPECT_NE(std::strchr("89ab", text.AsCharPtr()[19]), nullptr);
        EXPECT_TRUE(seen.insert(text.AsCharPtr()).second);
    }
}

TEST(GuidTest, BinaryFormHasFirstThreeFieldsLittleEndian) {
    Guid g = Guid::FromString(String(Sample));
    const unsigned char* bytes = nullptr;
    ASSERT_EQ(g.AsBinary(bytes), 16u);
    const unsigned char expected[16] = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                                        0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    EXPECT_EQ(std::memcmp(bytes, expected, 16), 0);

    Guid back(expected, 16);
    EXPECT_EQ(back, g);
    EXPECT_STREQ(back.AsString().AsCharPtr(), Sample);
    // Too short a blob leaves nil.
    EXPECT_FALSE(Guid(expected, 15).IsValid());
}

TEST(GuidTest, TextRoundTripAndCaseInsensitiveParse) {
    Guid g;
    g.Generate();
    String text = g.AsString();
    EXPECT_EQ(text.Length(), 36);
    EXPECT_EQ(Guid::FromString(text), g);

    Guid lower = Guid::FromString(String(Sample));
    Guid upper = Guid::FromString(String("00112233-4455-6677-8899-AABBCCDDEEFF"));
    EXPECT_EQ(lower, upper);
    EXPECT_STREQ(upper.AsString().AsCharPtr(), Sample);

    Guid assigned;
    assigned = String("00112233-4455-6677-8899-AaBbCcDdEeFf");
    EXPECT_EQ(assigned, lower);
}

TEST(GuidTest, MalformedTextLeavesNil) {
    const char* const bad[] = {
        "",
        "not a guid",
        "00112233-4455-6677-8899-aabbccddeef",    // short
        "00112233-4455-6677-8899-aabbccddeeff0",  // long
        "00112233x4455-6677-8899-aabbccddeeff",   // separator
        "0011223g-4455-6677-8899-aabbccddeeff",   // digit
        "{00112233-4455-6677-8899-aabbccddeeff}",
    };
    for (const char* text : bad) {
        EXPECT_FALSE(Guid::FromString(String(text)).IsValid()) << text;
        Guid g;
        g.Generate();
        g = String(text);
        EXPECT_FALSE(g.IsValid()) << text;
        EXPECT_FALSE(Guid::FromText(text, std::strlen(text)).IsValid()) << text;
    }
}

TEST(GuidTest, FromTextReadsExactlyTheGivenCharacters) {
    const std::string list = std::string(Sample) + ";" + Sample + "0";
    EXPECT_EQ(Guid::FromText(list.c_str(), 36), Guid::FromString(String(Sample)));
    EXPECT_FALSE(Guid::FromText(list.c_str() + 37, 37).IsValid());  // one character too many
    EXPECT_FALSE(Guid::FromText(list.c_str(), 35).IsValid());
    EXPECT_FALSE(Guid::FromText(nullptr, 36).IsValid());
}

TEST(GuidTest, OrderIsFieldByFieldAsUnsignedNumbers) {
    struct Case {
        const char* smaller;
        const char* larger;
    };
    const Case cases[] = {
        // Last byte of Data4 decides when all else is equal.
        {"00000001-0000-0000-0000-0000000000fe", "00000001-0000-0000-0000-0000000000ff"},
        // Data1 decides before any other field (byte order in memory would say otherwise).
        {"00000001-ffff-ffff-ffff-ffffffffffff", "00000100-0000-0000-0000-000000000000"},
        {"7fffffff-0000-0000-0000-000000000000", "80000000-0000-0000-0000-000000000000"},
        // Data2 and Data3 as 16-bit numbers, not as their little-endian bytes.
        {"00000000-00ff-0000-0000-000000000000", "00000000-0100-0000-0000-000000000000"},
        {"00000000-0000-00ff-ffff-ffffffffffff", "00000000-0000-0100-0000-000000000000"},
        // Data4 bytes as unsigned values.
        {"00000000-0000-0000-7f00-000000000000", "00000000-0000-0000-8000-000000000000"},
    };
    for (const Case& c : cases) {
        Guid a = Guid::FromString(String(c.smaller));
        Guid b = Guid::FromString(String(c.larger));
        EXPECT_TRUE(a < b) << c.smaller << " < " << c.larger;
        EXPECT_TRUE(a <= b);
        EXPECT_TRUE(b > a);
        EXPECT_TRUE(b >= a);
        EXPECT_TRUE(a != b);
        EXPECT_FALSE(a == b);
        EXPECT_FALSE(b < a);
        EXPECT_EQ(Guid::Compare(a, b), -1);
        EXPECT_EQ(Guid::Compare(b, a), 1);
    }
    Guid x = Guid::FromString(String(Sample));
    Guid y(x);
    EXPECT_TRUE(x == y && x <= y && x >= y && !(x < y) && !(x > y));
}

TEST(GuidTest, CopyAndHash) {
    Guid a;
    a.Generate();
    Guid b;
    b = a;
    b = b;  // self-assignment keeps the value
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.HashCode(), b.HashCode());
    EXPECT_EQ(Guid().HashCode(), 0);

    // The hash is a Fletcher sum (mod 255) over the 16 bytes in the stored layout
    // (Data1 little-endian): low byte -sum2, high byte sum2 - sum1. A byte's weight
    // depends on its position, so these values pin both the layout and the sums.
    const struct {
        const char* text;
        int hash;
    } cases[] = {
        {"00000000-0000-0000-0000-000000000001", 254},   // last byte: sum1 1, sum2 1
        {"00000001-0000-0000-0000-000000000000", 4079},  // first stored byte: sum1 1, sum2 16
        {"01000000-0000-0000-0000-000000000000", 12 * 256 + 242},  // fourth stored byte: sum2 13
    };
    for (const auto& c : cases) EXPECT_EQ(Guid::FromString(String(c.text)).HashCode(), c.hash) << c.text;
}

}  // namespace
