// Decoding a 2048 x 2048 texture with its 12 mip levels: DXT5 by DevIL (the image library the
// program decoded with before) and by the program's own decoder, and the same as BC7 by the
// program's decoder; bench/dds_decode_bench.sh prints the ratios.

#include <IL/il.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <span>
#include <string>

#include "textures/DdsDecode.h"
#include "textures/testing/DdsBuilder.h"

namespace {

using namespace kestrel::dds::testing;

constexpr std::uint32_t kSide = 2048;
constexpr std::uint32_t kLevels = 12;

// The file of the given format, its blocks random (BC7 blocks spread evenly over the eight
// modes, as a mode is a block's first byte's lowest set bit).
std::string Texture(std::uint32_t fourCC, std::uint32_t dxgi) {
    DdsSpec spec = Compressed(fourCC, kSide, kSide);
    spec.dxgiFormat = dxgi;
    spec.mipCount = kLevels;
    spec.flags |= kestrel::dds::flag::kMipMapCount;
    spec.caps |= 0x400008;  // complex, mipmap
    std::string file = DdsFile(spec);
    const std::size_t header = file.size();
    std::uint64_t blocks = 0;
    for (std::uint32_t level = 0; level < kLevels; ++level) {
        const std::uint64_t side = std::max<std::uint32_t>(1, kSide >> level);
        blocks += (side + 3) / 4 * ((side + 3) / 4);
    }
    std::mt19937 random(2048);
    file.resize(header + blocks * 16);
    for (std::size_t i = header; i < file.size(); ++i) file[i] = static_cast<char>(random());
    if (fourCC == kestrel::dds::kDx10) {
        for (std::size_t at = header; at < file.size(); at += 16) {
            const unsigned mode = random() % 8;
            file[at] = static_cast<char>((unsigned(file[at]) << (mode + 1) | 1u << mode) & 0xFF);
        }
    }
    return file;
}

const std::string& Dxt5() {
    static const std::string file = Texture(kestrel::dds::kDxt5, 0);
    return file;
}

const std::string& Bc7() {
    static const std::string file = Texture(kestrel::dds::kDx10, 98);
    return file;
}

void DecodeOurs(benchmark::State& state, const std::string& file) {
    const auto bytes = std::as_bytes(std::span(file.data(), file.size()));
    for (auto _ : state) {
        const kestrel::DdsCheck check = kestrel::CheckDds(bytes, kestrel::kDdsMaxSide);
        if (!check.accepted()) state.SkipWithError(check.refusal->reason.c_str());
        const kestrel::DecodedDds decoded = kestrel::DecodeDds(bytes, check.image);
        benchmark::DoNotOptimize(decoded.images.back().pixels.data());
    }
}

void BM_DevilDxt5(benchmark::State& state) {
    static const bool started = [] {
        ilInit();
        return true;
    }();
    (void)started;
    const std::string& file = Dxt5();
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    for (auto _ : state) {
        if (!ilLoadL(IL_DDS, file.data(), static_cast<ILuint>(file.size()))) {
            state.SkipWithError("DevIL did not decode the texture");
        }
        benchmark::DoNotOptimize(ilGetData());
    }
    ilDeleteImages(1, &image);
}

void BM_OursDxt5(benchmark::State& state) {
    DecodeOurs(state, Dxt5());
}

void BM_OursBc7(benchmark::State& state) {
    DecodeOurs(state, Bc7());
}

}  // namespace

BENCHMARK(BM_DevilDxt5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursDxt5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursBc7)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
