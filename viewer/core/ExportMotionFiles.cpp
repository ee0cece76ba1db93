#include "viewer/core/ExportMotionFiles.h"

namespace kestrel {

std::vector<std::string> MotionFilesForExport(const ViewerState&) {
    // The viewer does not load motion files for a model yet; when it does, their paths go here.
    return {};
}

}  // namespace kestrel
