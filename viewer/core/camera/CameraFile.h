#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

#include "viewer/core/camera/CameraState.h"

namespace kestrel {

// The camera position file: records of eleven little-endian 32-bit floats with no header. The
// viewer writes exactly one record and reads only the first. The file's field order differs from
// the order in memory: ObjectTurnY, CameraLift, Zoom, PanX, PanZ, CameraYaw, CameraPitch and the
// four drag values.
inline constexpr std::size_t kCameraRecordSize = 44;
using TCameraRecord = std::array<std::byte, kCameraRecordSize>;

TCameraRecord EncodeCameraRecord(const TCameraState& camera);
// The camera of the first record, or nullopt when the bytes hold less than one whole record.
// Any 44 bytes decode (a value that is not a number is taken as it is); whether the camera is
// usable is UnusableCameraValue's question.
std::optional<TCameraState> ParseCameraFile(std::span<const std::byte> bytes);

// Beyond this distance from 0 a camera value puts the model out of sight or the view matrix out
// of float range; no camera the viewer's own controls make comes near it.
inline constexpr float kCameraValueLimit = 1e6f;
// The first value of the camera, in the file's field order, that is not a finite number within
// +-kCameraValueLimit, as "Name = value"; nullopt when every value is usable.
std::optional<std::string> UnusableCameraValue(const TCameraState& camera);

// Data/cam/cam_pos.dat below the program folder.
std::filesystem::path CameraFilePath(const std::filesystem::path& programFolder);

// Why the camera position file failed.
enum class CameraFileProblem {
    CannotWrite,    // the file or its folder could not be written
    CannotRead,     // the file could not be opened or read
    UnusableValue,  // the record holds a value that is not a number or is beyond the limit
};

// The camera file failed; what() describes it for engineers, naming the file. detail() is the
// reason alone (the system's error text, or the unusable value as "PanX = nan"), for the
// message the user reads from the language file.
class CameraFileError : public std::runtime_error {
  public:
    CameraFileError(CameraFileProblem problem, const std::string& message, std::string detail = {})
        : std::runtime_error(message), problem_(problem), detail_(std::move(detail)) {}
    CameraFileProblem problem() const noexcept { return problem_; }
    const std::string& detail() const noexcept { return detail_; }

  private:
    CameraFileProblem problem_;
    std::string detail_;
};

// Replaces the file with one record of the camera; makes the file's folder when it is missing.
// Throws CameraFileError when the file cannot be written (nothing is written then).
void SaveCameraFile(const std::filesystem::path& file, const TCameraState& camera);

// Puts the file's first record into the camera. A missing file or one shorter than a record
// changes nothing and gives false. The file is only read, so a read-only file loads. A file that
// cannot be opened or read (CannotRead), or whose record holds an unusable value
// (UnusableValue), throws CameraFileError and leaves the camera as it was.
bool LoadCameraFile(const std::filesystem::path& file, TCameraState& camera);

}  // namespace kestrel
