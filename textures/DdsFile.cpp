#include "textures/DdsFile.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "textures/DdsLayout.h"

namespace kestrel {
namespace {

// Reads up to `count` bytes from the stream's position into `out` at `at`; returns the count read.
std::size_t ReadInto(std::ifstream& in, std::vector<std::byte>& out, std::size_t at,
                     std::size_t count) {
    out.resize(at + count);
    in.read(reinterpret_cast<char*>(out.data() + at), static_cast<std::streamsize>(count));
    const auto got = static_cast<std::size_t>(in.gcount());
    out.resize(at + got);
    return got;
}

}  // namespace

GatedDds ReadGatedDds(const std::string& path, std::uint32_t maxSide) {
    GatedDds result;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return result;
    const std::uintmax_t fileSize = std::filesystem::file_size(path, ec);
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    if (ec || !in) return result;
    result.readable = true;

    ReadInto(in, result.bytes, 0, dds::kExtendedHeaderEnd);
    result.check = CheckDdsHeader(result.bytes, fileSize, maxSide);
    if (!result.check.accepted()) {
        result.bytes.clear();
        return result;
    }
    // The header promised bytesNeeded; a file that shrank since is caught by the check below.
    const std::uint64_t needed = result.check.image.bytesNeeded;
    if (result.bytes.size() > needed) {
        result.bytes.resize(static_cast<std::size_t>(needed));
    } else {
        ReadInto(in, result.bytes, result.bytes.size(),
                 static_cast<std::size_t>(needed - result.bytes.size()));
    }
    result.check = CheckDds(result.bytes, maxSide);
    if (!result.check.accepted()) result.bytes.clear();
    return result;
}

}  // namespace kestrel
