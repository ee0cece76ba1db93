#include "textures/MotionFiles.h"

#include "textures/TextureFiles.h"

namespace kestrel {

namespace {

std::string_view TrimSpaces(std::string_view s) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string FindMotionFile(const std::string& meshesFolder, std::string_view reference) {
    const std::string_view name = TrimSpaces(reference);
    if (meshesFolder.empty() || name.empty()) return {};
    // The texture lookup's rule for a path whose letter case may differ from the files'.
    return FindTextureFile(JoinPath(meshesFolder, NativeSeparators(std::string(name)) + ".omf"));
}

}  // namespace kestrel
