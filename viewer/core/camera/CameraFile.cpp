/*
 * Reads and writes the camera position file as one 44-byte record of eleven floats. The kFileOrder
 * table of member pointers fixes the file's field order. Encoding, parsing and the usability check
 * all walk that list and use its names. Saving makes the folder and writes the record. Loading
 * reads at most one record, parses it and refuses it when UnusableCameraValue finds a bad field.
 * Failures become CameraFileError, carrying a message that names the file and the bare reason.
 */
#include "viewer/core/camera/CameraFile.h"

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>

namespace kestrel {

namespace {

// Pairs a camera member with the name UnusableCameraValue puts in its text.
struct Field {
    float TCameraState::*value;
    const char* name;
};

// The fields in the file's order.
constexpr Field kFileOrder[] = {
    {&TCameraState::ObjectTurnY, "ObjectTurnY"},
    {&TCameraState::CameraLift, "CameraLift"},
    {&TCameraState::Zoom, "Zoom"},
    {&TCameraState::PanX, "PanX"},
    {&TCameraState::PanZ, "PanZ"},
    {&TCameraState::CameraYaw, "CameraYaw"},
    {&TCameraState::CameraPitch, "CameraPitch"},
    {&TCameraState::RightDragDX, "RightDragDX"},
    {&TCameraState::RightDragDY, "RightDragDY"},
    {&TCameraState::LeftDragDX, "LeftDragDX"},
    {&TCameraState::LeftDragDY, "LeftDragDY"},
};
// Each field takes four bytes, so adding a field to the table without changing kCameraRecordSize
// stops the build.
static_assert(std::size(kFileOrder) * 4 == kCameraRecordSize);

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The bare system text for detail(); empty when no error code is known.
std::string Reason(int error) {
    return error != 0 ? std::generic_category().message(error) : std::string();
}

std::string Describe(const char* what, const std::filesystem::path& file, int error) {
    std::string text = std::string(what) + " \"" + file.string() + "\"";
    if (error != 0) text += ": " + std::generic_category().message(error);
    return text;
}

}  // namespace

TCameraRecord EncodeCameraRecord(const TCameraState& camera) {
    TCameraRecord record{};
    std::size_t at = 0;
    for (const Field& field : kFileOrder) {
        const auto bits = std::bit_cast<std::uint32_t>(camera.*field.value);
        // The low byte goes first. A Zoom of 1.0f, bits 0x3F800000, is the third field, so bytes 8
        // to 11 are 00 00 80 3F.
        for (int i = 0; i < 4; ++i) record[at++] = static_cast<std::byte>(bits >> (8 * i));
    }
    return record;
}

std::optional<TCameraState> ParseCameraFile(std::span<const std::byte> bytes) {
    // Only a whole record counts; bytes past the first record are ignored.
    if (bytes.size() < kCameraRecordSize) return std::nullopt;
    TCameraState camera;
    std::size_t at = 0;
    for (const Field& field : kFileOrder) {
        std::uint32_t bits = 0;
        // The bytes are put together low first whatever the host's byte order, the mirror of
        // EncodeCameraRecord.
        for (int i = 0; i < 4; ++i) bits |= std::to_integer<std::uint32_t>(bytes[at++]) << (8 * i);
        camera.*field.value = std::bit_cast<float>(bits);
    }
    return camera;
}

std::optional<std::string> UnusableCameraValue(const TCameraState& camera) {
    for (const Field& field : kFileOrder) {
        const float value = camera.*field.value;
        if (std::isfinite(value) && std::fabs(value) <= kCameraValueLimit) continue;
        // to_chars rather than printf: the user's decimal separator must not change the text.
        char text[32];
        // Thirty-two characters hold the shortest form of any float, and a NaN PanX gives "PanX =
        // nan".
        const auto end = std::to_chars(std::begin(text), std::end(text), value).ptr;
        return std::string(field.name) + " = " + std::string(text, end);
    }
    return std::nullopt;
}

std::filesystem::path CameraFilePath(const std::filesystem::path& programFolder) {
    return programFolder / "Data" / "cam" / "cam_pos.dat";
}

void SaveCameraFile(const std::filesystem::path& file, const TCameraState& camera) {
    std::error_code ec;
    // An existing folder is no error for create_directories, so saving into Data/cam again goes on
    // to the write.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        throw CameraFileError(CameraFileProblem::CannotWrite,
                              Describe("Cannot create the folder of", file, ec.value()),
                              Reason(ec.value()));
    }
    const TCameraRecord record = EncodeCameraRecord(camera);
    // Cleared so that a failure which sets no errno reads as 0, and Describe then adds no reason.
    errno = 0;
    File f(std::fopen(file.string().c_str(), "wb"));
    if (!f) {
        const int error = errno;
        throw CameraFileError(CameraFileProblem::CannotWrite,
                              Describe("Cannot write the camera position file", file, error),
                              Reason(error));
    }
    // Only a full 44-byte write counts. fclose is checked too, since buffered bytes may fail only
    // when they are flushed.
    const bool written = std::fwrite(record.data(), 1, record.size(), f.get()) == record.size();
    const int error = errno;
    // release() hands the FILE to fclose, so the File deleter does not close it a second time.
    const bool closed = std::fclose(f.release()) == 0;
    if (!written || !closed) {
        throw CameraFileError(CameraFileProblem::CannotWrite,
                              Describe("Cannot write the camera position file", file, error),
                              Reason(error));
    }
}

bool LoadCameraFile(const std::filesystem::path& file, TCameraState& camera) {
    std::error_code ec;
    // A missing file, or one whose existence cannot be checked, is no error: the camera stays as
    // it was and the result is false.
    if (!std::filesystem::exists(file, ec)) return false;
    errno = 0;
    File f(std::fopen(file.string().c_str(), "rb"));
    if (!f) {
        const int error = errno;
        throw CameraFileError(CameraFileProblem::CannotRead,
                              Describe("Cannot open the camera position file", file, error),
                              Reason(error));
    }
    TCameraRecord record{};
    const std::size_t got = std::fread(record.data(), 1, record.size(), f.get());
    // A short read with no error flag is a short file. ParseCameraFile then gets fewer than 44
    // bytes and gives nullopt.
    if (got < record.size() && std::ferror(f.get()) != 0) {
        const int error = errno;
        throw CameraFileError(CameraFileProblem::CannotRead,
                              Describe("Cannot read the camera position file", file, error),
                              Reason(error));
    }
    const std::optional<TCameraState> loaded =
        ParseCameraFile(std::span<const std::byte>(record.data(), got));
    if (!loaded) return false;
    // Such a camera would put the model out of sight, with no way back short of a reset.
    if (const std::optional<std::string> unusable = UnusableCameraValue(*loaded)) {
        throw CameraFileError(CameraFileProblem::UnusableValue,
                              Describe("The camera position file", file, 0) +
                                  " holds an unusable value (" + *unusable +
                                  "); the camera was left as it was",
                              *unusable);
    }
    // The camera is assigned only after every check passes, so each failure leaves it unchanged.
    camera = *loaded;
    return true;
}

}  // namespace kestrel
