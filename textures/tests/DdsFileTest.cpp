/*
 * Tests for ReadGatedDds, which reads a file from disk and passes it through the DDS gate. Each
 * test writes hand-made files into a scratch folder and then checks three things: the bytes handed
 * on stop at the gate's bytesNeeded, tiny files are still accepted, and refused or unopenable
 * paths come back with no bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/ScratchFolder.h"
#include "textures/DdsFile.h"
#include "textures/testing/DdsBuilder.h"

namespace kestrel {
namespace {

using namespace dds::testing;

class DdsFileTest : public ::testing::Test {
  protected:
    // Returns the path of the written file, which the tests hand straight to ReadGatedDds.
    std::string Write(const std::string& name, const std::string& bytes) {
        return scratch_.Write(name, bytes);
    }
    const kestrel::testing::ScratchFolder scratch_{"kestrel-dds"};
};

TEST_F(DdsFileTest, HandsOnExactlyTheBytesTheGateVouchedFor) {
    // An 8x8 DXT1 texture is 2x2 blocks of 8 bytes, which gives 32 data bytes after the header.
    const std::string dds = DdsFile(WithData(Compressed(dds::kDxt1, 8, 8), 32));
    const GatedDds read = ReadGatedDds(Write("t.dds", dds + "trailing bytes"), kDdsMaxSide);
    ASSERT_TRUE(read.accepted());
    EXPECT_EQ(read.check.image.bytesNeeded, dds.size());
    ASSERT_EQ(read.bytes.size(), dds.size()) << "what follows the last level is left out";
    EXPECT_TRUE(std::equal(read.bytes.begin(), read.bytes.end(),
                           reinterpret_cast<const std::byte*>(dds.data())));
}

TEST_F(DdsFileTest, SmallFilesAndRefusalsCarryNoBytes) {
    // A 1 x 1 L8 file is 129 bytes, shorter than the first read of a header and its extension.
    const std::string tiny = DdsFile(WithData(Uncompressed(8, 1, 1, true), 1));
    const GatedDds small = ReadGatedDds(Write("tiny.dds", tiny), kDdsMaxSide);
    ASSERT_TRUE(small.accepted());
    // 4 magic bytes, 124 header bytes and one pixel byte make 129.
    EXPECT_EQ(small.bytes.size(), 129u);

    const GatedDds refused = ReadGatedDds(Write("no.dds", "GIF89a"), kDdsMaxSide);
    // The file opened, so it counts as readable even though the gate refuses it as not DDS.
    EXPECT_TRUE(refused.readable);
    ASSERT_FALSE(refused.accepted());
    EXPECT_EQ(refused.check.refusal->kind, DdsRefusalKind::kNotDds);
    EXPECT_TRUE(refused.bytes.empty());
}

TEST_F(DdsFileTest, MissingFilesAndFoldersAreUnreadableNotRefused) {
    for (const std::string& path :
         {(scratch_.path() / "none.dds").string(), scratch_.path().string(), std::string()}) {
        const GatedDds read = ReadGatedDds(path, kDdsMaxSide);
        EXPECT_FALSE(read.readable) << path;
        EXPECT_FALSE(read.accepted()) << path;
    }
}

}  // namespace
}  // namespace kestrel
