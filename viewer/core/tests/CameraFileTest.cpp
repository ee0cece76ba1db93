/*
 * Checks the camera position file. A camera state becomes a 44-byte record of eleven little-endian
 * floats, and the tests read it back word by word. Parsing accepts only input of at least 44 bytes
 * and uses just the first record. Saving creates the Data/cam folder and replaces any earlier
 * record. Loading changes the camera only when a full record is read; a missing file gives false.
 * Files or folders in the wrong place raise CameraFileError. The tests compare raw bits, so -0,
 * denormals, infinity and NaN payloads must survive the round trip.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

#include "viewer/core/CameraFile.h"
#include "viewer/model/tests/ModelTestSupport.h"

namespace kestrel {
namespace {

// Concatenates copies of one record. Two copies make an 88-byte file whose second record must be
// ignored.
std::vector<std::byte> Bytes(const TCameraRecord& r, std::size_t copies = 1) {
    std::vector<std::byte> out;
    for (std::size_t i = 0; i < copies; ++i) out.insert(out.end(), r.begin(), r.end());
    return out;
}

// A camera whose every field differs, with values that only a bit-exact copy keeps.
TCameraState Distinct() {
    TCameraState c;
    c.Zoom = 1.0f;
    c.ObjectTurnY = -0.0f;
    // Its bit pattern is 0x00000001, a value that any rounding or flushing of denormals would
    // lose.
    c.CameraLift = std::numeric_limits<float>::denorm_min();
    c.PanX = 0.1f;
    c.PanZ = -123456.789f;
    c.CameraYaw = std::numeric_limits<float>::infinity();
    c.CameraPitch = std::bit_cast<float>(0x7FC12345u);  // a NaN with a payload
    c.RightDragDX = 3.0f;
    c.RightDragDY = 4.0f;
    c.LeftDragDX = 5.0f;
    c.LeftDragDY = 6.0f;
    return c;
}

// Compares bytes rather than fields, because NaN never equals itself with ==, and -0 equals +0.
bool SameBits(const TCameraState& a, const TCameraState& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(CameraRecord, FieldsAreLittleEndianInTheFilesOrder) {
    const TCameraRecord r = EncodeCameraRecord(Distinct());
    // Assembles four bytes from offset, least significant byte first, so the expected values are
    // independent of the host's byte order.
    const auto word = [&r](std::size_t offset) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= std::to_integer<std::uint32_t>(r[offset + i]) << (8 * i);
        return v;
    };
    // The record's order is not the struct's: ObjectTurnY comes first and Zoom third. Each field
    // takes four bytes, up to LeftDragDY at offset 40.
    EXPECT_EQ(word(0), 0x80000000u);  // ObjectTurnY -0
    EXPECT_EQ(word(4), 0x00000001u);  // CameraLift
    EXPECT_EQ(word(8), 0x3F800000u);  // Zoom 1.0, third
    // Byte order spelled out: 1.0f is 0x3F800000, so byte 8 holds 0x00 and byte 11 holds 0x3F.
    EXPECT_EQ(r[8], std::byte{0x00});
    EXPECT_EQ(r[11], std::byte{0x3F});
    EXPECT_EQ(word(12), std::bit_cast<std::uint32_t>(0.1f));
    EXPECT_EQ(word(20), 0x7F800000u);  // CameraYaw
    EXPECT_EQ(word(24), 0x7FC12345u);  // CameraPitch
    EXPECT_EQ(word(28), std::bit_cast<std::uint32_t>(3.0f));
    EXPECT_EQ(word(40), std::bit_cast<std::uint32_t>(6.0f));
}

TEST(CameraRecord, ParsesRecordsAndRefusesShortInput) {
    const TCameraRecord r = EncodeCameraRecord(Distinct());
    const std::optional<TCameraState> once = ParseCameraFile(Bytes(r));
    ASSERT_TRUE(once);
    EXPECT_TRUE(SameBits(*once, Distinct()));

    // Only the first record of a longer file counts.
    std::vector<std::byte> two = Bytes(r);
    const TCameraRecord other = EncodeCameraRecord(TCameraState{});
    two.insert(two.end(), other.begin(), other.end());
    const std::optional<TCameraState> first = ParseCameraFile(two);
    ASSERT_TRUE(first);
    EXPECT_TRUE(SameBits(*first, Distinct()));

    // A record of all-zero bytes must equal a default-constructed camera, so the test expects its
    // defaults to be all-zero bits.
    const std::vector<std::byte> zeros(44);
    const std::optional<TCameraState> zero = ParseCameraFile(zeros);
    ASSERT_TRUE(zero);
    EXPECT_TRUE(SameBits(*zero, TCameraState{}));

    const std::vector<std::byte> bytes = Bytes(r);
    // 43 is one byte short of a record; neither it nor shorter input may produce a state.
    for (std::size_t n : {0u, 1u, 43u}) {
        EXPECT_FALSE(ParseCameraFile(std::span(bytes).first(n))) << n;
    }
}

class CameraFile : public ::testing::Test {
  protected:
    void Write(const std::vector<std::byte>& bytes) {
        std::filesystem::create_directories(file().parent_path());
        std::ofstream(file(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::path file() const { return CameraFilePath(folder_); }

    // tmp_ is declared before folder_, so it is constructed first, and folder_ can take its path.
    test::TempFolder tmp_;
    std::filesystem::path folder_ = tmp_.path();
};

TEST_F(CameraFile, SaveMakesTheFolderAndLoadRestoresEveryValueBitForBit) {
    // The path is the folder plus Data/cam/cam_pos.dat. The next line checks that Data does not
    // exist yet, so the save must create it.
    EXPECT_EQ(file(), folder_ / "Data" / "cam" / "cam_pos.dat");
    ASSERT_FALSE(std::filesystem::exists(folder_ / "Data"));
    SaveCameraFile(file(), Distinct());
    EXPECT_EQ(std::filesystem::file_size(file()), 44u);
    TCameraState loaded;
    // Set to a value that differs from the file, so a load that left the camera untouched would
    // fail the comparison.
    loaded.Zoom = 99;
    EXPECT_TRUE(LoadCameraFile(file(), loaded));
    EXPECT_TRUE(SameBits(loaded, Distinct()));

    // Saving again replaces the record rather than appending to it.
    TCameraState second;
    second.Zoom = 2.5f;
    SaveCameraFile(file(), second);
    EXPECT_EQ(std::filesystem::file_size(file()), 44u);
    EXPECT_TRUE(LoadCameraFile(file(), loaded));
    EXPECT_TRUE(SameBits(loaded, second));
}

TEST_F(CameraFile, LoadTakesTheFirstRecordAndIgnoresMissingOrShortFiles) {
    const struct {
        const char* name;
        std::vector<std::byte> content;
        bool loads;
        float zoom;
    } cases[] = {
        {"44 zero bytes", std::vector<std::byte>(44), true, 0},
        {"88 bytes",
         [] {
             TCameraState a, b;
             a.Zoom = 3;
             b.Zoom = 4;
             auto v = Bytes(EncodeCameraRecord(a));
             auto w = Bytes(EncodeCameraRecord(b));
             v.insert(v.end(), w.begin(), w.end());
             return v;
         }(),
         true, 3},
        {"43 bytes", std::vector<std::byte>(43), false, 7},
        {"empty file", {}, false, 7},
    };
    for (const auto& c : cases) {
        Write(c.content);
        TCameraState camera;
        camera.Zoom = 7;
        camera.PanX = 1;
        EXPECT_EQ(LoadCameraFile(file(), camera), c.loads) << c.name;
        EXPECT_EQ(camera.Zoom, c.zoom) << c.name;
        EXPECT_EQ(camera.PanX, c.loads ? 0 : 1) << c.name;
    }
    // With the file gone, loading returns false instead of throwing, and it leaves the camera as
    // it was.
    std::filesystem::remove(file());
    TCameraState camera;
    camera.Zoom = 7;
    EXPECT_FALSE(LoadCameraFile(file(), camera));
    EXPECT_EQ(camera.Zoom, 7);
}

TEST_F(CameraFile, FailuresAreTypedAndChangeNothing) {
    // The folder's place is taken by a file: nothing can be saved there.
    std::ofstream(folder_ / "Data") << "not a folder";
    try {
        SaveCameraFile(file(), Distinct());
        FAIL() << "saved under a file";
    } catch (const CameraFileError& e) {
        EXPECT_NE(std::string(e.what()).find("cam_pos.dat"), std::string::npos) << e.what();
    }
    std::filesystem::remove(folder_ / "Data");

    // The file's place is taken by a folder: it cannot be opened.
    std::filesystem::create_directories(file());
    TCameraState camera;
    camera.Zoom = 7;
    EXPECT_THROW(LoadCameraFile(file(), camera), CameraFileError);
    EXPECT_THROW(SaveCameraFile(file(), Distinct()), CameraFileError);
    // Both failed calls left the camera and the folder as they were.
    EXPECT_EQ(camera.Zoom, 7);
    EXPECT_TRUE(std::filesystem::is_directory(file()));
}

}  // namespace
}  // namespace kestrel
