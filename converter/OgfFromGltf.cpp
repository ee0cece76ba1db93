#include "converter/OgfFromGltf.h"

#include "converter/CommandText.h"
#include "converter/Converter.h"

namespace rigbridge {

int WriteOgfFromGltf(const OgfFromGltfRequest& request) {
    *request.err << "rigbridge: " << OneLine(request.input.string())
                 << ": glTF input is not supported yet\n";
    return kExitFailed;
}

}  // namespace rigbridge
