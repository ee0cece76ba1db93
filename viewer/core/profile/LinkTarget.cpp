#include "viewer/core/profile/LinkTarget.h"

namespace kestrel {

namespace {

// The system's own bound on links followed in one lookup; beyond it the chain is a loop.
constexpr int kMaxLinks = 40;

}  // namespace

std::filesystem::path FinalLinkTarget(const std::filesystem::path& path, std::error_code& error) {
    error.clear();
    std::filesystem::path at = path;
    for (int followed = 0; followed <= kMaxLinks; ++followed) {
        const std::filesystem::file_status status = std::filesystem::symlink_status(at, error);
        // A missing file is not an error here: it is the file to create.
        if (error && status.type() != std::filesystem::file_type::not_found) return {};
        error.clear();
        if (!std::filesystem::is_symlink(status)) return at;
        const std::filesystem::path target = std::filesystem::read_symlink(at, error);
        if (error) return {};
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return {};
}

}  // namespace kestrel
