/*
 * Table-driven tests of the value encodings: integer, bool, float and colour text is parsed and,
 * where a value results, formatted back. Further tests cover SplitColor on system colours and the
 * UTF-8 and code-page handling of DisplayText.
 */
#include <gtest/gtest.h>

#include "viewer/core/profile/ProfileValues.h"
#include "viewer/core/state/ViewerSettings.h"

namespace kestrel {
namespace {

TEST(ProfileValues, Integers) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // The cases cover signs, both hex prefixes, the wrap of eight hex digits, the exact 32-bit
    // limits and text that must be refused.
    const Case cases[] = {
        {"42", 42},
        {" -7 ", -7},
        {"+7", 7},
        {"0x32", 50},
        {"0X1f", 31},
        {"$00646464", 0x646464},
        {"$FFFFFFFF", -1},
        {"-$10", -16},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"$123456789", std::nullopt},
        {"0x", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"12abc", std::nullopt},
        {"1.5", std::nullopt},
        {"$", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseProfileInteger(c.text), c.value) << c.text;
    }
    EXPECT_EQ(FormatProfileInteger(-12), "-12");
    // Any non-zero value is true, but words such as "yes" are not read.
    EXPECT_EQ(ParseProfileBool("2"), true);
    EXPECT_EQ(ParseProfileBool("0"), false);
    EXPECT_EQ(ParseProfileBool("yes"), std::nullopt);
    EXPECT_EQ(FormatProfileBool(true), "1");
}

TEST(ProfileValues, FloatsFollowTheDecimalSeparator) {
    struct Case {
        float value;
        char separator;
        const char* text;
    };
    // Each case is formatted and then parsed back with the same separator, so the written text
    // must round-trip to the same float.
    const Case written[] = {
        {0.2f, '.', "0.200000002980232"},
        {0.2f, ',', "0,200000002980232"},
        {4.5f, '.', "4.5"},
        {4.5f, ',', "4,5"},
        {4.0f, ',', "4"},
        {-0.25f, ',', "-0,25"},
    };
    for (const Case& c : written) {
        EXPECT_EQ(FormatProfileFloat(c.value, c.separator), c.text);
        EXPECT_EQ(ParseProfileFloat(c.text, c.separator), c.value) << c.text;
    }
    EXPECT_EQ(ParseProfileFloat("4.5", ','), std::nullopt)
        << "the other separator does not convert";
    EXPECT_EQ(ParseProfileFloat("1e3", '.'), 1000.0f);
    EXPECT_EQ(ParseProfileFloat(" 2 ", '.'), 2.0f);
    // nan and inf fail the character filter, 1e50 the float range check, "--1" the single-sign
    // rule, and "e5" because an exponent needs digits before it.
    for (const char* bad : {"", "abc", "1e", "1..2", "1e50", "nan", "inf", "--1", "e5"}) {
        EXPECT_EQ(ParseProfileFloat(bad, '.'), std::nullopt) << bad;
    }
}

TEST(ProfileValues, ColoursByNameOrNumber) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> value;
        const char* written;
    };
    // The case of a name does not matter when reading. Writing gives the table's spelling and a
    // name for any value the table holds, even one given as a number like "255"; other values are
    // written as $-hex.
    const Case cases[] = {
        {"clskyblue", 0x00F0CAA6, "clSkyBlue"},
        {"CLSILVER", 0x00C0C0C0, "clSilver"},
        {"$00646464", 0x00646464, "$00646464"},
        {"6579300", 0x00646464, "$00646464"},
        {"clBtnFace", 0xFF00000F, "clBtnFace"},
        {"clNone", 0x1FFFFFFF, "clNone"},
        {"clDefault", 0x20000000, "clDefault"},
        {"$FF000000", 0xFF000000, "clScrollBar"},
        {"255", 0x000000FF, "clRed"},
        {"$00ABCDEF", 0x00ABCDEF, "$00ABCDEF"},
        {"clNoSuchColour", std::nullopt, nullptr},
        {"", std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseProfileColor(c.text), c.value) << c.text;
        if (c.value) {
            EXPECT_EQ(FormatProfileColor(*c.value), c.written) << c.text;
        }
    }
}

TEST(SplitColor, BytesOverTwoHundredFiftyFiveUnclampedForSystemColours) {
    // Going by the expectations, the lowest byte is red and the third byte blue, each scaled by
    // 1/255.
    const ColorTriple plain = SplitColor(0x00FF8000);
    EXPECT_FLOAT_EQ(plain.r, 0.0f);
    EXPECT_FLOAT_EQ(plain.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(plain.b, 1.0f);
    // clBtnFace as a signed value is -16777201: the truncating split gives negative parts.
    const ColorTriple system = SplitColor(0xFF00000F);
    EXPECT_FLOAT_EQ(system.r, -241.0f / 255.0f);
    EXPECT_FLOAT_EQ(system.g, -255.0f / 255.0f);
    EXPECT_FLOAT_EQ(system.b, -255.0f / 255.0f);
}

}  // namespace
}  // namespace kestrel

#include "viewer/core/profile/TextUtil.h"

namespace kestrel {
namespace {

// Valid UTF-8 and plain ASCII come back unchanged; other byte sequences go through the fallback
// decoding.
TEST(DisplayText, Utf8AsItIsElseWindows1251) {
    EXPECT_EQ(DisplayText("Ошибка!"), "Ошибка!");
    EXPECT_EQ(DisplayText("plain"), "plain");
    // "Файл" in Windows-1251, and the special characters ё, № and the euro sign.
    EXPECT_EQ(DisplayText("\xD4\xE0\xE9\xEB"), "Файл");
    EXPECT_EQ(DisplayText("\xB8\xB9\x88"), "ё№€");
    EXPECT_FALSE(IsValidUtf8("\xD0"));          // cut sequence
    EXPECT_FALSE(IsValidUtf8("\xC0\x80"));      // overlong
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // surrogate
    // A complete four-byte sequence is accepted.
    EXPECT_TRUE(IsValidUtf8("\xF0\x9F\x98\x80"));
}

}  // namespace
}  // namespace kestrel
