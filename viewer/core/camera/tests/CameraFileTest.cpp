/*
 * Checks the 44-byte camera record and the file holding it. EncodeCameraRecord and ParseCameraFile
 * convert between camera and bytes without judging values, while LoadCameraFile also refuses
 * non-finite or out-of-limit values; Distinct therefore feeds the byte tests and Usable the file
 * tests. File tests run in a fresh temporary folder through the CameraFile fixture and expect
 * failed saves and loads to throw a CameraFileError with a problem kind, leaving the caller's
 * camera unchanged. Cameras are compared with memcmp, so -0, denormals and NaN payloads must
 * survive exactly.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "viewer/core/camera/CameraFile.h"
#include "viewer/model/tests/ModelTestSupport.h"

namespace kestrel {
namespace {

// Concatenates copies of the record, for files holding more than one.
std::vector<std::byte> Bytes(const TCameraRecord& r, std::size_t copies = 1) {
    std::vector<std::byte> out;
    for (std::size_t i = 0; i < copies; ++i) out.insert(out.end(), r.begin(), r.end());
    return out;
}

// A camera whose every field differs, with values that only a bit-exact copy keeps.
TCameraState Distinct() {
    TCameraState c;
    c.Zoom = 1.0f;
    // -0 equals 0 as a float; only the sign bit in the bytes tells them apart.
    c.ObjectTurnY = -0.0f;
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

// A camera that loads: every value finite and within the limit, still only kept by a bit-exact
// copy.
TCameraState Usable() {
    // Keeps -0, the denormal and 0.1 but puts yaw and pitch exactly at the positive and negative
    // limit, which the load accepts.
    TCameraState c = Distinct();
    c.CameraYaw = kCameraValueLimit;
    c.CameraPitch = -kCameraValueLimit;
    return c;
}

// TCameraState is exactly 44 bytes of floats, so memcmp compares every value bit for bit, where a
// float comparison would call NaN unequal to itself and -0 equal to 0.
bool SameBits(const TCameraState& a, const TCameraState& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(CameraRecord, FieldsAreLittleEndianInTheFilesOrder) {
    const TCameraRecord r = EncodeCameraRecord(Distinct());
    // Builds the word lowest byte first, so the expected values describe a little-endian record
    // whatever the host's byte order.
    const auto word = [&r](std::size_t offset) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= std::to_integer<std::uint32_t>(r[offset + i]) << (8 * i);
        return v;
    };
    // The file order begins ObjectTurnY, CameraLift, Zoom, PanX, unlike memory; offsets 20 and 24
    // hold yaw and pitch, 28 RightDragDX and 40 LeftDragDY, the last of the eleven.
    EXPECT_EQ(word(0), 0x80000000u);  // ObjectTurnY -0
    EXPECT_EQ(word(4), 0x00000001u);  // CameraLift
    EXPECT_EQ(word(8), 0x3F800000u);  // Zoom 1.0, third
    // 1.0f is 0x3F800000, so 0x00 comes first at offset 8 and 0x3F last at offset 11.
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

    // An all-zero record parses to the default camera, every field +0.
    const std::vector<std::byte> zeros(44);
    const std::optional<TCameraState> zero = ParseCameraFile(zeros);
    ASSERT_TRUE(zero);
    EXPECT_TRUE(SameBits(*zero, TCameraState{}));

    const std::vector<std::byte> bytes = Bytes(r);
    // Anything shorter than one record, down to empty, gives no camera.
    for (std::size_t n : {0u, 1u, 43u}) {
        EXPECT_FALSE(ParseCameraFile(std::span(bytes).first(n))) << n;
    }
}

// tmp_ is declared before folder_, so it is constructed first and folder_ can take its path.
class CameraFile : public ::testing::Test {
  protected:
    // Creates the folder chain first, so a test can place a file before any save has made the
    // folders.
    void Write(const std::vector<std::byte>& bytes) {
        std::filesystem::create_directories(file().parent_path());
        std::ofstream(file(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::path file() const { return CameraFilePath(folder_); }

    test::TempFolder tmp_;
    std::filesystem::path folder_ = tmp_.path();
};

TEST_F(CameraFile, SaveMakesTheFolderAndLoadRestoresEveryValueBitForBit) {
    // The file sits in Data/cam under the fresh folder; none of it exists yet, so the save must
    // create both folders.
    EXPECT_EQ(file(), folder_ / "Data" / "cam" / "cam_pos.dat");
    ASSERT_FALSE(std::filesystem::exists(folder_ / "Data"));
    SaveCameraFile(file(), Usable());
    EXPECT_EQ(std::filesystem::file_size(file()), 44u);
    TCameraState loaded;
    // Loading zoom 1 over 99 shows the file's values replaced the camera's.
    loaded.Zoom = 99;
    EXPECT_TRUE(LoadCameraFile(file(), loaded));
    EXPECT_TRUE(SameBits(loaded, Usable()));

    // Saving again replaces the record rather than appending to it.
    TCameraState second;
    second.Zoom = 2.5f;
    SaveCameraFile(file(), second);
    EXPECT_EQ(std::filesystem::file_size(file()), 44u);
    EXPECT_TRUE(LoadCameraFile(file(), loaded));
    EXPECT_TRUE(SameBits(loaded, second));
}

TEST_F(CameraFile, LoadTakesTheFirstRecordAndIgnoresMissingOrShortFiles) {
    // Each case loads into a camera with zoom 7 and PanX 1: a successful load replaces every
    // field, so PanX becomes 0, while a refused one leaves both. Of the 88 bytes only the first
    // record, zoom 3, counts.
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
    // A missing file is no error: the load returns false and the camera keeps zoom 7.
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
        EXPECT_EQ(e.problem(), CameraFileProblem::CannotWrite);
        EXPECT_NE(std::string(e.what()).find("cam_pos.dat"), std::string::npos) << e.what();
    }
    // Removed so the file's place can be taken by a folder next.
    std::filesystem::remove(folder_ / "Data");

    // The file's place is taken by a folder: it cannot be opened.
    std::filesystem::create_directories(file());
    TCameraState camera;
    camera.Zoom = 7;
    try {
        LoadCameraFile(file(), camera);
        FAIL() << "loaded a folder";
    } catch (const CameraFileError& e) {
        EXPECT_EQ(e.problem(), CameraFileProblem::CannotRead);
    }
    // Saving over a folder fails too, and neither the camera nor the folder changes.
    EXPECT_THROW(SaveCameraFile(file(), Distinct()), CameraFileError);
    EXPECT_EQ(camera.Zoom, 7);
    EXPECT_TRUE(std::filesystem::is_directory(file()));
}

// Each case puts one value into an otherwise usable record. Non-finite or beyond the limit, the
// load throws UnusableValue naming the file, the field and its value, and the camera keeps its
// Distinct bits. justOver is the next float above the limit and is refused, while exactly
// ±kCameraValueLimit loads, so the limit is inclusive.
TEST_F(CameraFile, RecordWithAnUnusableValueIsRefusedAndTheCameraStaysAsItWas) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float justOver = std::nextafter(kCameraValueLimit, kInf);
    const struct {
        float TCameraState::*field;
        float value;
        const char* named;  // nullptr: the record loads
    } cases[] = {
        {&TCameraState::Zoom, std::numeric_limits<float>::quiet_NaN(), "Zoom = nan"},
        {&TCameraState::ObjectTurnY, std::bit_cast<float>(0xFFC12345u), "ObjectTurnY = -nan"},
        {&TCameraState::CameraYaw, kInf, "CameraYaw = inf"},
        {&TCameraState::LeftDragDY, -kInf, "LeftDragDY = -inf"},
        {&TCameraState::PanX, justOver, "PanX = 1000000.06"},
        {&TCameraState::PanZ, -2e6f, "PanZ = -2e+06"},
        {&TCameraState::CameraLift, std::numeric_limits<float>::max(),
         "CameraLift = 3.4028235e+38"},
        {&TCameraState::CameraPitch, kCameraValueLimit, nullptr},
        {&TCameraState::RightDragDX, -kCameraValueLimit, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named ? c.named : "at the limit");
        TCameraState inFile = Usable();
        inFile.*c.field = c.value;
        Write(Bytes(EncodeCameraRecord(inFile)));
        TCameraState camera = Distinct();
        if (c.named == nullptr) {
            EXPECT_TRUE(LoadCameraFile(file(), camera));
            EXPECT_TRUE(SameBits(camera, inFile));
            continue;
        }
        try {
            LoadCameraFile(file(), camera);
            ADD_FAILURE() << "the record was taken";
        } catch (const CameraFileError& e) {
            EXPECT_EQ(e.problem(), CameraFileProblem::UnusableValue);
            const std::string text = e.what();
            EXPECT_NE(text.find(file().string()), std::string::npos) << text;
            EXPECT_NE(text.find(c.named), std::string::npos) << text;
        }
        EXPECT_TRUE(SameBits(camera, Distinct()));
    }
}

// Whether a file can be opened for writing, checked by the system itself.
bool Writable(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDWR);
    if (fd >= 0) ::close(fd);
    return fd >= 0;
}

// Mode 0444 leaves the file readable but not writable, and the load is expected to succeed all the
// same.
TEST_F(CameraFile, FileWithoutWriteRightsLoads) {
    SaveCameraFile(file(), Usable());
    std::filesystem::permissions(file(), std::filesystem::perms::owner_read |
                                             std::filesystem::perms::group_read |
                                             std::filesystem::perms::others_read);
    if (::geteuid() != 0) {
        ASSERT_FALSE(Writable(file())) << "the file is still writable after chmod 0444";
        TCameraState camera;
        EXPECT_TRUE(LoadCameraFile(file(), camera));
        EXPECT_TRUE(SameBits(camera, Usable()));
        return;
    }
    // The super-user may write any file, whatever its mode. A child process that gives up the
    // super-user's rights meets the mode as anyone else does; it reports by its exit status.
    for (const auto& folder : {folder_, folder_ / "Data", file().parent_path()}) {
        std::filesystem::permissions(
            folder, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                        std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                        std::filesystem::perms::others_exec);
    }
    // kNoUser starts at 10, so it and the later codes 11 to 14 differ from the success code 0.
    enum : int { kLoaded = 0, kNoUser = 10, kStillWritable, kNotLoaded, kWrongCamera, kThrew };
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    // setgid comes before setuid, since after giving up the user id the process can no longer
    // change its group. _exit ends the child without running exit handlers or flushing buffers
    // inherited from the parent through fork.
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(kNoUser);
        if (Writable(file())) ::_exit(kStillWritable);
        try {
            TCameraState camera;
            if (!LoadCameraFile(file(), camera)) ::_exit(kNotLoaded);
            ::_exit(SameBits(camera, Usable()) ? kLoaded : kWrongCamera);
        } catch (...) {
            ::_exit(kThrew);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    // The child could not become the unprivileged user, so the check cannot run.
    if (WEXITSTATUS(status) == kNoUser) {
        GTEST_SKIP() << "running as the super-user, which may not give up its rights here";
    }
    // Comparing texts instead of codes makes a failure print what the child saw.
    const auto outcome = [](int code) -> std::string {
        switch (code) {
            case kLoaded:
                return "loaded";
            case kStillWritable:
                return "the file was writable without rights";
            case kNotLoaded:
                return "nothing loaded";
            case kWrongCamera:
                return "another camera loaded";
            case kThrew:
                return "the load failed";
            default:
                return "exit status " + std::to_string(code);
        }
    };
    EXPECT_EQ(outcome(WEXITSTATUS(status)), outcome(kLoaded));
}

}  // namespace
}  // namespace kestrel
