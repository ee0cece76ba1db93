// The camera position file reader: the bytes become Data/cam/cam_pos.dat and the viewer's load
// command reads it into a camera. Besides the sanitizers, the target holds the reader to its
// promises: less than one whole record changes nothing; a first record with a value that is not
// a finite number within +-1e6 is refused as unusable and changes nothing; otherwise the camera
// holds exactly the first record's eleven values, and the rest of the file is ignored.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "fuzz/FuzzCheck.h"
#include "tests/support/ScratchFolder.h"
#include "viewer/core/camera/CameraFile.h"

namespace {

// Decided here from the bytes, not by the reader's own check.
bool Usable(const std::uint8_t* record) {
    for (std::size_t at = 0; at < kestrel::kCameraRecordSize; at += 4) {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits |= std::uint32_t{record[at + i]} << (8 * i);
        const float value = std::bit_cast<float>(bits);
        if (!std::isfinite(value) || std::fabs(value) > 1e6f) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const kestrel::testing::ScratchFolder scratch("kestrel-fuzz-camera");
    static const std::filesystem::path path = kestrel::CameraFilePath(scratch.path());
    std::filesystem::create_directories(path.parent_path());
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    kestrel::TCameraState camera;
    camera.Zoom = 12.5f;
    const kestrel::TCameraRecord before = kestrel::EncodeCameraRecord(camera);
    bool loaded = false;
    bool refused = false;
    try {
        loaded = kestrel::LoadCameraFile(path, camera);
    } catch (const kestrel::CameraFileError& e) {
        FUZZ_CHECK(e.problem() == kestrel::CameraFileProblem::UnusableValue);
        refused = true;
    }
    const kestrel::TCameraRecord after = kestrel::EncodeCameraRecord(camera);
    if (size < kestrel::kCameraRecordSize) {
        FUZZ_CHECK(!loaded && !refused);
        FUZZ_CHECK(after == before);
    } else if (!Usable(data)) {
        FUZZ_CHECK(refused);
        FUZZ_CHECK(after == before);
    } else {
        FUZZ_CHECK(loaded);
        FUZZ_CHECK(std::memcmp(after.data(), data, kestrel::kCameraRecordSize) == 0);
    }
    return 0;
}
