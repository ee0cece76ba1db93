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

BENCHMARK(BM_FormatFixed);
BENCHMARK(BM_Snprintf);
BENCHMARK(BM_ToChars);

}  // namespace

BENCHMARK_MAIN();
