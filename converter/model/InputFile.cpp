/*
 * Loads a whole file into memory through ogf::FileBytes and turns each read failure into an
 * exception whose message names the path, the step that failed and the system's text for the error
 * code.
 */
#include "converter/model/InputFile.h"

#include <new>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace rigbridge {

namespace {

[[noreturn]] void Fail(const std::filesystem::path& path, std::string_view what, int err) {
    throw std::runtime_error(path.string() + ": " + std::string(what) + ": " +
                             std::generic_category().message(err));
}

}  // namespace

InputFile InputFile::Read(const std::filesystem::path& path) {
    ogf::FileReadError error{};
    int err = 0;
    ogf::FileBytes bytes = ogf::FileBytes::Read(path, error, err);
    switch (error) {
        case ogf::FileReadError::kNone:
            break;
        case ogf::FileReadError::kCannotOpen:
        case ogf::FileReadError::kIsFolder:
            // A folder is reported as "cannot open"; Fail never returns, so no case runs on into
            // the next.
            Fail(path, "cannot open", err);
        case ogf::FileReadError::kCannotRead:
            Fail(path, "cannot read", err);
        case ogf::FileReadError::kNoMemory:
            throw std::bad_alloc();
    }
    return InputFile(std::move(bytes), path.string());
}

}  // namespace rigbridge
