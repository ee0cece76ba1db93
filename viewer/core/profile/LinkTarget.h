#pragma once

#include <filesystem>
#include <system_error>

namespace kestrel {

// The file that writing to `path` must change: `path` itself, or, when it is a symbolic link,
// the end of its chain of links. A relative link is taken from the folder of the link that holds
// it. The end need not exist (a dangling link names the file to create). Only the last
// component is followed; folders on the way are left to the system. On a loop or a link that
// cannot be read, `error` is set and the result is empty.
std::filesystem::path FinalLinkTarget(const std::filesystem::path& path, std::error_code& error);

}  // namespace kestrel
