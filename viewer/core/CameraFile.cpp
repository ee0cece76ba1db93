/*
 * Converts a camera state to and from a fixed 44-byte record and reads or writes that record on
 * disk. The kFileOrder table of member pointers drives both EncodeCameraRecord and
 * ParseCameraFile, so the file's field order is stated once and the two directions cannot drift
 * apart. SaveCameraFile encodes and then writes; LoadCameraFile reads at most one record and then
 * parses it. Folder, open, read and write failures become CameraFileError carrying the path and
 * the system's reason, while a missing or short file only gives false.
 */
#include "viewer/core/CameraFile.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

namespace kestrel {

namespace {

// The fields in the file's order.
constexpr float TCameraState::*kFileOrder[] = {
    &TCameraState::ObjectTurnY, &TCameraState::CameraLift,  &TCameraState::Zoom,
    &TCameraState::PanX,        &TCameraState::PanZ,        &TCameraState::CameraYaw,
    &TCameraState::CameraPitch, &TCameraState::RightDragDX, &TCameraState::RightDragDY,
    &TCameraState::LeftDragDX,  &TCameraState::LeftDragDY,
};
// Each float takes four bytes, so adding a field to kFileOrder without growing kCameraRecordSize
// stops the build here.
static_assert(std::size(kFileOrder) * 4 == kCameraRecordSize);

// Held in a unique_ptr so that every throw after a successful fopen still closes the handle.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// An error of 0 means no reason is known, and the text then ends at the quoted path; with ENOENT
// the system's message for it follows a colon.
std::string Describe(const char* what, const std::filesystem::path& file, int error) {
    std::string text = std::string(what) + " \"" + file.string() + "\"";
    if (error != 0) text += ": " + std::generic_category().message(error);
    return text;
}

}  // namespace

// Each value is stored least significant byte first, whatever the host's byte order: 1.0f has the
// bits 0x3F800000 and is stored as 00 00 80 3F.
TCameraRecord EncodeCameraRecord(const TCameraState& camera) {
    TCameraRecord record{};
    std::size_t at = 0;
    for (float TCameraState::*field : kFileOrder) {
        const auto bits = std::bit_cast<std::uint32_t>(camera.*field);
        for (int i = 0; i < 4; ++i) record[at++] = static_cast<std::byte>(bits >> (8 * i));
    }
    return record;
}

// Only the first 44 bytes are read and any bytes after them are ignored; the shifts rebuild each
// float exactly as EncodeCameraRecord split it.
std::optional<TCameraState> ParseCameraFile(std::span<const std::byte> bytes) {
    if (bytes.size() < kCameraRecordSize) return std::nullopt;
    TCameraState camera;
    std::size_t at = 0;
    for (float TCameraState::*field : kFileOrder) {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits |= std::to_integer<std::uint32_t>(bytes[at++]) << (8 * i);
        camera.*field = std::bit_cast<float>(bits);
    }
    return camera;
}

std::filesystem::path CameraFilePath(const std::filesystem::path& programFolder) {
    return programFolder / "Data" / "cam" / "cam_pos.dat";
}

void SaveCameraFile(const std::filesystem::path& file, const TCameraState& camera) {
    std::error_code ec;
    // With no parent path nothing is created and ec stays clear.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) throw CameraFileError(Describe("Cannot create the folder of", file, ec.value()));
    const TCameraRecord record = EncodeCameraRecord(camera);
    // Cleared so that an fopen failing without setting errno is reported with no reason rather
    // than a stale one.
    errno = 0;
    File f(std::fopen(file.string().c_str(), "wb"));
    if (!f) throw CameraFileError(Describe("Cannot write the camera position file", file, errno));
    const bool written = std::fwrite(record.data(), 1, record.size(), f.get()) == record.size();
    // Taken straight after fwrite, before fclose can change errno.
    const int error = errno;
    // release() hands the handle to fclose so the deleter does not close it a second time; a
    // failed close also counts, since buffered bytes may not have reached the file.
    const bool closed = std::fclose(f.release()) == 0;
    if (!written || !closed) {
        throw CameraFileError(Describe("Cannot write the camera position file", file, error));
    }
}

bool LoadCameraFile(const std::filesystem::path& file, TCameraState& camera) {
    std::error_code ec;
    // An error while checking counts as a missing file and gives false.
    if (!std::filesystem::exists(file, ec)) return false;
    errno = 0;
    File f(std::fopen(file.string().c_str(), "rb+"));
    if (!f) throw CameraFileError(Describe("Cannot open the camera position file", file, errno));
    TCameraRecord record{};
    const std::size_t got = std::fread(record.data(), 1, record.size(), f.get());
    // A short read that ends at end of file is not an error: the shorter span then makes
    // ParseCameraFile refuse it, and the function gives false.
    if (got < record.size() && std::ferror(f.get()) != 0) {
        throw CameraFileError(Describe("Cannot read the camera position file", file, errno));
    }
    const std::optional<TCameraState> loaded =
        ParseCameraFile(std::span<const std::byte>(record.data(), got));
    if (!loaded) return false;
    camera = *loaded;
    return true;
}

}  // namespace kestrel
