// fuzz_texture_seeds OUT: writes the seeds of the DDS texture target into OUT/textures: every
// format the decoder reads, with and without mip levels, as cube maps and as volumes, and the
// headers the gate refuses (other formats, cube maps with faces missing, huge and wrapping sizes,
// lying mip counts and sizes, cut data), so that mutation starts on both sides of each of its
// lines.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "textures/DdsHeader.h"
#include "textures/testing/DdsBuilder.h"

namespace {

// Builds every seed as a pair of file name and bytes, in the order main writes them. Each builder
// below takes the spec by value and returns a changed copy, so calls nest, as in cube(mips(...)).
std::vector<std::pair<std::string, std::string>> TextureSeeds() {
    using namespace kestrel;
    using namespace kestrel::dds::testing;
    // The file the description makes, holding exactly the data its header asks for (capped for
    // refused headers).
    auto full = [](DdsSpec s) {
        const std::string head = DdsFile(s);
        // The header is checked on its own bytes, before any data is added. The file-size bound
        // given is the largest 64-bit value, so the verdict rests on the header fields and not on
        // how short this stub is.
        const DdsCheck check =
            CheckDdsHeader(std::as_bytes(std::span(head.data(), head.size())),
                           std::numeric_limits<std::uint64_t>::max(), kDdsMaxSide);
        // An accepted header gets exactly its payload, which is bytesNeeded less dataOffset. A
        // refused one gets 4096 bytes, so the file runs past its header and the refusal cannot
        // come from the length.
        s.dataBytes = check.accepted() ? check.image.bytesNeeded - check.image.dataOffset : 4096;
        return DdsFile(s);
    };
    auto mips = [](DdsSpec s, std::uint32_t count) {
        s.mipCount = count;
        // The count is written and the flag that marks it as present is set, so the check reads
        // the count.
        s.flags |= dds::flag::kMipMapCount;
        s.caps |= 0x400008;  // complex, mipmap
        return s;
    };
    auto cube = [](DdsSpec s) {
        s.caps |= 0x8;
        // caps2 is assigned and not OR-ed, so any caps2 bits the spec held before are dropped.
        s.caps2 = dds::caps2::kCubeMap | dds::caps2::kAllFaces;
        return s;
    };
    std::vector<std::pair<std::string, std::string>> out;
    auto dx10 = [](std::uint32_t dxgi, std::uint32_t width, std::uint32_t height) {
        DdsSpec s = Compressed(dds::kDx10, width, height);
        s.dxgiFormat = dxgi;
        return s;
    };
    const std::pair<const char*, std::uint32_t> compressed[] = {
        {"dxt1", dds::kDxt1}, {"dxt2", dds::kDxt2}, {"dxt3", dds::kDxt3},
        {"dxt4", dds::kDxt4}, {"dxt5", dds::kDxt5}, {"ati1", dds::kAti1},
        {"ati2", dds::kAti2}, {"bc4u", dds::kBc4U}, {"bc5u", dds::kBc5U}};
    // Each code gets six seeds. 5x3 does not fill whole 4x4 blocks. 16x8 with 5 levels ends
    // exactly at 1x1 (16x8, 8x4, 4x2, 2x1, 1x1), and the 8x8 cube with 4 levels does too.
    for (const auto& [name, code] : compressed) {
        const std::string n = name;
        out.emplace_back(n + "_4x4.dds", full(Compressed(code, 4, 4)));
        out.emplace_back(n + "_5x3.dds", full(Compressed(code, 5, 3)));
        out.emplace_back(n + "_16x8_mips.dds", full(mips(Compressed(code, 16, 8), 5)));
        out.emplace_back(n + "_cube_8x8.dds", full(cube(Compressed(code, 8, 8))));
        out.emplace_back(n + "_cube_8x8_mips.dds", full(cube(mips(Compressed(code, 8, 8), 4))));
        DdsSpec linear = Compressed(code, 8, 8);
        linear.flags |= dds::flag::kLinearSize;
        // An 8x8 image is 2x2 = 4 blocks: 4 × 8 = 32 bytes for the 8-byte-block formats and 4 × 16
        // = 64 for the rest.
        linear.pitchOrLinearSize = code == dds::kDxt1 || code == dds::kAti1 ? 32 : 64;
        out.emplace_back(n + "_linear_size.dds", full(linear));
    }
    // The DX10 extension's formats: BC1 to BC5 (typeless, unorm, srgb), BC7, 8-bit RGBA and BGRA.
    for (const std::uint32_t dxgi :
         {70u, 71u, 72u, 73u, 74u, 75u, 76u, 77u, 78u, 79u, 80u, 82u, 83u,
          97u, 98u, 99u, 27u, 28u, 29u, 87u, 88u, 90u, 91u, 92u, 93u}) {
        // Each DXGI format gets an odd-sized seed and a seed with a mip chain ending at 1x1.
        const std::string n = "dx10_" + std::to_string(dxgi);
        out.emplace_back(n + "_5x3.dds", full(dx10(dxgi, 5, 3)));
        out.emplace_back(n + "_16x8_mips.dds", full(mips(dx10(dxgi, 16, 8), 5)));
    }
    {
        DdsSpec s = mips(dx10(98, 8, 8), 4);
        s.miscFlag = 0x4;
        out.emplace_back("dx10_bc7_cube_mips.dds", full(s));
        s = dx10(71, 8, 8);
        // There is no byte count here: full sizes the data from whatever the check computes for
        // three layers.
        s.arraySize = 3;
        out.emplace_back("dx10_bc1_array_of_3.dds", full(s));
        s = dx10(87, 4, 4);
        s.depth = 4;
        out.emplace_back("dx10_bgra_volume.dds", full(s));
    }
    const struct {
        const char* name;
        std::uint32_t bits;
        bool luminance;
    } plain[] = {{"l8", 8, true},       {"l8a8", 16, true},    {"rgb332", 8, false},
                 {"rgb565", 16, false}, {"rgb888", 24, false}, {"argb8888", 32, false}};
    // At 3x5 the rows are not multiples of 4 bytes, for example 3 × 3 = 9 bytes per row for
    // rgb888.
    for (const auto& p : plain) {
        const std::string n = p.name;
        out.emplace_back(n + "_3x5.dds", full(Uncompressed(p.bits, 3, 5, p.luminance)));
        out.emplace_back(n + "_8x4_mips.dds",
                         full(mips(Uncompressed(p.bits, 8, 4, p.luminance), 4)));
        out.emplace_back(n + "_cube_4x4.dds", full(cube(Uncompressed(p.bits, 4, 4, p.luminance))));
    }
    {
        DdsSpec s = Uncompressed(16, 4, 4);
        s.pfFlags |= dds::pf::kAlphaPixels;
        s.masks = {0x7C00, 0x03E0, 0x001F, 0x8000};
        out.emplace_back("argb1555_4x4.dds", full(s));
        s = Uncompressed(32, 4, 4);
        s.masks = {0xFF, 0xFF00, 0xFF0000, 0xFF000000};
        out.emplace_back("abgr8888_4x4.dds", full(s));
        s = Uncompressed(16, 4, 4);
        s.pfFlags |= dds::pf::kAlphaPixels;
        s.masks = {0x0F00, 0x00F0, 0x000F, 0xF000};
        out.emplace_back("argb4444_4x4.dds", full(s));
        s = Uncompressed(8, 4, 4);
        s.pfFlags = dds::pf::kAlphaOnly;
        s.masks = {0, 0, 0, 0xFF};
        out.emplace_back("a8_4x4.dds", full(s));
        s = Uncompressed(8, 4, 4, true);
        s.pfFlags |= dds::pf::kAlphaPixels;
        s.masks = {0x0F, 0, 0, 0xF0};
        out.emplace_back("a4l4_4x4.dds", full(s));
        s = Uncompressed(16, 4, 4, true);
        s.pfFlags = dds::pf::kLuminance;
        s.masks = {0xFFFF, 0, 0, 0};
        out.emplace_back("l16_4x4.dds", full(s));
        s = Uncompressed(32, 4, 4);
        s.masks = {0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000};
        out.emplace_back("a2r10g10b10_4x4.dds", full(s));
        s = Uncompressed(24, 4, 4);
        s.pfFlags |= dds::pf::kAlphaPixels;
        s.masks = {0xF800, 0x07E0, 0x001F, 0xFF0000};
        out.emplace_back("rgb565a8_4x4.dds", full(s));
        s = Uncompressed(32, 5, 3);
        s.masks = {0xF0F0, 0x0F0F0000, 0x3, 0x80000000};  // masks with gaps
        out.emplace_back("gapped_masks_5x3.dds", full(s));
        // caps2 is replaced by the volume bit alone, and the depth flag is left unset, unlike the
        // volume seeds further down.
        s = mips(Compressed(dds::kDxt5, 8, 8), 4);
        s.depth = 4;
        s.caps2 = dds::caps2::kVolume;
        out.emplace_back("dxt5_volume_mips.dds", full(s));
    }

    // Refused by the gate: formats the decoder does not read.
    for (const std::uint32_t dxgi : {81u, 84u, 94u, 95u, 96u, 2u, 10u, 0u}) {
        // These formats are refused, so full gives each of them the 4096-byte tail.
        out.emplace_back("dx10_refused_" + std::to_string(dxgi) + ".dds", full(dx10(dxgi, 8, 8)));
    }
    {
        DdsSpec s = dx10(71, 4, 4);
        s.arraySize = 0;
        // This is written with DdsFile directly, with 8 bytes: one DXT1 4x4 block.
        s.dataBytes = 8;
        out.emplace_back("dx10_array_of_none.dds", DdsFile(s));
    }
    for (const std::uint32_t code :
         {dds::FourCC('R', 'X', 'G', 'B'), dds::FourCC('B', 'C', '4', 'S'), 36u, 111u, 112u, 113u,
          114u, 115u, 116u}) {
        out.emplace_back("format_" + std::to_string(code) + ".dds", full(Compressed(code, 8, 8)));
        DdsSpec volume = Compressed(code, 8, 8);
        // A depth of 0x10000 is 65536 slices, paired with each unread format.
        volume.depth = 0x10000;
        volume.caps2 = dds::caps2::kVolume;
        out.emplace_back("format_" + std::to_string(code) + "_huge_depth.dds", full(volume));
    }
    {
        DdsSpec s = cube(Compressed(dds::kDxt1, 4, 4));
        s.caps2 = dds::caps2::kCubeMap | 0x1400;  // +X and +Y only
        // 6 × 8 bytes is one DXT1 block for each of six faces. The length fits a whole cube, so
        // only the face bits are wrong.
        s.dataBytes = 6 * 8;
        out.emplace_back("cube_two_faces.dds", DdsFile(s));
        s = cube(Uncompressed(24, 4, 4));
        s.caps2 = dds::caps2::kCubeMap;
        // A 4x4 image at 24 bits is 48 bytes, times six faces.
        s.dataBytes = 6 * 48;
        out.emplace_back("cube_no_faces.dds", DdsFile(s));
    }
    for (const std::uint32_t depth : {4u, 0x10000u}) {
        DdsSpec s = Uncompressed(32, 16, 16);
        s.depth = depth;
        s.flags |= dds::flag::kDepth;
        s.caps2 = dds::caps2::kVolume;
        // One 16x16 slice at 4 bytes per pixel is 1024 bytes. 4096 bytes covers depth 4 exactly,
        // while depth 65536 would need 64 MiB.
        s.dataBytes = 4096;
        out.emplace_back("volume_depth_" + std::to_string(depth) + ".dds", DdsFile(s));
    }
    {
        // A row is 1431655766 × 3 = 4294967298 = 2^32 + 2 bytes, which is 2 in 32 bits. Three such
        // rows give 6, the bytes written.
        DdsSpec s = Uncompressed(24, 1431655766, 3);
        s.dataBytes = 6;
        out.emplace_back("wrap_1431655766x3.dds", DdsFile(s));
        // 65536 / 4 = 16384 blocks per side, and 16384² × 16 = 2^32 bytes, which is 0 in 32 bits.
        s = Compressed(dds::kDxt5, 65536, 65536);
        s.dataBytes = 64;
        out.emplace_back("huge_65536.dds", DdsFile(s));
        // 65536² × 4 × 2 = 2^35 bytes, a multiple of 2^32, so it too is 0 in 32 bits.
        s = Uncompressed(32, 65536, 65536);
        s.depth = 2;
        s.dataBytes = 64;
        out.emplace_back("wrap_volume.dds", DdsFile(s));
        // 4096² blocks × 8 bytes need 128 MiB, and the file holds 64 bytes.
        s = Compressed(dds::kDxt1, 16384, 16384);
        s.dataBytes = 64;
        out.emplace_back("largest_side_cut.dds", DdsFile(s));
    }
    {
        // A 4x4 image has only 3 levels down to 1x1 (4, 2, 1). The data gives one 8-byte block to
        // each of the 20 claimed levels, so only the count is false.
        DdsSpec s = mips(Compressed(dds::kDxt1, 4, 4), 20);
        s.dataBytes = 8 * 20;
        out.emplace_back("mips_past_1x1.dds", DdsFile(s));
        s = mips(Uncompressed(32, 16, 16), 5);
        // The data holds only the 1024-byte top level, with none for the four smaller levels.
        s.dataBytes = 16 * 16 * 4;
        out.emplace_back("mips_without_data.dds", DdsFile(s));
        s = Compressed(dds::kDxt1, 8, 8);
        s.flags |= dds::flag::kLinearSize;
        s.pitchOrLinearSize = 0xD0000000;
        // The true size, 32 bytes, is what the file holds: only the declared linear size lies.
        s.dataBytes = 32;
        out.emplace_back("linear_size_3.5GB.dds", DdsFile(s));
        // The same compressed image now claims a pitch instead of a linear size.
        s.flags = (s.flags & ~dds::flag::kLinearSize) | dds::flag::kPitch;
        s.pitchOrLinearSize = 2;
        out.emplace_back("dxt_with_pitch.dds", DdsFile(s));
        s = Uncompressed(24, 4, 4000);
        // 48 bytes are 4 rows of 4 × 3 bytes, against 4000 declared rows.
        s.dataBytes = 48;
        out.emplace_back("height_beyond_data.dds", DdsFile(s));
        const std::string whole = full(Compressed(dds::kDxt5, 8, 8));
        out.emplace_back("dxt5_cut.dds", whole.substr(0, whole.size() - 5));
        // 128 bytes are the magic plus the header, with no data.
        out.emplace_back("header_only.dds", whole.substr(0, 128));
        // These bytes do not begin with the DDS magic.
        out.emplace_back("not_dds.dds", "\x89PNG\r\n\x1a\n");
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: fuzz_texture_seeds OUT\n", stderr);
        // A wrong argument count exits with 2, so it cannot be confused with a write failure,
        // which exits with 1.
        return 2;
    }
    try {
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
        // An existing folder is kept, and ofstream truncates any seed of the same name.
        std::filesystem::create_directories(folder);
        for (const auto& [name, bytes] : TextureSeeds()) {
            std::ofstream out(folder / name, std::ios::binary);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            // The stream state is checked after the write, so a failure to open shows up here as
            // well.
            if (!out) throw std::runtime_error("cannot write " + (folder / name).string());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fuzz_texture_seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
