#pragma once

// The binary glTF container: a 12-byte header, the JSON chunk (padded with spaces), the binary
// chunk (padded with zeros).

#include <cstddef>
#include <functional>
#include <ostream>

#include "converter/export/GlbHead.h"
#include "converter/export/GltfAnimations.h"
#include "converter/export/GltfBuffer.h"
#include "converter/export/TinyGltf.h"

namespace rigbridge::gltf {

// Writes `out` with its binary chunk: the bytes `held`, then `streamed` bytes that
// `writeStreamed` writes straight into the stream. The JSON comes from the glTF library for a
// model whose buffer is empty; the buffer's length is set in it here, so the bytes need not be
// copied into the model. `extend` adds to the document's JSON before it is written. Throws
// ogf::OutputError when the document cannot be made or the file would be too large.
void WriteGlb(tinygltf::Model& out, const BinaryChunk& held, std::size_t streamed,
              const std::function<void(std::ostream&)>& writeStreamed,
              const std::function<void(Json&)>& extend, std::ostream& stream);

}  // namespace rigbridge::gltf
