/*
 * Tests the DDS header gate through CheckDds and CheckDdsHeader. Files are built from a DdsSpec by
 * the testing builder (Compressed, Uncompressed or Dx10, then WithData and DdsFile) and passed in
 * as byte spans. Each result is either an accepted image description or a refusal carrying a kind
 * and an exact reason text. The accept table also cuts each file by one byte to show the size
 * bound is tight, and the refuse table pins the wording of every reason. The last tests give
 * CheckDdsHeader a file size alone, so a header is judged without the image data behind it.
 */
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "textures/DdsHeader.h"
#include "textures/testing/DdsBuilder.h"

namespace kestrel {
namespace {

using namespace dds::testing;
namespace pf = dds::pf;

// The span views the string's own storage without copying it, so the string must outlive every use
// of the span; each call here passes it straight into a check.
std::span<const std::byte> Bytes(const std::string& s) {
    return std::as_bytes(std::span(s.data(), s.size()));
}

// The default cap is kDdsMaxSide, which the refusal texts below report as 16384.
DdsCheck Check(const std::string& file, std::uint32_t maxSide = kDdsMaxSide) {
    return CheckDds(Bytes(file), maxSide);
}

// The spec is taken by value and changed through a plain function pointer, so the lambdas passed
// in must capture nothing; each table row can then start from a builder result and change one
// field.
DdsSpec With(DdsSpec s, void (*change)(DdsSpec&)) {
    change(s);
    return s;
}

// A texture with the DX10 extension naming DXGI format `code`, with no data yet.
DdsSpec Dx10(std::uint32_t code, std::uint32_t width, std::uint32_t height) {
    // kDx10 as the format code makes the builder write the extension, so the header grows from 128
    // to 148 bytes, as the DX10 rows expect; dxgiFormat then selects the actual format.
    DdsSpec s = Compressed(dds::kDx10, width, height);
    s.dxgiFormat = code;
    return s;
}

// Short local names keep the table rows within their width.
const std::uint32_t kDxt1 = dds::kDxt1, kDxt3 = dds::kDxt3, kDxt5 = dds::kDxt5;

// Files the gate lets through, with the data sizes worked out by hand.
TEST(DdsGate, AcceptsTheListedFormatsWithEnoughData) {
    // The defaults of depth 1 and a 128-byte header let most rows give only the name, spec, data
    // size, levels and faces.
    struct Case {
        const char* name;
        DdsSpec spec;
        std::uint64_t data;  // bytes of every level of every face
        std::uint32_t levels, faces;
        std::uint32_t depth = 1;
        std::uint64_t header = 128;  // 148 with the DX10 extension
    };
    // Worked sizes: DXT5 5x5 rounds each side up to 2 blocks, so 2*2 blocks of 16 bytes is 64.
    // DXT1 8x8 with 4 levels is 2*2 blocks of 8 (32), then one block of 8 for each of 4x4, 2x2 and
    // 1x1. The volume row is 4*4*4 pixels of 4 bytes (256) and then 2*2*2*4 (32). 16384x4 DXT1 is
    // 4096 blocks of 8.
    const Case cases[] = {
        {"DXT1 4x4", Compressed(kDxt1, 4, 4), 8, 1, 1},
        {"DXT3 8x4", Compressed(kDxt3, 8, 4), 32, 1, 1},
        {"DXT5 5x5: partial blocks round up", Compressed(kDxt5, 5, 5), 64, 1, 1},
        {"DXT1 1x1", Compressed(kDxt1, 1, 1), 8, 1, 1},
        {"L8 3x2", Uncompressed(8, 3, 2, true), 6, 1, 1},
        {"L8A8 3x2", Uncompressed(16, 3, 2, true), 12, 1, 1},
        {"RGB565 3x2", Uncompressed(16, 3, 2), 12, 1, 1},
        {"RGB888 3x2", Uncompressed(24, 3, 2), 18, 1, 1},
        {"ARGB8888 3x2", Uncompressed(32, 3, 2), 24, 1, 1},
        {"DXT1 8x8, 4 levels: 8x8, 4x4, 2x2, 1x1",
         With(Compressed(kDxt1, 8, 8), [](DdsSpec& s) { s.mipCount = 4; }), 32 + 8 + 8 + 8, 4, 1},
        {"RGB888 4x1, 3 levels: 4x1, 2x1, 1x1",
         With(Uncompressed(24, 4, 1), [](DdsSpec& s) { s.mipCount = 3; }), 12 + 6 + 3, 3, 1},
        {"mip count 1 is the top level",
         With(Compressed(kDxt1, 4, 4), [](DdsSpec& s) { s.mipCount = 1; }), 8, 1, 1},
        {"full cube map",
         With(Compressed(kDxt5, 4, 4), [](DdsSpec& s) { s.caps2 = 0x200 | 0xFC00; }), 6 * 16, 1, 6},
        {"full cube map, mip count 1",
         With(Uncompressed(24, 2, 2),
              [](DdsSpec& s) {
                  // The refusal table shows that 0x200 is the cube flag and 0xFC00 the six face
                  // bits, since 0x7C00 counts five faces; both are needed for six faces of data.
                  s.caps2 = 0x200 | 0xFC00;
                  s.mipCount = 1;
              }),
         6 * 12, 1, 6},
        {"ABGR8888 masks",
         With(Uncompressed(32, 2, 2),
              [](DdsSpec& s) {
                  // The red mask sits in the low byte and the alpha mask in the high one; this
                  // channel order is accepted as well.
                  s.masks = {0xFF, 0xFF00, 0xFF0000, 0xFF000000};
              }),
         16, 1, 1},
        {"XRGB8888 without alpha",
         With(Uncompressed(32, 2, 2),
              [](DdsSpec& s) {
                  // A 32-bit format with neither the alpha flag nor an alpha mask is still
                  // accepted, and its data size is unchanged.
                  s.pfFlags = pf::kRgb;
                  s.masks[3] = 0;
              }),
         16, 1, 1},
        {"depth 1 is flat", With(Compressed(kDxt1, 4, 4), [](DdsSpec& s) { s.depth = 1; }), 8, 1,
         1},
        {"linear size that matches",
         With(Compressed(kDxt1, 8, 8),
              [](DdsSpec& s) {
                  // A stated linear size is accepted only when it equals the top level, here 2*2
                  // DXT1 blocks of 8 = 32; the refusal table rejects both 8 and 3500000000.
                  s.flags |= dds::flag::kLinearSize;
                  s.pitchOrLinearSize = 32;
              }),
         32, 1, 1},
        {"largest side", Compressed(kDxt1, 16384, 4), 4096 * 8, 1, 1},
        {"DXT2 and DXT4 as DXT3 and DXT5", Compressed(dds::kDxt2, 4, 4), 16, 1, 1},
        {"DXT4", Compressed(dds::kDxt4, 8, 4), 32, 1, 1},
        {"ATI1 8x8: 8 bytes a block", Compressed(dds::kAti1, 8, 8), 32, 1, 1},
        {"ATI2 6x4: 16 bytes a block", Compressed(dds::kAti2, 6, 4), 32, 1, 1},
        {"BC4U and BC5U", Compressed(dds::kBc5U, 4, 4), 16, 1, 1},
        {"DX10 BC1", Dx10(71, 8, 8), 32, 1, 1, 1, 148},
        {"DX10 BC3 sRGB", Dx10(78, 4, 4), 16, 1, 1, 1, 148},
        {"DX10 BC4", Dx10(80, 4, 4), 8, 1, 1, 1, 148},
        {"DX10 BC7 with 3 levels", With(Dx10(98, 4, 4), [](DdsSpec& s) { s.mipCount = 3; }), 3 * 16,
         3, 1, 1, 148},
        {"DX10 B8G8R8A8", Dx10(87, 3, 2), 24, 1, 1, 1, 148},
        {"DX10 R8G8B8A8 cube", With(Dx10(28, 2, 2), [](DdsSpec& s) { s.miscFlag = 0x4; }), 6 * 16,
         1, 6, 1, 148},
        {"DX10 array of 3: the first texture only",
         With(Dx10(71, 4, 4), [](DdsSpec& s) { s.arraySize = 3; }), 8, 1, 1, 1, 148},
        {"cube map with 4 levels",
         With(Compressed(kDxt1, 8, 8),
              [](DdsSpec& s) {
                  s.caps2 = 0x200 | 0xFC00;
                  s.mipCount = 4;
              }),
         6 * (32 + 8 + 8 + 8), 4, 6},
        {"volume 4x4x4 of 2 levels: 4 slices, then 2",
         With(Uncompressed(32, 4, 4),
              [](DdsSpec& s) {
                  // 0x200000 marks a volume. Depth halves with each level like the sides do, so 4
                  // slices at 4x4 are followed by 2 slices at 2x2.
                  s.caps2 = 0x200000;
                  s.depth = 4;
                  s.mipCount = 2;
              }),
         4 * 64 + 2 * 16, 2, 1, 4},
        {"depth without the volume flag",
         With(Uncompressed(32, 4, 4), [](DdsSpec& s) { s.depth = 4; }), 4 * 64, 1, 1, 4},
        {"RGB332", Uncompressed(8, 4, 4), 16, 1, 1},
        {"ARGB1555",
         With(Uncompressed(16, 4, 4),
              [](DdsSpec& s) {
                  s.pfFlags |= pf::kAlphaPixels;
                  s.masks = {0x7C00, 0x03E0, 0x001F, 0x8000};
              }),
         32, 1, 1},
        {"24 bits with alpha",
         With(Uncompressed(24, 4, 4),
              [](DdsSpec& s) {
                  s.pfFlags |= pf::kAlphaPixels;
                  s.masks = {0xF800, 0x07E0, 0x001F, 0xFF0000};
              }),
         48, 1, 1},
        {"A8",
         With(Uncompressed(8, 4, 4),
              [](DdsSpec& s) {
                  s.pfFlags = pf::kAlphaOnly;
                  s.masks = {0, 0, 0, 0xFF};
              }),
         16, 1, 1},
        {"luminance 8 with an alpha flag but no alpha mask",
         With(Uncompressed(8, 4, 4, true), [](DdsSpec& s) { s.pfFlags |= pf::kAlphaPixels; }), 16,
         1, 1},
        {"24-bit luminance",
         With(Uncompressed(24, 4, 4), [](DdsSpec& s) { s.pfFlags = pf::kLuminance; }), 48, 1, 1},
    };
    // Each file carries exactly c.data bytes after the header, so acceptance shows the gate needs
    // no more than the hand-worked size.
    for (const Case& c : cases) {
        const std::string file = DdsFile(WithData(c.spec, c.data));
        const DdsCheck check = Check(file);
        // gtest evaluates the streamed message only when the assertion fails, so refusal is
        // dereferenced only for a refused file.
        ASSERT_TRUE(check.accepted()) << c.name << ": " << check.refusal->reason;
        EXPECT_EQ(check.image.width, c.spec.width) << c.name;
        EXPECT_EQ(check.image.height, c.spec.height) << c.name;
        EXPECT_EQ(check.image.mipLevels, c.levels) << c.name;
        EXPECT_EQ(check.image.faces, c.faces) << c.name;
        EXPECT_EQ(check.image.depth, c.depth) << c.name;
        EXPECT_EQ(check.image.dataOffset, c.header) << c.name;
        // bytesNeeded covers the header as well as the data, so it is compared with header + data
        // rather than data alone.
        EXPECT_EQ(check.image.bytesNeeded, c.header + c.data) << c.name;

        // One byte less is refused as truncated.
        const DdsCheck shorter = Check(file.substr(0, file.size() - 1));
        ASSERT_FALSE(shorter.accepted()) << c.name;
        // Even the smallest rows, such as DXT1 1x1 with 8 bytes, must report kTruncated here, not
        // some other kind.
        EXPECT_EQ(shorter.refusal->kind, DdsRefusalKind::kTruncated) << c.name;
    }
}

// Each row pairs a malformed file with the refusal kind and the exact reason text. Where a file
// breaks several rules, the reason shows which check came first.
TEST(DdsGate, RefusesEachClassWithItsReason) {
    struct Case {
        const char* name;
        std::string file;
        DdsRefusalKind kind;
        const char* reason;
    };
    // This DXT1 4x4 file is 128 + 8 bytes; cutting it to 100 bytes leaves the header incomplete.
    const std::string dxt1 = DdsFile(WithData(Compressed(kDxt1, 4, 4), 8));
    // Works like With followed by WithData and DdsFile, so a row can state its data size and one
    // field change together.
    auto file = [](DdsSpec s, std::uint64_t data, void (*change)(DdsSpec&)) {
        change(s);
        return DdsFile(WithData(s, data));
    };
    // Earlier checks win: 'mip count past 1x1' has enough data but is refused for its levels,
    // since 8x8 allows only 8, 4, 2 and 1. 1431655766 * 3 is 4294967298, which wraps to 2 in 32
    // bits, yet it is still refused by its side. 'Lying mip count' is 16x16 DXT1 with 5 levels,
    // 128 + 32 + 8 + 8 + 8 = 184 bytes, of which only 128 are given. 4x4000 RGB888 needs 4*3*4000
    // = 48000 bytes.
    const Case cases[] = {
        {"empty", "", DdsRefusalKind::kShorterThanHeader,
         "the file is shorter than the header (0 bytes of 128)"},
        {"cut header", dxt1.substr(0, 100), DdsRefusalKind::kShorterThanHeader,
         "the file is shorter than the header (100 bytes of 128)"},
        {"PNG named .dds", "\x89PNG\r\n\x1a\n", DdsRefusalKind::kNotDds, "not a DDS texture"},
        {"header size", file(Compressed(kDxt1, 4, 4), 8, [](DdsSpec& s) { s.headerSize = 128; }),
         DdsRefusalKind::kHeaderSize, "header size 128 instead of 124"},
        {"pixel format size",
         file(Compressed(kDxt1, 4, 4), 8, [](DdsSpec& s) { s.pixelFormatSize = 0; }),
         DdsRefusalKind::kPixelFormatSize, "pixel format size 0 instead of 32"},
        {"zero width", file(Compressed(kDxt1, 0, 4), 8, [](DdsSpec&) {}), DdsRefusalKind::kZeroSize,
         "zero size 0x4"},
        {"zero height", file(Uncompressed(24, 4, 0), 8, [](DdsSpec&) {}), DdsRefusalKind::kZeroSize,
         "zero size 4x0"},
        {"width x height wraps 32 bits", file(Uncompressed(24, 1431655766, 3), 6, [](DdsSpec&) {}),
         DdsRefusalKind::kTooLarge, "size 1431655766x3 above the allowed 16384"},
        {"tall", file(Compressed(kDxt1, 4, 16385), 8, [](DdsSpec&) {}), DdsRefusalKind::kTooLarge,
         "size 4x16385 above the allowed 16384"},
        {"mip count past 1x1",
         file(Compressed(kDxt1, 8, 8), 64, [](DdsSpec& s) { s.mipCount = 5; }),
         DdsRefusalKind::kTooManyMipLevels, "5 mip levels, while the size 8x8 allows at most 4"},
        {"mip count of a 1x1",
         file(Compressed(kDxt1, 1, 1), 16, [](DdsSpec& s) { s.mipCount = 2; }),
         DdsRefusalKind::kTooManyMipLevels, "2 mip levels, while the size 1x1 allows at most 1"},
        {"mip count 2^32-1",
         file(Compressed(kDxt1, 4, 4), 8, [](DdsSpec& s) { s.mipCount = 0xFFFFFFFF; }),
         DdsRefusalKind::kTooManyMipLevels,
         "4294967295 mip levels, while the size 4x4 allows at most 3"},
        {"cube map of five faces",
         file(Compressed(kDxt1, 4, 4), 48, [](DdsSpec& s) { s.caps2 = 0x200 | 0x7C00; }),
         DdsRefusalKind::kIncompleteCubeMap, "a cube map with 5 faces of six"},
        {"cube map without the cube flag",
         file(Compressed(kDxt1, 4, 4), 48, [](DdsSpec& s) { s.caps2 = 0xFC00; }),
         DdsRefusalKind::kIncompleteCubeMap, "a cube map with 6 faces of six"},
        {"cube flag, no faces",
         file(Compressed(kDxt1, 4, 4), 48, [](DdsSpec& s) { s.caps2 = 0x200; }),
         DdsRefusalKind::kIncompleteCubeMap, "a cube map with 0 faces of six"},
        {"huge depth", file(Compressed(kDxt1, 4, 4), 8, [](DdsSpec& s) { s.depth = 0x40000000; }),
         DdsRefusalKind::kTooLarge, "depth 1073741824 above the allowed 16384"},
        {"volume cube map",
         file(Compressed(kDxt1, 4, 4), 8 * 6 * 2,
              [](DdsSpec& s) {
                  // Volume and cube bits together are refused as kVolume even though data for six
                  // faces of two slices is supplied, so this check comes before the data check.
                  s.caps2 = 0x200 | 0xFC00 | 0x200000;
                  s.depth = 2;
              }),
         DdsRefusalKind::kVolume, "a volume texture (depth 2) with cube faces"},
        {"BC6H", file(Dx10(95, 4, 4), 16, [](DdsSpec&) {}), DdsRefusalKind::kUnsupportedFormat,
         "unsupported format DX10 (BC6H floating point, DXGI 95, array of 1)"},
        {"BC5 signed", file(Dx10(84, 4, 4), 16, [](DdsSpec&) {}),
         DdsRefusalKind::kUnsupportedFormat,
         "unsupported format DX10 (signed channels, DXGI 84, array of 1)"},
        {"DX10 float RGBA", file(Dx10(2, 4, 4), 256, [](DdsSpec&) {}),
         DdsRefusalKind::kUnsupportedFormat, "unsupported format DX10 (DXGI 2, array of 1)"},
        {"DX10 array of none", file(Dx10(71, 4, 4), 8, [](DdsSpec& s) { s.arraySize = 0; }),
         DdsRefusalKind::kUnsupportedFormat, "unsupported format DX10 (DXGI 71, array of 0)"},
        {"alpha flag alone without an alpha mask",
         file(Uncompressed(8, 4, 4), 16,
              [](DdsSpec& s) {
                  // An alpha-only flag whose 0xFF mask sits in the first slot rather than the
                  // alpha slot is refused; the accepted A8 row puts 0xFF last.
                  s.pfFlags = pf::kAlphaOnly;
                  s.masks = {0xFF, 0, 0, 0};
              }),
         DdsRefusalKind::kUnsupportedFormat,
         "unsupported uncompressed format (flags 0x00000002, 8 bits per pixel)"},
        {"RGB without masks",
         file(Uncompressed(16, 4, 4), 32,
              [](DdsSpec& s) {
                  // The RGB flag with every mask zero describes no channel, so the format is
                  // refused even though the data size fits.
                  s.masks = {0, 0, 0, 0};
              }),
         DdsRefusalKind::kUnsupportedFormat,
         "unsupported uncompressed format (flags 0x00000040, 16 bits per pixel)"},
        {"RXGB", file(Compressed(dds::FourCC('R', 'X', 'G', 'B'), 4, 4), 16, [](DdsSpec&) {}),
         DdsRefusalKind::kUnsupportedFormat, "unsupported format \"RXGB\""},
        {"16-bit float (code 111)", file(Compressed(111, 4, 4), 32, [](DdsSpec&) {}),
         DdsRefusalKind::kUnsupportedFormat, "unsupported format 0x0000006F"},
        {"DX10 without its extension", DdsFile(Compressed(dds::kDx10, 4, 4)).substr(0, 140),
         DdsRefusalKind::kShorterThanHeader,
         "the file is shorter than the header (140 bytes of 148)"},
        {"12-bit RGB", file(Uncompressed(24, 4, 4), 48, [](DdsSpec& s) { s.bitCount = 12; }),
         DdsRefusalKind::kUnsupportedFormat,
         "unsupported uncompressed format (flags 0x00000040, 12 bits per pixel)"},
        {"mask past the pixel",
         file(Uncompressed(16, 4, 4), 32, [](DdsSpec& s) { s.masks[0] = 0x10000; }),
         DdsRefusalKind::kUnsupportedFormat,
         "unsupported uncompressed format (flags 0x00000040, 16 bits per pixel)"},
        {"no format flags", file(Uncompressed(32, 4, 4), 64, [](DdsSpec& s) { s.pfFlags = 0; }),
         DdsRefusalKind::kUnsupportedFormat,
         "unsupported uncompressed format (flags 0x00000000, 32 bits per pixel)"},
        {"linear size smaller than the level",
         file(Compressed(kDxt1, 8, 8), 32,
              [](DdsSpec& s) {
                  // DXT1 8x8 has a top level of 32 bytes, and a stated linear size must equal it;
                  // a smaller value is refused, as is the far larger one in the next row.
                  s.flags |= dds::flag::kLinearSize;
                  s.pitchOrLinearSize = 8;
              }),
         DdsRefusalKind::kStatedSizeMismatch,
         "the header gives the top level 8 bytes, its dimensions 32"},
        {"linear size of 3.5 GB",
         file(Compressed(kDxt1, 8, 8), 32,
              [](DdsSpec& s) {
                  s.flags |= dds::flag::kLinearSize;
                  // This value fits the 32-bit field and appears unchanged in the reason.
                  s.pitchOrLinearSize = 3500000000u;
              }),
         DdsRefusalKind::kStatedSizeMismatch,
         "the header gives the top level 3500000000 bytes, its dimensions 32"},
        {"compressed with a pitch",
         file(Compressed(kDxt1, 8, 8), 32,
              [](DdsSpec& s) {
                  // A pitch flag on a compressed format gets its own reason, even at half the
                  // level size.
                  s.flags |= dds::flag::kPitch;
                  s.pitchOrLinearSize = 16;
              }),
         DdsRefusalKind::kStatedSizeMismatch,
         "a compressed texture states a row pitch of 16 instead of the level size 32"},
        {"height beyond the data", file(Uncompressed(24, 4, 4000), 48, [](DdsSpec&) {}),
         DdsRefusalKind::kTruncated, "48 bytes of data, 48000 needed"},
        {"lying mip count within the sides",
         file(Compressed(kDxt1, 16, 16), 128, [](DdsSpec& s) { s.mipCount = 5; }),
         DdsRefusalKind::kTruncated, "128 bytes of data, 184 needed"},
        {"cube map of one face's data",
         file(Compressed(kDxt1, 4, 4), 8, [](DdsSpec& s) { s.caps2 = 0x200 | 0xFC00; }),
         DdsRefusalKind::kTruncated, "8 bytes of data, 48 needed"},
    };
    for (const Case& c : cases) {
        const DdsCheck check = Check(c.file);
        ASSERT_FALSE(check.accepted()) << c.name;
        // The ASSERT_FALSE above guarantees refusal holds a value before it is dereferenced here.
        EXPECT_EQ(check.refusal->kind, c.kind) << c.name << ": " << check.refusal->reason;
        EXPECT_EQ(check.refusal->reason, c.reason) << c.name;
    }
}

// 2048x4 DXT1 is 512 blocks of 8 = 4096 bytes: it is accepted at a cap of 2048 and refused at
// 1024. The 32768-wide file is refused even with a cap of 65536, so a caller's cap can lower the
// limit but never raise it past the gate's own.
TEST(DdsGate, TheCapIsAParameterUpToTheGatesOwn) {
    const std::string file = DdsFile(WithData(Compressed(kDxt1, 2048, 4), 512 * 8));
    EXPECT_TRUE(Check(file, 2048).accepted());
    const DdsCheck small = Check(file, 1024);
    ASSERT_FALSE(small.accepted());
    EXPECT_EQ(small.refusal->reason, "size 2048x4 above the allowed 1024");

    const std::string wide = DdsFile(WithData(Compressed(kDxt1, 32768, 4), 8192 * 8));
    const DdsCheck past = Check(wide, 65536);
    ASSERT_FALSE(past.accepted()) << "a larger GL limit does not lift the gate's own cap";
    EXPECT_EQ(past.refusal->kind, DdsRefusalKind::kTooLarge);
}

TEST(DdsGate, TheHeaderAloneDecidesAgainstTheFileSize) {
    // A header stating a 16384 x 16384 DXT5 image in a 200-byte file: refused from the header,
    // before anything the size of the image is read or allocated.
    DdsSpec s = Compressed(kDxt5, 16384, 16384);
    // Fifteen levels take 16384 all the way down to 1, the most this size allows, so the refusal
    // comes from the data size alone.
    s.mipCount = 15;
    const std::string head = DdsFile(s);
    // The string holds only the 128-byte header, and the file size of 200 is passed separately, so
    // 72 bytes count as data.
    const DdsCheck check = CheckDdsHeader(Bytes(head), 200, kDdsMaxSide);
    ASSERT_FALSE(check.accepted());
    EXPECT_EQ(check.refusal->kind, DdsRefusalKind::kTruncated);
    // The need is 268435456 + 67108864 + 16777216 + 4194304 + 1048576 + 262144 + 65536 + 16384 +
    // 4096 + 1024 + 256 + 64, plus 16 for each of the three smallest levels: 357913968.
    EXPECT_EQ(check.refusal->reason, "72 bytes of data, 357913968 needed");

    // A stated file size of exactly header plus need is accepted.
    const DdsCheck enough = CheckDdsHeader(Bytes(head), 128 + 357913968, kDdsMaxSide);
    ASSERT_TRUE(enough.accepted());
    EXPECT_EQ(enough.image.bytesNeeded, 128u + 357913968u);
}

TEST(DdsGate, RefusesWhatNeedsMoreThan32BitsOfFileLength) {
    // A full cube map of 16384 x 16384 RGBA: 6 GiB, past what the decoder's 32-bit length holds.
    DdsSpec s = Uncompressed(32, 16384, 16384);
    s.caps2 = 0x200 | 0xFC00;
    const std::string head = DdsFile(s);
    // 6 * 16384 * 16384 * 4 = 6442450944, plus the header gives 6442451072, the figure in the
    // reason; the ull keeps this arithmetic from wrapping in the test itself.
    const std::uint64_t needed = 128 + 6ull * 16384 * 16384 * 4;
    const DdsCheck check = CheckDdsHeader(Bytes(head), needed, kDdsMaxSide);
    ASSERT_FALSE(check.accepted());
    // The file size given covers the need, so the refusal comes only from the total exceeding
    // 4294967295.
    EXPECT_EQ(check.refusal->kind, DdsRefusalKind::kTooLarge);
    EXPECT_EQ(check.refusal->reason,
              "the texture takes 6442451072 bytes, above the allowed 4294967295");

    // One face of it fits.
    s.caps2 = 0;
    const std::string flat = DdsFile(s);
    // One face is 1073741824 + 128 bytes, which is below the 32-bit limit.
    EXPECT_TRUE(CheckDdsHeader(Bytes(flat), 128 + 16384ull * 16384 * 4, kDdsMaxSide).accepted());
}

}  // namespace
}  // namespace kestrel
