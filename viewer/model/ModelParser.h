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
    std::vector<TDrawVertex> Vertices;
    std::vector<std::uint32_t> Indices;  // the triangles drawn; every one below Vertices.size()
};

struct ParsedModel {
    ogf::ModelType Type = ogf::ModelType::kUnknown;  // of the file's own visual
    ogf::Box Box;                                    // the file's bounding box, as stored
    std::vector<ParsedMesh> Meshes;                  // every mesh of the tree, in file order
    std::vector<ogf::Lack> Lacks;                    // geometry the file refers to but lacks
    std::optional<std::string> FirstBoneName;        // absent when the file names no bone
    std::vector<std::string> MotionNames;
    ogf::Model Source;  // as the format's reader gave it, pointing into the file's bytes
};

// Reads a model file of any kind through the format's model reader and puts its meshes into
// drawing form: of a progressive mesh the full detail, V negated for GL. Throws ModelError,
// naming `fileName`, for anything the reader refuses and for a mesh whose vertex format the
// viewer does not know.
ParsedModel ParseModel(ogf::Bytes data, const std::string& fileName);

}  // namespace kestrel
