#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ogf/ByteReader.h"
#include "viewer/model/DrawMesh.h"

namespace kestrel {

// A mesh whose header chunk the viewer does not know; the mesh is passed over.
struct UnknownMeshHeader {
    std::uint32_t Identifier = 0;
    std::uint32_t Size = 0;
    std::uint32_t Word = 0;
};

struct ParsedMesh {
    std::string TextureName;  // bytes before the first NUL of the texture chunk
    std::uint32_t VertexFormat = 0;
    std::vector<TDrawVertex> Vertices;
    std::vector<std::uint32_t> Indices;  // every one below Vertices.size()
};

struct ParsedModel {
    std::vector<ParsedMesh> Meshes;                 // at most two, in file order
    std::vector<UnknownMeshHeader> UnknownHeaders;  // meshes passed over, in file order
    std::optional<std::string> FirstBoneName;       // absent when the file ends after the children
    std::vector<std::string> MotionNames;
};

// The meshes the viewer draws at most.
inline constexpr std::size_t kMaxViewerMeshes = 2;
// Bounds of the layout the viewer reads.
inline constexpr std::size_t kMaxSecondChunkSize = 1024;
inline constexpr std::size_t kMaxTextureChunkSize = 1024;
inline constexpr std::size_t kMaxBoneNamesSize = 8192;  // after the bone count

// Reads a model file in the viewer's fixed layout: the file's header chunk, one more chunk of at
// most 1,024 bytes, the children chunk (its first two meshes: header, texture, vertex and index
// chunk, one after another), then the bone-name chunk. Motion names come from the motion chunk,
// wherever it stands. Throws ModelError, naming `fileName`, for anything it cannot read safely.
ParsedModel ParseModel(ogf::Bytes data, const std::string& fileName);

}  // namespace kestrel
