/*
 * Tests DecodeGatedDds, which decodes DDS bytes through the image library only as the gate read
 * them. Each test gets its own bound image: the constructor makes it and the destructor deletes
 * it. A refusal or error can then be judged by what the current image holds afterwards. The image
 * library is set up once for the whole suite.
 */
#include <IL/il.h>
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "ModelTestSupport.h"
#include "viewer/viewport/DevilDds.h"
#include "viewer/viewport/DevilTextureBackend.h"

namespace kestrel {
namespace {

// Views the string's characters as raw bytes without copying, so the span is valid only while `s`
// lives; callers pass members or locals that outlive the call.
std::span<const std::byte> Bytes(const std::string& s) {
    return std::as_bytes(std::span(s.data(), s.size()));
}

class DecodeGatedDdsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { InitImageLibrary(); }
    DecodeGatedDdsTest() {
        ilGenImages(1, &image_);
        ilBindImage(image_);
    }
    ~DecodeGatedDdsTest() override {
        ilDeleteImages(1, &image_);
        ilBindImage(0);
    }
    // Declaration order matters: `check_` is initialised from `file_`, so `file_` must come first.
    const std::string file_ = test::TinyDds();  // 4 x 4, 24-bit RGB
    const DdsCheck check_ = CheckDds(Bytes(file_), kDdsMaxSide);
    ILuint image_ = 0;
};

TEST_F(DecodeGatedDdsTest, AnImageAsTheGateReadItIsKept) {
    ASSERT_TRUE(check_.accepted());
    const TextureLoadResult result = DecodeGatedDds(Bytes(file_), check_.image);
    EXPECT_TRUE(result.loaded());
    const DecodedImage decoded = CurrentDecodedImage();
    EXPECT_EQ(decoded.width, 4);
    EXPECT_EQ(decoded.height, 4);
    EXPECT_GE(decoded.sizeOfData, 4 * 4 * decoded.bytesPerPixel);
}

TEST_F(DecodeGatedDdsTest, AnImageThatDiffersFromTheGatesReadingIsRefusedAndNotKept) {
    ASSERT_TRUE(check_.accepted());
    struct Case {
        const char* name;
        std::uint32_t width, height;
    };
    // Both cases keep the file's bytes but claim other sizes: 8 wide instead of 4, or 5 tall
    // instead of 4.
    for (const Case& c : {Case{"wider", 8, 4}, Case{"taller", 4, 5}}) {
        DdsImageInfo lying = check_.image;
        lying.width = c.width;
        lying.height = c.height;
        const TextureLoadResult result = DecodeGatedDds(Bytes(file_), lying);
        ASSERT_TRUE(result.refusal.has_value()) << c.name;
        EXPECT_EQ(result.refusal->kind, DdsRefusalKind::kDecodedMismatch) << c.name;
        // The reason must name the 4x4x1 image the library actually read.
        EXPECT_NE(result.refusal->reason.find("прочитано изображение 4x4x1"), std::string::npos)
            << result.refusal->reason;
        // Nothing reads the refused picture: the current image is a blank 1 x 1.
        const DecodedImage left = CurrentDecodedImage();
        EXPECT_EQ(left.width, 1) << c.name;
        EXPECT_EQ(left.height, 1) << c.name;
    }
}

TEST_F(DecodeGatedDdsTest, FewerBytesThanTheGateVouchedForNeverReachDevil) {
    ASSERT_TRUE(check_.accepted());
    ASSERT_TRUE(DecodeGatedDds(Bytes(file_), check_.image).loaded());
    // Dropping the last byte leaves fewer bytes than the checked header promised. The test expects
    // IL_INVALID_PARAM with the earlier 4 x 4 image still current, and the same error for no bytes
    // at all.
    const std::string cut = file_.substr(0, file_.size() - 1);
    const TextureLoadResult result = DecodeGatedDds(Bytes(cut), check_.image);
    EXPECT_EQ(result.error, IL_INVALID_PARAM);
    EXPECT_EQ(CurrentDecodedImage().width, 4) << "the image loaded before is untouched";
    EXPECT_EQ(DecodeGatedDds({}, check_.image).error, IL_INVALID_PARAM);
}

}  // namespace
}  // namespace kestrel
