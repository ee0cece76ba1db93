#pragma once

// rigbridge --ogf OUT.ogf [--texture OLD=NEW]... [--shader OLD=NEW]... [--motion-refs a,b,c]
// [--user-data FILE] IN: the input's kind decides. An OGF model is written back chunk by chunk
// (ogf/ModelPass.h): byte for byte but for its repairs and the edits, each repair a warning line;
// an edit that changes nothing in the model refuses it, naming the option. glTF input goes to
// OgfFromGltf.h.

#include <ostream>

#include "converter/ExportCommand.h"
#include "ogf/ByteReader.h"

namespace rigbridge {

// Whether the bytes are glTF: a binary container's magic or a JSON document.
bool LooksLikeGltf(ogf::Bytes bytes);

// Runs the request (its format kOgf); returns the exit status, every failure one line on `err`.
int RunOgf(const ExportRequest& request, std::ostream& err);

}  // namespace rigbridge
