#pragma once

// A model as the OGF writer takes it: owned geometry, skeleton and motions in plain numbers, with
// nothing of the file's layout. The writer (ModelWriter.h) works out everything the file holds
// beyond this: model types, boxes and spheres, vertex formats, tangents, bone boxes, key
// quantisation and motion parameters.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ogf/ByteReader.h"
#include "ogf/Model.h"
#include "ogf/Motion.h"

namespace ogf {

struct FormVertex {
    Vec3 position{};  // model space, at the bind pose for skinned meshes
    Vec3 normal{0, 1, 0};
    float u = 0, v = 0;  // as OGF stores them (v not flipped)
    std::array<std::uint16_t, 4> bones{};
    // Of bones[i]; they sum to 1, and a link of weight 0 is unused.
    std::array<float, 4> weights{1, 0, 0, 0};
};

struct FormMesh {
    std::string texture{};  // as OGF stores it: "act\\body"
    std::string shader = "models\\model";
    std::vector<FormVertex> vertices{};    // at most 65,535
    std::vector<std::uint16_t> indices{};  // triangles
};

struct FormBone {
    std::string name{};
    std::string parent{};  // empty for the root; a parent comes before its children
    Vec3 bindRotation{};   // radians about x, y, z, local to the parent, as the bone data stores it
    Vec3 bindPosition{};   // local to the parent
};

// One bone in one motion, local to the parent, one entry per frame.
struct FormTrack {
    std::vector<Quat> rotations{};
    std::vector<Vec3> translations{};
};

struct FormMotion {
    std::string name{};
    std::uint32_t frames = 0;
    std::vector<FormTrack> bones{};  // one per bone, in bone order
};

struct ModelForm {
    std::vector<FormMesh> meshes{};
    std::vector<FormBone> bones{};  // none: a static model
    std::vector<FormMotion> motions{};
    std::vector<std::string> motionRefs{};  // written (counted) when not empty
    std::optional<std::string> userData{};
    Description description{};  // written with every field
};

}  // namespace ogf
