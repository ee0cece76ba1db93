#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "textures/BlockDecode.h"
#include "textures/DdsDecode.h"
#include "textures/testing/DdsBuilder.h"

namespace kestrel {
namespace {

using namespace dds::testing;
namespace pf = dds::pf;
using Rgba = std::array<int, 4>;

std::span<const std::byte> Bytes(const std::string& s) {
    return std::as_bytes(std::span(s.data(), s.size()));
}

// A file of the given description whose data is exactly `data`.
std::string FileWith(DdsSpec spec, const std::string& data) {
    spec.dataBytes = 0;
    return DdsFile(spec) + data;
}

Rgba PixelAt(const RgbaImage& image, std::uint32_t x, std::uint32_t y) {
    const std::size_t at = (std::size_t{y} * image.width + x) * 4;
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2], image.pixels[at + 3]};
}

RgbaImage DecodeTop(const std::string& file) {
    const DdsCheck check = CheckDds(Bytes(file), kDdsMaxSide);
    EXPECT_TRUE(check.accepted()) << check.refusal->reason;
    return check.accepted() ? DecodeDdsLevel(Bytes(file), check.image, 0, 0) : RgbaImage{};
}

DdsSpec Masked(std::uint32_t flags, std::uint32_t bits, std::array<std::uint32_t, 4> masks) {
    DdsSpec s = Uncompressed(bits, 1, 1);
    s.pfFlags = flags;
    s.masks = masks;
    return s;
}

// One pixel of each layout, with its channels worked out by hand: a channel of n bits scales its
// value v to round(v * 255 / (2^n - 1)); a channel without a mask is 0, alpha without one 255.
TEST(DdsDecode, MaskedLayoutsGiveTheHandWorkedChannels) {
    struct Case {
        const char* name;
        DdsSpec spec;
        std::string pixel;  // little-endian bytes
        Rgba expected;
    };
    const std::uint32_t rgb = pf::kRgb, rgba = pf::kRgb | pf::kAlphaPixels;
    const std::uint32_t lum = pf::kLuminance, luma = pf::kLuminance | pf::kAlphaPixels;
    const DdsSpec rgb565 = Masked(rgb, 16, {0xF800, 0x07E0, 0x001F, 0});
    const DdsSpec argb1555 = Masked(rgba, 16, {0x7C00, 0x03E0, 0x001F, 0x8000});
    const Case cases[] = {
        {"RGB565 red", rgb565, std::string("\x00\xF8", 2), {255, 0, 0, 255}},
        {"RGB565 16/31, 32/63, 16/31", rgb565, "\x10\x84", {132, 130, 132, 255}},
        {"ARGB1555 red, alpha set", argb1555, std::string("\x00\xFC", 2), {255, 0, 0, 255}},
        {"ARGB1555 blue, alpha clear", argb1555, std::string("\x1F\x00", 2), {0, 0, 255, 0}},
        {"ARGB4444",
         Masked(rgba, 16, {0x0F00, 0x00F0, 0x000F, 0xF000}),
         "\x4A\x8F",
         {255, 68, 170, 136}},
        {"RGB332 5/7, 5/7, 2/3",
         Masked(rgb, 8, {0xE0, 0x1C, 0x03, 0}),
         "\xB6",
         {182, 182, 170, 255}},
        {"A8", Masked(pf::kAlphaOnly, 8, {0, 0, 0, 0xFF}), "\x80", {0, 0, 0, 128}},
        {"L8", Masked(lum, 8, {0xFF, 0, 0, 0}), "\x40", {64, 64, 64, 255}},
        {"L8A8", Masked(luma, 16, {0xFF, 0, 0, 0xFF00}), "\x40\xC0", {64, 64, 64, 192}},
        {"A4L4", Masked(luma, 8, {0x0F, 0, 0, 0xF0}), "\x3C", {204, 204, 204, 51}},
        {"L16",
         Masked(lum, 16, {0xFFFF, 0, 0, 0}),
         std::string("\x00\x80", 2),
         {128, 128, 128, 255}},
        {"RGB888 (bytes blue, green, red)",
         Masked(rgb, 24, {0xFF0000, 0xFF00, 0xFF, 0}),
         "\x10\x20\x30",
         {0x30, 0x20, 0x10, 255}},
        {"XRGB8888: an alpha mask without the alpha flag is not alpha",
         Masked(rgb, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}),
         "\x10\x20\x30\x40",
         {0x30, 0x20, 0x10, 255}},
        {"ABGR8888",
         Masked(rgba, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}),
         "\x10\x20\x30\x40",
         {0x10, 0x20, 0x30, 0x40}},
        {"A2R10G10B10 1023, 512, 0, 2",
         Masked(rgba, 32, {0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000}),
         std::string("\x00\x00\xF8\xBF", 4),
         {255, 128, 0, 170}},
        {"24 bits: 5:6:5 and an alpha byte",
         Masked(rgba, 24, {0xF800, 0x07E0, 0x001F, 0xFF0000}),
         std::string("\x1F\x00\x80", 3),
         {0, 0, 255, 128}},
    };
    for (const Case& c : cases) {
        const RgbaImage image = DecodeTop(FileWith(c.spec, c.pixel));
        ASSERT_EQ(image.pixels.size(), 4u) << c.name;
        EXPECT_EQ(PixelAt(image, 0, 0), c.expected) << c.name;
    }

    // The DX10 8-bit layouts.
    DdsSpec bgra = Compressed(dds::kDx10, 1, 1);
    bgra.dxgiFormat = 87;
    EXPECT_EQ(PixelAt(DecodeTop(FileWith(bgra, "\x10\x20\x30\x40")), 0, 0),
              (Rgba{0x30, 0x20, 0x10, 0x40}));
    bgra.dxgiFormat = 88;  // BGRX: the fourth byte is no alpha
    EXPECT_EQ(PixelAt(DecodeTop(FileWith(bgra, "\x10\x20\x30\x40")), 0, 0),
              (Rgba{0x30, 0x20, 0x10, 255}));
    bgra.dxgiFormat = 28;
    EXPECT_EQ(PixelAt(DecodeTop(FileWith(bgra, "\x10\x20\x30\x40")), 0, 0),
              (Rgba{0x10, 0x20, 0x30, 0x40}));
}

std::array<std::uint8_t, 64> Decoded(void (*decode)(const std::uint8_t*, std::uint8_t*),
                                     std::vector<std::uint8_t> block) {
    std::array<std::uint8_t, 64> out{};
    decode(block.data(), out.data());
    return out;
}

Rgba Texel(const std::array<std::uint8_t, 64>& out, int i) {
    return {out[4 * i], out[4 * i + 1], out[4 * i + 2], out[4 * i + 3]};
}

// Blocks worked out by hand, for the cases random blocks reach rarely: both BC1 modes, the
// channel palettes' two kinds, BC5's rebuilt blue and BC7's reserved mode. (The comparison with
// Pillow covers the block formats over random data.)
TEST(DdsDecode, BlocksWorkedOutByHand) {
    // Red then blue, indices 0, 1, 2, 3 along the first row: four colours.
    auto bc1 = Decoded(DecodeBc1Block, {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0});
    EXPECT_EQ(Texel(bc1, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(Texel(bc1, 1), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(Texel(bc1, 2), (Rgba{170, 0, 85, 255}));
    EXPECT_EQ(Texel(bc1, 3), (Rgba{85, 0, 170, 255}));
    // The same end points swapped: three colours and transparent black.
    bc1 = Decoded(DecodeBc1Block, {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0});
    EXPECT_EQ(Texel(bc1, 2), (Rgba{127, 0, 127, 255}));
    EXPECT_EQ(Texel(bc1, 3), (Rgba{0, 0, 0, 0}));
    // In DXT3 the swapped order still has four colours; its alpha is 4 bits a texel.
    const auto bc2 = Decoded(DecodeBc2Block, {0x0F, 0x8, 0, 0, 0, 0, 0, 0,  //
                                              0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0});
    EXPECT_EQ(Texel(bc2, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(Texel(bc2, 3), (Rgba{170, 0, 85, 0}));
    EXPECT_EQ(Texel(bc2, 2), (Rgba{85, 0, 170, 136}));

    // Alpha 200 and 100: six steps between; 100 and 200: four, then 0 and 255. Indices 0..7 in
    // texels 0..7 (3 bits each: 0xFAC688 is 0,1,2,3,4,5,6,7 packed from the low bit).
    const std::vector<std::uint8_t> indices = {0x88, 0xC6, 0xFA, 0, 0, 0};
    std::vector<std::uint8_t> bc4 = {200, 100};
    bc4.insert(bc4.end(), indices.begin(), indices.end());
    auto grey = Decoded(DecodeBc4Block, bc4);
    const int six[8] = {200, 100, 185, 171, 157, 142, 128, 114};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Texel(grey, i), (Rgba{six[i], six[i], six[i], 255})) << i;
    bc4[0] = 100, bc4[1] = 200;
    grey = Decoded(DecodeBc4Block, bc4);
    const int four[8] = {100, 200, 120, 140, 160, 180, 0, 255};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Texel(grey, i)[0], four[i]) << i;

    // BC5: red 255, green 128 is a normal lying along x (blue 0 maps to 128); red and green 128
    // point straight out (blue 255).
    const auto normal = Decoded(DecodeBc5Block, {255, 255, 0, 0, 0, 0, 0, 0,  //
                                                 128, 128, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(Texel(normal, 0), (Rgba{255, 128, 128, 255}));
    const auto straight = Decoded(DecodeBc5Block, {128, 128, 0, 0, 0, 0, 0, 0,  //
                                                   128, 128, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(Texel(straight, 5), (Rgba{128, 128, 255, 255}));

    // BC7: a first byte of 0 names no mode: transparent black whatever follows.
    std::vector<std::uint8_t> reserved(16, 0xFF);
    reserved[0] = 0;
    const auto none = Decoded(DecodeBc7Block, reserved);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Texel(none, i), (Rgba{0, 0, 0, 0})) << i;
}

TEST(DdsDecode, PremultipliedColourIsDividedByAlphaAgain) {
    std::uint8_t pixels[12] = {64, 32, 0, 128, 10, 20, 30, 0, 200, 100, 50, 255};
    UndoPremultipliedAlpha(pixels, 3);
    const std::uint8_t expected[12] = {128, 64, 0, 128, 10, 20, 30, 0, 200, 100, 50, 255};
    EXPECT_TRUE(std::equal(pixels, pixels + 12, expected));
}

// Every level of every face is read from its own place: each level of each face of an L8 cube
// map holds its own value, and a volume's level is its first slice.
TEST(DdsDecode, EveryFaceAndLevelFromItsOwnBytes) {
    DdsSpec cube = Uncompressed(8, 4, 2, true);
    cube.caps2 = 0x200 | 0xFC00;
    cube.mipCount = 3;  // 4x2, 2x1, 1x1
    std::string data;
    for (int face = 0; face < 6; ++face) {
        data += std::string(8, char(16 * face + 0)) + std::string(2, char(16 * face + 1)) +
                std::string(1, char(16 * face + 2));
    }
    const std::string file = FileWith(cube, data);
    const DdsCheck check = CheckDds(Bytes(file), kDdsMaxSide);
    ASSERT_TRUE(check.accepted()) << check.refusal->reason;
    const DecodedDds decoded = DecodeDds(Bytes(file), check.image);
    ASSERT_EQ(decoded.images.size(), 18u);
    const std::uint32_t sides[3][2] = {{4, 2}, {2, 1}, {1, 1}};
    for (std::uint32_t face = 0; face < 6; ++face) {
        for (std::uint32_t level = 0; level < 3; ++level) {
            const RgbaImage& image = decoded.At(face, level);
            EXPECT_EQ(image.width, sides[level][0]);
            EXPECT_EQ(image.height, sides[level][1]);
            const int v = int(16 * face + level);
            EXPECT_EQ(PixelAt(image, image.width - 1, image.height - 1), (Rgba{v, v, v, 255}))
                << "face " << face << " level " << level;
        }
    }

    DdsSpec volume = Uncompressed(8, 2, 2, true);
    volume.caps2 = 0x200000;
    volume.depth = 2;
    volume.mipCount = 2;  // 2x2 x 2 slices, then 1x1 x 1 slice
    const std::string slices = FileWith(volume, "\x01\x01\x01\x01\x02\x02\x02\x02\x03");
    const DdsCheck volumeCheck = CheckDds(Bytes(slices), kDdsMaxSide);
    ASSERT_TRUE(volumeCheck.accepted()) << volumeCheck.refusal->reason;
    const DecodedDds first = DecodeDds(Bytes(slices), volumeCheck.image);
    ASSERT_EQ(first.images.size(), 2u);
    EXPECT_EQ(PixelAt(first.At(0, 0), 1, 1), (Rgba{1, 1, 1, 255}));
    EXPECT_EQ(PixelAt(first.At(0, 1), 0, 0), (Rgba{3, 3, 3, 255}));
}

// A block texture whose sides are not whole blocks keeps only the texels inside them.
TEST(DdsDecode, PartialBlocksAreCutToTheSides) {
    // 5x3 DXT1: two blocks across, one down; the first red, the second blue.
    const std::string red = {0x00, char(0xF8), 0x00, char(0xF8), 0, 0, 0, 0};
    const std::string blue = {0x1F, 0x00, 0x1F, 0x00, 0, 0, 0, 0};
    const RgbaImage image = DecodeTop(FileWith(Compressed(dds::kDxt1, 5, 3), red + blue));
    ASSERT_EQ(image.pixels.size(), 5u * 3 * 4);
    EXPECT_EQ(PixelAt(image, 3, 2), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(image, 4, 0), (Rgba{0, 0, 255, 255}));
}

TEST(DdsDecode, ReadsNothingOutsideTheBytesItIsGiven) {
    const std::string file = DdsFile(WithData(Compressed(dds::kDxt5, 8, 8), 64));
    const DdsCheck check = CheckDds(Bytes(file), kDdsMaxSide);
    ASSERT_TRUE(check.accepted());
    const std::span<const std::byte> all = Bytes(file);
    EXPECT_FALSE(DecodeDdsLevel(all, check.image, 0, 0).empty());
    EXPECT_TRUE(DecodeDdsLevel(all.first(all.size() - 1), check.image, 0, 0).empty());
    EXPECT_TRUE(DecodeDdsLevel(all, check.image, 1, 0).empty()) << "no second face";
    EXPECT_TRUE(DecodeDdsLevel(all, check.image, 0, 1).empty()) << "no second level";
    DdsImageInfo lying = check.image;
    lying.width = 1u << 20;
    EXPECT_TRUE(DecodeDdsLevel(all, lying, 0, 0).empty()) << "sides past the cap";
}

// Inputs that once reached a fault in the image library this decoder replaced: each is refused,
// or decoded into images of exactly their sides (the sanitizers watch the reads).
TEST(DdsDecode, KeptHostileInputsAreRefusedOrDecodedWithinBounds) {
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(KESTREL_DDS_REGRESSIONS)) {
        if (entry.path().filename().string().starts_with(".")) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        ++inputs;
        const DdsCheck check = CheckDds(Bytes(bytes), kDdsMaxSide);
        if (!check.accepted()) continue;
        const DecodedDds decoded = DecodeDds(Bytes(bytes), check.image);
        ASSERT_EQ(decoded.images.size(), std::size_t{check.image.faces} * check.image.mipLevels);
        for (const RgbaImage& image : decoded.images) {
            EXPECT_EQ(image.pixels.size(), std::size_t{image.width} * image.height * 4)
                << entry.path().filename();
            EXPECT_FALSE(image.empty()) << entry.path().filename();
        }
    }
    EXPECT_GT(inputs, 0) << "no kept inputs found in " << KESTREL_DDS_REGRESSIONS;
}

}  // namespace
}  // namespace kestrel
