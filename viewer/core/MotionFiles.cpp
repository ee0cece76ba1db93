#include "viewer/core/MotionFiles.h"

#include "viewer/core/TextUtil.h"
#include "viewer/model/TextureLoading.h"

namespace kestrel {

std::string FindMotionFile(const std::string& meshesFolder, std::string_view reference) {
    const std::string_view name = Trim(reference);
    if (meshesFolder.empty() || name.empty()) return {};
    // The texture lookup's rule for a path whose letter case may differ from the files'.
    return FindTextureFile(JoinPath(meshesFolder, NativeSeparators(std::string(name)) + ".omf"));
}

}  // namespace kestrel
