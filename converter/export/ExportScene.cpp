/*
 * Builds the export scene from a model: each mesh with at least one triangle becomes an
 * ExportMesh, and each distinct texture name among those meshes becomes one ExportMaterial, which
 * the meshes refer to by index. With a textures folder, MakeExportMaterial asks TexturePng for the
 * image and writes a warning line when it gets none.
 */
#include "converter/export/ExportScene.h"

#include <cmath>
#include <map>

#include "converter/export/TexturePng.h"
#include "ogf/Text.h"

namespace rigbridge {

ogf::Vec3 UnitNormal(const ogf::Vec3& n) {
    // The sum is taken in double, so large float components do not overflow when squared.
    const double length = std::sqrt(double{n.x} * n.x + double{n.y} * n.y + double{n.z} * n.z);
    // NaN, infinite and zero-length normals all fall back to (0, 1, 0).
    if (!std::isfinite(length) || length < 1e-12) return {0, 1, 0};
    return {static_cast<float>(n.x / length), static_cast<float>(n.y / length),
            static_cast<float>(n.z / length)};
}

std::string NameText(const std::string& bytes) {
    return ogf::Utf8Text(bytes);
}

ExportMaterial MakeExportMaterial(const std::string& texture,
                                  const std::optional<std::filesystem::path>& textures,
                                  std::ostream& warnings) {
    ExportMaterial material;
    material.texture = texture;
    material.name = texture.empty() ? "material" : NameText(texture);
    if (textures) {
        PngImage image = TexturePng(*textures, texture);
        // Empty bytes mean no image was found or decoded, and `why` gives the reason.
        if (image.bytes.empty()) {
            warnings << "rigbridge: warning: texture \"" << material.name
                     << "\" left out: " << NameText(image.why) << '\n';
        } else {
            material.png = std::move(image.bytes);
            material.width = image.width;
            material.height = image.height;
        }
    }
    return material;
}

ExportScene MakeExportScene(const ConverterModel& model,
                            const std::optional<std::filesystem::path>& textures,
                            std::ostream& warnings) {
    ExportScene scene;
    scene.skeleton = model.ExportsSkeleton();
    std::map<std::string, std::size_t> materialOf;
    for (const Mesh& mesh : model.Meshes) {
        if (mesh.TriangleCount == 0) continue;
        const std::string& texture = mesh.Texture;
        // Only the first mesh with a texture adds a material. For meshes with textures A, B, A the
        // materials are 0, 1, 0.
        auto [it, added] = materialOf.try_emplace(texture, scene.materials.size());
        if (added) {
            scene.materials.push_back(MakeExportMaterial(texture, textures, warnings));
        }
        ExportMesh out;
        // The name is the text after the last backslash, so "act\\body" gives "body". An empty
        // texture or a trailing backslash gives "mesh".
        const std::size_t slash = texture.rfind('\\');
        out.name = NameText(slash == std::string::npos ? texture : texture.substr(slash + 1));
        if (out.name.empty()) out.name = "mesh";
        // This points into model.Meshes, so the model must outlive the scene.
        out.mesh = &mesh;
        out.material = it->second;
        out.skinned = scene.skeleton && mesh.Layout->links > 0;
        scene.meshes.push_back(out);
    }
    return scene;
}

}  // namespace rigbridge
