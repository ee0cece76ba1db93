#pragma once

// Everything the converter writes from a model file, read and checked before a single output file
// is made: the model itself through the format's one reader (ogf/Model.h), which refuses any read
// past the end of its chunk, an index beyond the vertex count and the like; the motions through the
// format's motion decoder (ogf/Motion.h). What each output needs of a damaged file is the damage
// policy's decision (ogf/DamagePolicy.h): a part the output needs refuses the model with an
// ogf::FormatError naming it; a part it can do without gives a warning beside the model.

#include <string>
#include <vector>

#include "converter/model/ConverterModel.h"
#include "ogf/DamagePolicy.h"
#include "ogf/Model.h"

namespace rigbridge {

// The bones, meshes and motions of a model read by ogf::ReadModel, for one output. A model without
// bones gets one bone named `fileStem` that holds every vertex; a skeleton needs its bone-name
// chunk. Bones without a bind pose refuse SMD; glTF and OBJ leave the skeleton out (the meshes
// then hang on the one bone named after the file; SkeletonLeftOut says so). A model with no mesh
// that lacks its geometry (ogf::Lack) is refused, naming the lack. The warnings for the output are
// appended to `warnings`.
ConverterModel ToConverterModel(const ogf::Model& source, std::string_view fileStem,
                                std::string_view fileName, ogf::Use use,
                                std::vector<ogf::Warning>& warnings);

// The model in `file` (named `fileName`) for `use`, read by ogf::ReadModel and converted as by
// ToConverterModel, named after the file's stem; its warnings are appended to `warnings`.
ConverterModel ReadModel(ogf::Bytes file, const std::string& fileName, ogf::Use use,
                         std::vector<ogf::Warning>& warnings);

// The same for SMD: the model, its one bone named after the file when it has none; the warnings
// go to `warnings` when given.
ConverterModel ReadModel(ogf::Bytes file, const std::string& fileName,
                         std::vector<ogf::Warning>* warnings = nullptr);

}  // namespace rigbridge
