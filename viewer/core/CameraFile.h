#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>

#include "viewer/core/CameraState.h"

namespace kestrel {

// The camera position file: records of eleven little-endian 32-bit floats with no header. The
// viewer writes exactly one record and reads only the first. The file's field order differs from
// the order in memory: ObjectTurnY, CameraLift, Zoom, PanX, PanZ, CameraYaw, CameraPitch and the
// four drag values.
inline constexpr std::size_t kCameraRecordSize = 44;
using TCameraRecord = std::array<std::byte, kCameraRecordSize>;

TCameraRecord EncodeCameraRecord(const TCameraState& camera);
// The camera of the first record, or nullopt when the bytes hold less than one whole record.
// Any 44 bytes are a record (a value that is not a number is taken as it is).
std::optional<TCameraState> ParseCameraFile(std::span<const std::byte> bytes);

// Data/cam/cam_pos.dat below the program folder.
std::filesystem::path CameraFilePath(const std::filesystem::path& programFolder);

// The camera file could not be written, or could not be opened or read.
class CameraFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Replaces the file with one record of the camera; makes the file's folder when it is missing.
// Throws CameraFileError when the file cannot be written (nothing is written then).
void SaveCameraFile(const std::filesystem::path& file, const TCameraState& camera);

// Puts the file's first record into the camera. A missing file or one shorter than a record
// changes nothing and gives false. The file is opened for reading and writing, as it always has
// been; a file that cannot be opened so, or cannot be read, throws CameraFileError and leaves the
// camera as it was.
bool LoadCameraFile(const std::filesystem::path& file, TCameraState& camera);

}  // namespace kestrel
