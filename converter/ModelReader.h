#pragma once

// Everything the converter writes from a model file, read and checked before a single output file
// is made: the model itself through the format's one reader (ogf/Model.h), which refuses any read
// past the end of its chunk, an index beyond the vertex count and the like; the motions through the
// format's motion decoder (ogf/Motion.h), whose damage report (unknown key flags, a motion of more
// than 33,333 frames, keys past the end) is thrown as ogf::FormatError here.

#include "converter/ConverterModel.h"
#include "converter/engine/IReader.h"
#include "ogf/Model.h"

namespace rigbridge {

// The bones, meshes and motions of a model read by ogf::ReadModel. A model without bones gets one
// bone named `fileStem` that holds every vertex; a skeleton needs its bone-name chunk, and bones
// their bind poses. A model with no mesh that lacks its geometry (ogf::Lack) is refused, naming the
// lack.
ConverterModel ToConverterModel(const ogf::Model& source, std::string_view fileStem,
                                std::string_view fileName);

// The whole file of the reader: the model, its one bone named after the file when it has none.
ConverterModel ReadModel(engine::IReader& file);

}  // namespace rigbridge
