/*
 * Runs CheckDecodedImage with a 64 x 32 header against decoded reports that each break one rule,
 * and checks the reason text when the library reports a wrapped size.
 */
#include <gtest/gtest.h>

#include "viewer/dds/DecodedImageCheck.h"

namespace kestrel {
namespace {

TEST(CheckDecodedImage, TheDataMustCoverTheSidesTheGateRead) {
    DdsImageInfo gated;
    gated.width = 64;
    gated.height = 32;
    struct Case {
        const char* name;
        DecodedImage decoded;
        bool accepted;
    };
    // Each case gives width, height, depth, bytes per pixel and data size, plus whether it should
    // pass.
    const Case cases[] = {
        {"RGBA, exact", {64, 32, 1, 4, 64 * 32 * 4}, true},
        {"luminance, with spare bytes", {64, 32, 1, 1, 64 * 32 + 10}, true},
        {"16-bit RGBA", {64, 32, 1, 8, 64 * 32 * 8}, true},
        {"one byte short", {64, 32, 1, 4, 64 * 32 * 4 - 1}, false},
        {"width differs", {32, 32, 1, 4, 64 * 32 * 4}, false},
        {"height differs", {64, 64, 1, 4, 64 * 64 * 4}, false},
        {"two layers", {64, 32, 2, 4, 64 * 32 * 8}, false},
        {"no bytes per pixel", {64, 32, 1, 0, 64 * 32 * 4}, false},
        {"17 bytes per pixel", {64, 32, 1, 17, 64 * 32 * 17}, false},
        {"negative size", {64, 32, 1, 4, -1}, false},
    };
    for (const Case& c : cases) {
        const auto refusal = CheckDecodedImage(c.decoded, gated);
        // The case name is printed with any failure so that the broken row can be found.
        EXPECT_EQ(!refusal.has_value(), c.accepted) << c.name;
        if (refusal) {
            EXPECT_EQ(refusal->kind, DdsRefusalKind::kDecodedMismatch) << c.name;
        }
    }
}

TEST(CheckDecodedImage, AWrappedSizeShowsAsTooLittleData) {
    // What the image library reported for a 1431655766 x 3 RGB texture: 6 bytes of data.
    DdsImageInfo gated;
    gated.width = 1431655766;
    gated.height = 3;
    // 1431655766 x 3 x 3 is 12884901894, which is 6 more than three times 2^32, so a 32-bit size
    // wraps to the reported 6 bytes. The 64-bit product then shows the data as too small.
    const auto refusal = CheckDecodedImage({1431655766, 3, 1, 3, 6}, gated);
    ASSERT_TRUE(refusal.has_value());
    // The reason gives the decoded sides, depth, pixel size and data bytes, followed by the
    // header's sides.
    EXPECT_EQ(refusal->reason,
              "прочитано изображение 1431655766x3x1, 3 байт на пиксель, 6 байт данных, а в "
              "заголовке 1431655766x3");
}

}  // namespace
}  // namespace kestrel
