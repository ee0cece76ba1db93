/*
 * Puts an output file in place only once all of its bytes are written. The constructor opens a
 * temporary file beside the target, the caller writes through stream(), and Commit flushes, closes
 * and renames the temporary over the target; without a Commit, the destructor removes the
 * temporary instead.
 */
#include "converter/export/ReplacingFile.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <system_error>

#include "converter/SmdText.h"

namespace rigbridge {

namespace {

std::filesystem::path TemporaryBeside(const std::filesystem::path& target) {
    // The counter is atomic, so two calls in one process, even on different threads, never get the
    // same count, even when the random numbers match.
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    // Built by appending: GCC 12 warns (falsely, -Wrestrict) on "." + a temporary string at -O3.
    std::string name = ".";
    name += target.filename().string();
    name += ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
            std::to_string(random() % 1000000);
    return target.parent_path() / name;
}

}  // namespace

ReplacingFile::ReplacingFile(std::filesystem::path target) : target_(std::move(target)) {
    std::error_code ec;
    // A failed check leaves ec set and gives false; the open below then reports its own error.
    if (std::filesystem::is_directory(target_, ec)) {
        throw OutputError(target_.string() + ": cannot write: it is a folder");
    }
    temporary_ = TemporaryBeside(target_);
    out_.open(temporary_, std::ios::binary | std::ios::trunc);
    if (!out_) {
        throw OutputError(target_.string() + ": cannot create: " + std::strerror(errno));
    }
}

ReplacingFile::~ReplacingFile() {
    if (committed_) return;
    out_.close();
    std::error_code ec;
    std::filesystem::remove(temporary_, ec);
}

void ReplacingFile::Commit() {
    out_.flush();
    const bool written = static_cast<bool>(out_);
    // errno is saved before close, which may change it, so the message names the write's error.
    const int writeError = errno;
    out_.close();
    if (!written || out_.fail()) {
        std::error_code ec;
        std::filesystem::remove(temporary_, ec);
        // The temporary is already removed here, so the destructor must not touch it again.
        committed_ = true;
        throw OutputError(target_.string() + ": cannot write: " + std::strerror(writeError));
    }
    std::error_code ec;
    std::filesystem::rename(temporary_, target_, ec);
    // This is set before the error check, so after a failed rename the destructor leaves alone the
    // temporary removed just below.
    committed_ = true;
    if (ec) {
        const std::string why = ec.message();
        std::filesystem::remove(temporary_, ec);
        throw OutputError(target_.string() + ": cannot replace: " + why);
    }
}

}  // namespace rigbridge
