#pragma once

// What the glTF and OBJ writers share: the model's meshes with their vertices taken into the
// exported space, the materials (one per texture) and their images.
//
// The model's space is left-handed with Y up, the exported formats' right-handed with Y up: Z is
// mirrored (positions, normals, translations; a quaternion (x, y, z, w) becomes (-x, -y, z, w))
// and every triangle's winding is reversed, so that a model faces the same way in another tool as
// in ours.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "converter/model/ConverterModel.h"

namespace rigbridge {

inline ogf::Vec3 Mirrored(const ogf::Vec3& v) {
    return {v.x, v.y, -v.z};
}

inline Quaternion Mirrored(const Quaternion& q) {
    return {-q.x, -q.y, q.z, q.w};
}

// A unit normal; a normal of no length (or not finite) becomes (0, 1, 0).
ogf::Vec3 UnitNormal(const ogf::Vec3& n);

struct ExportMaterial {
    std::string texture;             // as the model names it ("act\\body")
    std::string name;                // UTF-8
    std::vector<unsigned char> png;  // the image; empty when there is none
    std::uint32_t width = 0, height = 0;
};

struct ExportMesh {
    std::string name;  // UTF-8
    const Mesh* mesh = nullptr;
    std::size_t material = 0;
    // The vertices hold bone links and the model has a skeleton to bind them to.
    bool skinned = false;
};

struct ExportScene {
    std::vector<ExportMesh> meshes;  // meshes with at least one triangle, in file order
    std::vector<ExportMaterial> materials;
    bool skeleton = false;  // the model has bones (or motions for its one bone)
};

// The material of one texture name; with a textures folder its image is looked up and decoded to
// PNG, and a texture that is missing or cannot be decoded prints one warning line.
ExportMaterial MakeExportMaterial(const std::string& texture,
                                  const std::optional<std::filesystem::path>& textures,
                                  std::ostream& warnings);

// The meshes and materials of a model (ReadModel for glTF or OBJ). With a textures folder each
// texture is looked up below it as the viewer does and its image decoded to PNG; a texture that is
// missing or cannot be decoded leaves its material without an image and prints one warning line on
// `warnings`.
ExportScene MakeExportScene(const ConverterModel& model,
                            const std::optional<std::filesystem::path>& textures,
                            std::ostream& warnings);

// The names of the model's meshes and materials and its bones, as UTF-8 (ogf::Utf8Text).
std::string NameText(const std::string& bytes);

}  // namespace rigbridge
