#pragma once

// The state of one conversion: everything read from the model before any file is written. Key
// and vertex data stay where they are in the loaded file and are decoded while they are written,
// so a run needs little memory beyond the file itself.

#include <cstdint>
#include <string>
#include <vector>

#include "ogf/ByteReader.h"
#include "ogf/Format.h"
#include "ogf/Motion.h"

namespace rigbridge {

struct Bone {
    std::string Name;
    std::string ParentName;  // empty for bone 0
    std::int32_t ParentIndex = -1;
    ogf::Vec3 BindPosition;
    ogf::Vec3 BindRotation;  // radians about x, y, z
};

// Motions as the format's one motion decoder reads them (ogf/Motion.h).
using Quaternion = ogf::Quat;
using RotationKeyView = ogf::RotationKeyView;
using TranslationKeyView = ogf::TranslationKeyView;
using BoneTrack = ogf::BoneKeys;
using Motion = ogf::Motion;

struct Mesh {
    std::string Texture;       // as the model names it ("act\\body")
    std::string MaterialName;  // texture name after its last '\', with ".dds"
    const ogf::VertexLayout* Layout = nullptr;
    ogf::Bytes Vertices;              // the vertex records
    ogf::Bytes Indices;               // uint16 indices, every one below the vertex count
    std::size_t FirstIndex = 0;       // of the triangles drawn: the full detail of the mesh
    std::uint32_t TriangleCount = 0;  // triangles from FirstIndex on (glTF and OBJ write these)
    // The triangles SMD writes: from the detail-level chunk's first index F / 3 to the last whole
    // triangle (ogf::Visual::windowFirstIndex).
    std::size_t SmdFirstIndex = 0;
    std::uint32_t SmdTriangleCount = 0;

    ogf::Vertex Vertex(std::uint32_t index) const {
        return ogf::DecodeVertex(*Layout,
                                 Vertices.data() + std::size_t{index} * Layout->recordSize);
    }
    std::uint16_t Index(std::size_t i) const { return ogf::LoadU16(Indices.data() + 2 * i); }
};

struct ConverterModel {
    std::vector<Bone> Bones;
    std::vector<Mesh> Meshes;
    std::vector<Motion> Motions;
    // The bones are the file's own skeleton, not the one bone named after a file without one (or
    // whose skeleton this output leaves out).
    bool FileSkeleton = false;
    // The file has bones, but without a bind pose they cannot be placed: this output leaves them
    // (and their motions) out.
    bool SkeletonLeftOut = false;
    // The motion files the model names (its motion references), as written in the file.
    std::vector<std::string> MotionRefs;

    std::size_t BoneCount() const { return Bones.size(); }
    std::size_t MotionCount() const { return Motions.size(); }

    // Whether an export writes a skeleton: the file's bones, or the one bone that motions move.
    bool ExportsSkeleton() const { return FileSkeleton || !Motions.empty(); }

    // The names of the file's bones, which a separate motion file must match; none when the bones
    // are not the file's own.
    std::vector<std::string> FileBoneNames() const {
        std::vector<std::string> names;
        if (FileSkeleton) {
            for (const Bone& b : Bones) names.push_back(b.Name);
        }
        return names;
    }
};

}  // namespace rigbridge
