#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ogf/ByteReader.h"
#include "ogf/Model.h"
#include "viewer/model/DrawMesh.h"

namespace kestrel {

struct ParsedMesh {
    std::string TextureName;  // the texture chunk's texture name
    std::uint32_t VertexFormat = 0;
    TMaterial Mesh;  // a view into the parsed bytes: the full detail's triangles, no texture yet
};

struct ParsedModel {
    ogf::ModelType Type = ogf::ModelType::kUnknown;  // of the file's own visual
    ogf::Box Box;                                    // the file's bounding box, as stored
    std::vector<ParsedMesh> Meshes;                  // every mesh of the tree, in file order
    std::vector<ogf::Lack> Lacks;                    // geometry the file refers to but lacks
    std::vector<std::string> BoneNames;              // every bone the file names, in file order
    std::vector<std::string> MotionNames;
    std::vector<ogf::Warning> Warnings;  // damaged parts a picture does without, in file order
    ogf::Model Source;  // as the format's reader gave it, pointing into the file's bytes
};

// Reads a model file of any kind through the format's model reader and gives a view of each mesh
// into `data` (which must outlive the views): its vertex records as stored, and of a progressive
// mesh the indices of the full detail. Throws ModelError, naming `fileName`, for anything the
// reader refuses; the damage a picture does without is in Warnings (ogf/DamagePolicy.h).
ParsedModel ParseModel(ogf::Bytes data, const std::string& fileName);

}  // namespace kestrel
