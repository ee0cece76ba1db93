/*
 * Fills the viewer's model from a model file and draws it with GL client-side vertex arrays.
 * LoadFromFile parses the whole file first. It then takes each mesh in file order into the next
 * material slot, choosing the texture path from the replaced table or composing it from the
 * folder, the mesh's texture name and ".dds". It loads that texture through the context and adds
 * the mesh to the information counts. Draw walks the materials in the same order, binding each
 * one's texture and drawing its indexed triangles.
 */
#include "viewer/model/TOGFModel.h"

#include <GL/gl.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "ogf/FileBytes.h"
#include "viewer/model/ModelError.h"
#include "viewer/model/ModelLoadContext.h"
#include "viewer/model/ModelParser.h"
#include "viewer/model/TextureLoading.h"

namespace kestrel {

namespace {

ogf::FileBytes ReadWholeFile(const std::string& path) {
    ogf::FileReadError error{};
    int systemError = 0;
    ogf::FileBytes bytes = ogf::FileBytes::Read(path, error, systemError);
    if (error != ogf::FileReadError::kNone) {
        throw ModelError(ModelErrorKind::kUnreadable, path, "the file cannot be read");
    }
    return bytes;
}

// The three fields are separated by "\r" for the message box.
std::string UnknownHeaderMessage(const UnknownMeshHeader& h) {
    return "Unknow header!\r" + std::to_string(h.Identifier) + "\r" + std::to_string(h.Size) +
           "\r" + std::to_string(h.Word);
}

}  // namespace

void TOGFModel::LoadFromFile(const std::string& path, const std::string& texturesFolder,
                             ModelLoadContext& context) {
    std::error_code ec;
    // A missing file returns with nothing changed and no message.
    if (!std::filesystem::exists(path, ec)) return;

    // The whole file is read and checked before anything changes, so a refused file leaves the
    // model empty and the program's tables as they were.
    ParsedModel parsed = ParseModel(ReadWholeFile(path).Bytes(), path);

    // Every unknown header gets its own message box, before any mesh is taken.
    for (const UnknownMeshHeader& header : parsed.UnknownHeaders) {
        context.Ui.ShowLoaderMessage(UnknownHeaderMessage(header));
    }

    for (ParsedMesh& mesh : parsed.Meshes) {
        // k is the slot for both the material and the texture path table.
        const int k = MaterialCount++;
        TMaterial& material = Materials[k];

        std::string texturePath;
        if (context.UseReplacedPaths) {
            texturePath = context.TexturePathTable[k];
        } else {
            context.TextureNameList.push_back(mesh.TextureName);
            texturePath = JoinPath(texturesFolder, NativeSeparators(mesh.TextureName) + ".dds");
            context.TexturePathTable[k] = texturePath;
        }
        std::uint32_t texture = 0;
        // A texture that did not load leaves name 0, so the mesh is drawn untextured.
        material.Texture = LoadTexture(texturePath, texture, context).loaded() ? texture : 0;

        material.VertexCount = static_cast<std::int32_t>(mesh.Vertices.size());
        material.Vertices = std::move(mesh.Vertices);
        material.IndexCount = static_cast<std::int32_t>(mesh.Indices.size());
        material.Indices = std::move(mesh.Indices);
        context.CurrentModelInfo.VertCount += material.VertexCount;
        // Integer division counts only whole triangles.
        context.CurrentModelInfo.PolyCount += material.IndexCount / 3;

        // This runs once per mesh, so the last mesh's vertex format decides whether SMD1 ends up
        // enabled.
        context.Ui.SetCommandEnabled("SMD1", VertexFormatAllowsSmdExport(mesh.VertexFormat));
    }

    // Only one bone name is listed, the first.
    if (parsed.FirstBoneName) context.BoneNameList.push_back(*parsed.FirstBoneName);
    for (std::string& name : parsed.MotionNames) context.MotionNameList.push_back(std::move(name));
}

void TOGFModel::Draw() const {
    for (int k = 0; k < MaterialCount; ++k) {
        const TMaterial& m = Materials[k];
        // Texturing is enabled before the skip, so it stays on after Draw even when every mesh is
        // skipped.
        glEnable(GL_TEXTURE_2D);
        // A mesh without triangles has nothing to point the arrays at.
        if (m.IndexCount <= 0 || m.Vertices.empty()) continue;
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        // Both arrays use the stride of TDrawVertex, so they read U and X from each interleaved
        // vertex.
        glTexCoordPointer(2, GL_FLOAT, sizeof(TDrawVertex), &m.Vertices.front().U);
        glVertexPointer(3, GL_FLOAT, sizeof(TDrawVertex), &m.Vertices.front().X);
        glBindTexture(GL_TEXTURE_2D, m.Texture);
        glDrawElements(GL_TRIANGLES, m.IndexCount, GL_UNSIGNED_INT, m.Indices.data());
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        // Unbinding after each mesh leaves no texture bound once drawing ends.
        glBindTexture(GL_TEXTURE_2D, 0);
    }
}

}  // namespace kestrel
