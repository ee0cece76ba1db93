#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>

#include "converter/smd/FixedDigits.h"
#include "converter/smd/SmdText.h"

namespace {

std::string Fixed(float v) {
    char buf[rigbridge::kMaxFixedLength];
    return {buf, rigbridge::FormatFixed(buf, v)};
}

std::string Printf(float v) {
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%f", static_cast<double>(v));
    return {buf, static_cast<std::size_t>(n)};
}

TEST(FormatFixed, WritesSixDecimalsLikePrintf) {
    const struct {
        float v;
        const char* text;
    } cases[] = {
        {0.0f, "0.000000"},
        {-0.0f, "-0.000000"},
        {1.0f, "1.000000"},
        {-0.25f, "-0.250000"},
        {0.0078125f, "0.007812"},  // exactly halfway: ties go to the even digit
        {0.0234375f, "0.023438"},  // exactly halfway, rounds up to even
        {-1e-9f, "-0.000000"},     // the sign stays on a value that rounds to zero
        {0.0000005f, "0.000000"},  // just below half of the last digit
        {123456.789f, "123456.789062"},
        {0.99999994f, "1.000000"},    // rounded up to the next integer
        {9.999999f, "9.999999"},      // the last float with one digit before the point
        {10.0f, "10.000000"},         // the first with two
        {-99.99999f, "-99.999992"},   // the last with two
        {99.9999999f, "100.000000"},  // the float nearest 100: three
        {16777216.0f, "16777216.000000"},
        {3.0e38f, "300000000549775575777803994281145270272.000000"},
        {std::numeric_limits<float>::denorm_min(), "0.000000"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
        {std::numeric_limits<float>::quiet_NaN(), "nan"},
        {-std::numeric_limits<float>::quiet_NaN(), "-nan"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Fixed(c.v), c.text) << c.text;
        EXPECT_EQ(Printf(c.v), c.text) << "the table itself agrees with printf";
    }
}

TEST(FormatFixed, AgreesWithPrintfOnRandomFloats) {
    std::mt19937 rng(20240611);
    // Random bit patterns cover every exponent; values of the sizes the files hold get more weight.
    std::uniform_int_distribution<std::uint32_t> bits;
    std::uniform_real_distribution<float> small(-1000.0f, 1000.0f);
    for (int i = 0; i < 200000; ++i) {
        const float v = i % 2 ? std::bit_cast<float>(bits(rng)) : small(rng);
        ASSERT_EQ(Fixed(v), Printf(v)) << std::bit_cast<std::uint32_t>(v);
    }
    // Floats below 100 in magnitude (the values of most lines, written by the shortest path) at a
    // stride over their bit patterns.
    for (std::uint32_t b = 0; b < std::bit_cast<std::uint32_t>(100.0f); b += 4093) {
        for (float v : {std::bit_cast<float>(b), -std::bit_cast<float>(b)}) {
            ASSERT_EQ(Fixed(v), Printf(v)) << std::bit_cast<std::uint32_t>(v);
        }
    }
    // Every float whose exact value is a tie at the sixth decimal: k / 2^n with odd k and n = 7.
    for (std::uint32_t k = 1; k < 100000; k += 2) {
        const float v = static_cast<float>(k) / 128.0f;
        ASSERT_EQ(Fixed(v), Printf(v)) << v;
    }
}

// The digit step of FormatFixed on every value it is given (the six decimals, below 10^6), and on
// a spread of the rest of its range.
TEST(FormatFixed, EightDigitsOfEveryDecimalPart) {
    auto expect = [](std::uint32_t x) {
        char want[16];
        std::snprintf(want, sizeof want, "%08u", x);
        const std::uint64_t got = rigbridge::EightDigits(x);
        char text[8];
        std::memcpy(text, &got, sizeof got);
        return std::string_view(text, 8) == std::string_view(want, 8);
    };
    for (std::uint32_t x = 0; x < 1000000; ++x) ASSERT_TRUE(expect(x)) << x;
    for (std::uint32_t x = 1000000; x < 100000000; x += 997) ASSERT_TRUE(expect(x)) << x;
    ASSERT_TRUE(expect(99999999));
}

// The digits of two values at once and the text after the first of them, both ways the converter
// can work them out, against the digits printf writes, on floats below 100 at a stride over their
// bit patterns and on both sides of the bounds where the count of integer digits changes.
TEST(FormatFixed, PairDigitsAgreeWithPrintf) {
    auto printed = [](std::uint32_t bits) {
        std::string text = Printf(std::abs(std::bit_cast<float>(bits)));
        text.erase(text.find('.'), 1);
        return std::string(8 - text.size(), '0') + text;
    };
    auto printedTail = [&](std::uint32_t bits) {
        const std::string digits = printed(bits);
        return digits.substr(1, 1) + "." + digits.substr(2);
    };
    auto text = [](std::uint64_t word) {
        char chars[8];
        std::memcpy(chars, &word, sizeof chars);
        return std::string(chars, sizeof chars);
    };
    using Pair = void (*)(std::uint32_t, std::uint32_t, std::uint64_t*);
    using Tails = void (*)(const std::uint64_t*, std::uint64_t*);
    const std::pair<Pair, Tails> ways[] = {
        {rigbridge::PairDigitsPortable, rigbridge::PairTailsPortable},
#if KESTREL_SSE2
        {rigbridge::PairDigitsSse2, rigbridge::PairTailsSse2},
#endif
    };
    auto check = [&](std::uint32_t a, std::uint32_t b) {
        for (const auto& [pairDigits, pairTails] : ways) {
            std::uint64_t digits[2], tails[2];
            pairDigits(a, b, digits);
            pairTails(digits, tails);
            ASSERT_EQ(text(digits[0]), printed(a)) << a;
            ASSERT_EQ(text(digits[1]), printed(b)) << b;
            ASSERT_EQ(text(tails[0]), printedTail(a)) << a;
            ASSERT_EQ(text(tails[1]), printedTail(b)) << b;
        }
    };
    const std::uint32_t hundred = std::bit_cast<std::uint32_t>(100.0f);
    for (std::uint32_t b = 0; b < hundred; b += 1021) check(b, (hundred - 1 - b) | 0x80000000u);
    for (float edge : {1.0f, 10.0f, 100.0f}) {
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(edge);
        for (std::uint32_t b = bits - 2000; b < std::min(bits, hundred); ++b)
            check(b, b ^ 0x80000000u);
    }
    // Every tie at the sixth decimal below 100.
    for (std::uint32_t k = 1; k < 12800; k += 2) {
        const float tie = static_cast<float>(k) / 128.0f;
        check(std::bit_cast<std::uint32_t>(tie), std::bit_cast<std::uint32_t>(-tie));
    }
}

// Lines of three, six and eight values, the counts the converter writes, through SmdFile::Line and
// the number lines, against printf: values below 100 take the path that works on two at a time,
// and a larger value or an infinity anywhere in the line sends it all the other way.
TEST(NumberLine, LinesAgreeWithPrintf) {
    auto printed = [](std::initializer_list<float> values) {
        std::string text;
        for (float v : values) text.append(" ").append(Printf(v));
        return text;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const std::initializer_list<float> lines[] = {
        {0.0f, -0.0f, 1.0f},
        {9.999999f, 10.0f, -9.9999995f},
        {0.0078125f, -0.0234375f, -1e-9f, 0.0000005f, 99.99999f, -10.0f},
        {99.9999999f, 0.5f, -0.5f},
        {1.5f, -2.25f, 3.0f, 4.0f, 123456.789f, -6.0f},
        {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, -inf},
        {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, -0.8f},
        {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 3.0e38f},
    };
    const rigbridge::PaddedText head("7"), tail("\n");
    rigbridge::SmdFile file;
    std::string want;
    for (const auto& line : lines) {
        EXPECT_EQ(rigbridge::ValuesText(line), printed(line));
        EXPECT_EQ(rigbridge::NumberLineText(-3, line),
                  std::string("-3").append(printed(line)).append("\n"));
        file.Line(head, line, tail);
        want.append("7").append(printed(line)).append("\n");
    }
    // Random lines, most values below 100 as in the files, some beyond.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> small(-100.0f, 100.0f), large(-1e6f, 1e6f);
    for (int i = 0; i < 20000; ++i) {
        auto value = [&] { return i % 7 == 0 && rng() % 4 == 0 ? large(rng) : small(rng); };
        const float v[6] = {value(), value(), value(), value(), value(), value()};
        file.Line(head, {v[0], v[1], v[2], v[3], v[4], v[5]}, tail);
        file.Line(head, {v[3], v[4], v[5]}, tail);
        want.append("7").append(printed({v[0], v[1], v[2], v[3], v[4], v[5]})).append("\n");
        want.append("7").append(printed({v[3], v[4], v[5]})).append("\n");
    }
    ASSERT_EQ(file.Memory(), want);
}

TEST(NumberLine, ValuesAreTheLineWithoutItsStartAndEnd) {
    const std::initializer_list<float> values = {1.5f, -0.0f, 123456.789f, 1e-7f, -3.0e38f};
    EXPECT_EQ(rigbridge::NumberLineText(42, values), "42" + rigbridge::ValuesText(values) + "\n");
    EXPECT_EQ(rigbridge::ValuesText({0.25f, -1}), " 0.250000 -1.000000");
    EXPECT_EQ(rigbridge::NumberLineText(-7, {}), "-7\n");
}

}  // namespace
