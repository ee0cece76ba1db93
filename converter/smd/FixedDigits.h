#pragma once

// The digit steps of the converter's "%f" text for the values most lines hold (|v| < 100), made
// two values at a time: once with SSE2 where the processor has it and once in plain integers, the
// same results both ways.

#include <bit>
#include <cfloat>
#include <cstdint>

#include "converter/maths/Sse2.h"

namespace rigbridge {

// The bits of 100.0f: a magnitude below it has at most two digits before the point, also once
// rounded to six decimals (the float below 100 is 99.99999237).
inline constexpr std::uint32_t kTwoDigitBound = 0x42C80000;

// The digits of a number go out as one word, the first in its lowest byte.
static_assert(std::endian::native == std::endian::little,
              "the text is made in little-endian words");

// The rounding below adds in double, which must not be carried out in a wider type and rounded
// twice.
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must round to double");

// |v| x 10^6 rounded to the nearest integer, ties to even, as printf rounds the exact binary value,
// for |v| < 2^24. The product is exact in a double (24 significant bits times the 14 of
// 10^6 / 2^6) and below 2^44; added to 2^52 it is rounded to a whole number by the processor,
// which then stands in the low bits of the sum.
inline std::uint64_t ScaledMagnitude(float v) {
    const float magnitude = std::bit_cast<float>(std::bit_cast<std::uint32_t>(v) & 0x7FFFFFFF);
    const double sum = double{magnitude} * 1e6 + 0x1p52;
    return std::bit_cast<std::uint64_t>(sum) & ((std::uint64_t{1} << 52) - 1);
}

// The eight decimal digits of x < 10^8 with leading zeros, as ASCII in one little-endian word.
inline std::uint64_t EightDigitsSwar(std::uint32_t x) {
    // Worked out in the lanes of one word, halving the digits in each at every step: a few
    // multiplications instead of a table, which would take the cache from the output buffer.
    // Four digits in each 32-bit lane, the first ones in the low lane.
    const std::uint64_t high = x / 10000;
    const std::uint64_t fours = high | (x - high * 10000) << 32;
    // Two in each 16-bit lane: n / 100 = n x 10486 >> 20 for n < 10^4.
    const std::uint64_t hundreds = (fours * 10486 >> 20) & 0x0000007F0000007F;
    const std::uint64_t twos = hundreds | (fours - hundreds * 100) << 16;
    // One in each byte: n / 10 = n x 103 >> 10 for n < 100.
    const std::uint64_t tens = (twos * 103 >> 10) & 0x000F000F000F000F;
    const std::uint64_t ones = tens | (twos - tens * 10) << 8;
    return ones | 0x3030303030303030;
}

// The eight digits of |v| x 10^6, rounded, for two values below 100 in magnitude given by their
// bits, into digits[0] and digits[1]: the integer way.
inline void PairDigitsPortable(std::uint32_t a, std::uint32_t b, std::uint64_t digits[2]) {
    digits[0] =
        EightDigitsSwar(static_cast<std::uint32_t>(ScaledMagnitude(std::bit_cast<float>(a))));
    digits[1] =
        EightDigitsSwar(static_cast<std::uint32_t>(ScaledMagnitude(std::bit_cast<float>(b))));
}

#if KESTREL_SSE2
// The same with each step done once for both, one value in each half of a vector.
inline void PairDigitsSse2(std::uint32_t a, std::uint32_t b, std::uint64_t digits[2]) {
    const __m128i bits = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(a)),
                                            _mm_cvtsi32_si128(static_cast<int>(b)));
    const __m128 magnitudes = _mm_castsi128_ps(_mm_and_si128(bits, _mm_set1_epi32(0x7FFFFFFF)));
    const __m128d sum =
        _mm_add_pd(_mm_mul_pd(_mm_cvtps_pd(magnitudes), _mm_set1_pd(1e6)), _mm_set1_pd(0x1p52));
    // q < 10^8 in the low 32 bits of each half; the exponent of the sum above them is shifted or
    // multiplied away below.
    const __m128i q = _mm_castpd_si128(sum);
    // Four digits in each 32-bit lane: q / 10^4 = q x 0xD1B71759 >> 45, as compilers divide, and
    // the remainder above it.
    const __m128i high =
        _mm_srli_epi64(_mm_mul_epu32(q, _mm_set1_epi32(static_cast<int>(0xD1B71759))), 45);
    const __m128i low = _mm_sub_epi32(q, _mm_mul_epu32(high, _mm_set1_epi32(10000)));
    const __m128i fours = _mm_or_si128(high, _mm_slli_epi64(low, 32));
    // Two in each 16-bit lane: n / 100 = (n x 5243 >> 16) >> 3 for n < 10^4, the high half of each
    // 32-bit lane staying 0; the product with 100 is taken in whole 32-bit lanes.
    const __m128i hundreds = _mm_srli_epi16(_mm_mulhi_epu16(fours, _mm_set1_epi16(5243)), 3);
    const __m128i rest = _mm_sub_epi32(fours, _mm_madd_epi16(hundreds, _mm_set1_epi32(100)));
    const __m128i twos = _mm_or_si128(hundreds, _mm_slli_epi32(rest, 16));
    // One in each byte: n x 6554 = n / 10 x 2^16 + a fraction of which x 10 >> 16 is n % 10, for
    // n < 100.
    const __m128i tens = _mm_mulhi_epu16(twos, _mm_set1_epi16(6554));
    const __m128i fraction = _mm_mullo_epi16(twos, _mm_set1_epi16(6554));
    const __m128i ones = _mm_mulhi_epu16(fraction, _mm_set1_epi16(10));
    const __m128i text =
        _mm_or_si128(_mm_or_si128(tens, _mm_slli_epi16(ones, 8)), _mm_set1_epi8('0'));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(digits), text);
}
#endif

// From the eight digits of a value below 100 (times 10^6), the text after its first digit: the
// second, the point, then the six decimals, which stand in their place already.
inline std::uint64_t Tail(std::uint64_t digits) {
    return (digits & ~std::uint64_t{0xFFFF}) | (digits >> 8 & 0xFF) | std::uint64_t{'.'} << 8;
}

// Tail of each of two values' digits: the integer way.
inline void PairTailsPortable(const std::uint64_t digits[2], std::uint64_t tails[2]) {
    tails[0] = Tail(digits[0]);
    tails[1] = Tail(digits[1]);
}

#if KESTREL_SSE2
// The same in one vector, where the digits were made: the tails are stored from it as they are.
inline void PairTailsSse2(const std::uint64_t digits[2], std::uint64_t tails[2]) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(digits));
    const __m128i second = _mm_and_si128(_mm_srli_epi64(d, 8), _mm_set1_epi64x(0xFF));
    const __m128i decimals = _mm_and_si128(d, _mm_set1_epi64x(~std::int64_t{0xFFFF}));
    const __m128i point = _mm_set1_epi64x(std::int64_t{'.'} << 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(tails),
                     _mm_or_si128(_mm_or_si128(second, decimals), point));
}
#endif

inline void PairDigits(std::uint32_t a, std::uint32_t b, std::uint64_t digits[2]) {
#if KESTREL_SSE2
    PairDigitsSse2(a, b, digits);
#else
    PairDigitsPortable(a, b, digits);
#endif
}

inline void PairTails(const std::uint64_t digits[2], std::uint64_t tails[2]) {
#if KESTREL_SSE2
    PairTailsSse2(digits, tails);
#else
    PairTailsPortable(digits, tails);
#endif
}

}  // namespace rigbridge
