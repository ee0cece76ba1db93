// How fast the converter's number text is made: its own "%f" formatter beside snprintf and
// std::to_chars, which give the same text.

#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "converter/smd/SmdText.h"

namespace {

// Values of the sizes an SMD file holds: positions, normals, texture coordinates, angles.
const std::vector<float>& Values() {
    static const std::vector<float> values = [] {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> d(-50.0f, 50.0f);
        std::vector<float> v(4096);
        for (float& f : v) f = d(rng);
        return v;
    }();
    return values;
}

void BM_FormatFixed(benchmark::State& state) {
    char buf[rigbridge::kMaxFixedLength];
    for (auto _ : state) {
        for (float v : Values()) benchmark::DoNotOptimize(rigbridge::FormatFixed(buf, v));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Values().size()));
}

void BM_Snprintf(benchmark::State& state) {
    char buf[64];
    for (auto _ : state) {
        for (float v : Values()) {
            benchmark::DoNotOptimize(std::snprintf(buf, sizeof buf, "%f", static_cast<double>(v)));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Values().size()));
}

void BM_ToChars(benchmark::State& state) {
    char buf[64];
    for (auto _ : state) {
        for (float v : Values()) {
            benchmark::DoNotOptimize(
                std::to_chars(buf, buf + sizeof buf, double{v}, std::chars_format::fixed, 6));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Values().size()));
}

// The baseline for whole lines: "%f" the way this converter first wrote it, from a 40 KB table of
// four-digit words and a rounding by integer shifts.
namespace table {

const std::array<std::uint32_t, 10000> kFourDigits = [] {
    std::array<std::uint32_t, 10000> table{};
    for (std::uint32_t i = 0; i < 10000; ++i) {
        const std::uint32_t d[4] = {i / 1000, i / 100 % 10, i / 10 % 10, i % 10};
        table[i] = (d[0] | d[1] << 8 | d[2] << 16 | d[3] << 24) | 0x30303030u;
    }
    return table;
}();

std::uint64_t EightDigits(std::uint32_t x) {
    return kFourDigits[x / 10000] | std::uint64_t{kFourDigits[x % 10000]} << 32;
}

inline char* Fixed(char* out, float v) {
    const auto bits = std::bit_cast<std::uint32_t>(v);
    const std::uint32_t exponentBits = (bits >> 23) & 0xFF;
    const std::uint32_t fraction = bits & 0x7FFFFF;
    const std::uint64_t mantissa = exponentBits ? (fraction | 0x800000u) : fraction;
    const int exponent = exponentBits ? static_cast<int>(exponentBits) - 150 : -149;
    if (exponentBits == 0xFF || exponent > 0) return rigbridge::FormatFixed(out, v);
    const std::uint64_t scaled = mantissa * 1000000;
    const int shift = -exponent;
    std::uint64_t q = 0;
    if (shift == 0) {
        q = scaled;
    } else if (shift <= 45) {
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        q = (scaled + (half - 1) + ((scaled >> shift) & 1)) >> shift;
    }
    *out = '-';
    out += bits >> 31;
    if (q >= 100000000) return rigbridge::FormatFixed(out - (bits >> 31), v);
    const std::uint64_t d = EightDigits(static_cast<std::uint32_t>(q));
    const std::uint64_t point = '.';
    const std::uint64_t two = (d & 0xFFFF) | point << 16 | (d >> 16) << 24;
    const std::uint64_t one = static_cast<std::uint64_t>(q < 10000000);
    const std::uint64_t text = two >> (8 * one) | (d >> 56 << 56 & (0 - one));
    std::memcpy(out, &text, sizeof text);
    out[8] = static_cast<char>(d >> 56);
    return out + 9 - one;
}

}  // namespace table

// Whole animation lines as the converter writes them: a bone's number, six values, a line feed.
// Each round fills a fresh in-memory file, which takes the buffer the last one left; the text stays
// in that buffer, as it would until the buffer fills in a file.
constexpr std::size_t kLineValues = 6;

void BM_Line(benchmark::State& state) {
    const rigbridge::PaddedText head("17"), tail("\n");
    const std::vector<float>& v = Values();
    for (auto _ : state) {
        rigbridge::SmdFile out;
        for (std::size_t i = 0; i + kLineValues <= v.size(); i += kLineValues)
            out.Line(head, {v[i], v[i + 1], v[i + 2], v[i + 3], v[i + 4], v[i + 5]}, tail);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() *
                            static_cast<std::int64_t>(v.size() / kLineValues * kLineValues));
}

// SmdFile::Line with the table formatter: the baseline, called in the same way, through a call the
// compiler cannot inline.
struct TableLines {
    std::vector<char> buffer = std::vector<char>(1 << 20);
    std::size_t used = 0;

    static void Line(TableLines& file, const rigbridge::PaddedText& head,
                     std::initializer_list<float> values, const rigbridge::PaddedText& tail) {
        if (file.used + head.size() + tail.size() + 64 * values.size() > file.buffer.size())
            file.used = 0;
        char* out = file.buffer.data() + file.used;
        for (std::size_t i = 0; i < head.size(); i += rigbridge::kTextBlock)
            std::memcpy(out + i, head.data() + i, rigbridge::kTextBlock);
        out += head.size();
        for (float v : values) {
            *out++ = ' ';
            out = table::Fixed(out, v);
        }
        for (std::size_t i = 0; i < tail.size(); i += rigbridge::kTextBlock)
            std::memcpy(out + i, tail.data() + i, rigbridge::kTextBlock);
        file.used = out + tail.size() - file.buffer.data();
    }
};

void BM_LineTable(benchmark::State& state) {
    const rigbridge::PaddedText head("17"), tail("\n");
    const std::vector<float>& v = Values();
    TableLines file;
    auto* line = &TableLines::Line;
    benchmark::DoNotOptimize(line);
    for (auto _ : state) {
        file.used = 0;
        for (std::size_t i = 0; i + kLineValues <= v.size(); i += kLineValues)
            line(file, head, {v[i], v[i + 1], v[i + 2], v[i + 3], v[i + 4], v[i + 5]}, tail);
        benchmark::DoNotOptimize(file.buffer.data());
    }
    state.SetItemsProcessed(state.iterations() *
                            static_cast<std::int64_t>(v.size() / kLineValues * kLineValues));
}

// The same lines through snprintf, the text the converter's lines must equal.
void BM_LineSnprintf(benchmark::State& state) {
    const std::vector<float>& v = Values();
    std::vector<char> text(v.size() / kLineValues * (3 + kLineValues * 64 + 1) + 1);
    for (auto _ : state) {
        char* p = text.data();
        for (std::size_t i = 0; i + kLineValues <= v.size(); i += kLineValues) {
            auto d = [&](std::size_t k) { return static_cast<double>(v[i + k]); };
            p += std::snprintf(p, text.data() + text.size() - p, "17 %f %f %f %f %f %f\n", d(0),
                               d(1), d(2), d(3), d(4), d(5));
        }
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() *
                            static_cast<std::int64_t>(v.size() / kLineValues * kLineValues));
}

BENCHMARK(BM_FormatFixed);
BENCHMARK(BM_Snprintf);
BENCHMARK(BM_ToChars);
BENCHMARK(BM_Line);
BENCHMARK(BM_LineTable);
BENCHMARK(BM_LineSnprintf);

}  // namespace

BENCHMARK_MAIN();
