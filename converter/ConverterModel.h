#pragma once

// The state of one conversion: everything read from the model before any file is written. Key
// and vertex data stay where they are in the loaded file and are decoded while they are written,
// so a run needs little memory beyond the file itself.

#include <cstdint>
#include <string>
#include <vector>

#include "ogf/ByteReader.h"
#include "ogf/Format.h"

namespace rigbridge {

struct Bone {
    std::string Name;
    std::string ParentName;  // empty for bone 0
    std::int32_t ParentIndex = -1;
    ogf::Vec3 BindPosition;
    ogf::Vec3 BindRotation;  // radians about x, y, z
};

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
};

// Rotation keys of one bone in one motion: one key per frame, or one key for every frame.
struct RotationKeyView {
    ogf::Bytes keys;  // 8 bytes a key
    bool single = false;

    Quaternion operator[](std::uint32_t frame) const;
};

// Translation keys of one bone in one motion, before scale and base; (1, 1, 1) in every frame
// when the bone has none.
struct TranslationKeyView {
    ogf::Bytes keys;  // empty, or 3 or 6 bytes a key
    std::size_t keySize = 0;

    ogf::Vec3 operator[](std::uint32_t frame) const;
};

struct BoneTrack {
    std::uint8_t KeyFlags = 0;
    ogf::Vec3 TranslationBase;
    ogf::Vec3 TranslationScale;
    RotationKeyView RotationKeys;
    TranslationKeyView TranslationKeys;

    // The frame's translation: scale x key + base, per component, rounded to float32.
    ogf::Vec3 Translation(std::uint32_t frame) const;
};

struct Motion {
    std::string Name;
    std::uint32_t FrameCount = 0;
    std::vector<BoneTrack> Tracks;  // one per bone
};

struct Mesh {
    std::string MaterialName;  // texture name after its last '\', with ".dds"
    const ogf::VertexLayout* Layout = nullptr;
    ogf::Bytes Vertices;              // the vertex records
    ogf::Bytes Indices;               // uint16 indices, every one below the vertex count
    std::size_t FirstIndex = 0;       // of the triangles written: the full detail of the mesh
    std::uint32_t TriangleCount = 0;  // triangles from FirstIndex on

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

    std::size_t BoneCount() const { return Bones.size(); }
    std::size_t MotionCount() const { return Motions.size(); }
};

}  // namespace rigbridge
