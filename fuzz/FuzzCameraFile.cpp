// The camera position file reader: the bytes become Data/cam/cam_pos.dat and the viewer's load
// command reads it into a camera. Besides the sanitizers, the target holds the reader to its
// promises: less than one whole record changes nothing; otherwise the camera holds exactly the
// first record's eleven values, whatever they are, and the rest of the file is ignored.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "fuzz/FuzzCheck.h"
#include "fuzz/ScratchFolder.h"
#include "viewer/core/CameraFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const kestrel::fuzz::ScratchFolder scratch("camera");
    static const std::filesystem::path path = kestrel::CameraFilePath(scratch.path());
    std::filesystem::create_directories(path.parent_path());
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    kestrel::TCameraState camera;
    camera.Zoom = 12.5f;
    const kestrel::TCameraRecord before = kestrel::EncodeCameraRecord(camera);
    const bool loaded = kestrel::LoadCameraFile(path, camera);
    const kestrel::TCameraRecord after = kestrel::EncodeCameraRecord(camera);
    if (size < kestrel::kCameraRecordSize) {
        FUZZ_CHECK(!loaded);
        FUZZ_CHECK(after == before);
    } else {
        FUZZ_CHECK(loaded);
        FUZZ_CHECK(std::memcmp(after.data(), data, kestrel::kCameraRecordSize) == 0);
    }
    return 0;
}
