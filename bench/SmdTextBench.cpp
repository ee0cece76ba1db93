// How fast the converter's number text is made: its own "%f" formatter beside snprintf and
// std::to_chars, which give the same text.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <random>
#include <vector>

#include "converter/SmdText.h"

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

// Whole animation lines as the converter writes them: a bone's number, six values, a line feed.
// Each round fills a fresh in-memory file, which takes the buffer the last one left.
constexpr std::size_t kLineValues = 6;

void BM_Line(benchmark::State& state) {
    const rigbridge::PaddedText head("17"), tail("\n");
    const std::vector<float>& v = Values();
    for (auto _ : state) {
        rigbridge::SmdFile out;
        for (std::size_t i = 0; i + kLineValues <= v.size(); i += kLineValues)
            out.Line(head, {v[i], v[i + 1], v[i + 2], v[i + 3], v[i + 4], v[i + 5]}, tail);
        benchmark::DoNotOptimize(out.Memory().data());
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
BENCHMARK(BM_LineSnprintf);

}  // namespace

BENCHMARK_MAIN();
