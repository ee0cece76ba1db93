#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kestrel {

// Writes 8-bit RGBA pixels (top row first) as an opaque PNG through a temporary file, so the file
// is either complete or not there. On failure, false and the reason in `error`.
bool WritePng(const std::vector<std::uint8_t>& rgba, int width, int height,
              const std::filesystem::path& output, std::string& error);

}  // namespace kestrel
