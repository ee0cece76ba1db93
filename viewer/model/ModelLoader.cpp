#include "viewer/model/ModelLoader.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "ogf/FileBytes.h"
#include "ogf/Level.h"
#include "viewer/model/ModelError.h"
#include "viewer/model/ModelParser.h"

namespace kestrel {

namespace {

// The file's bytes the one way model files are read (no zero-fill, memory reused across files).
ogf::FileBytes ReadWholeFile(const std::string& path) {
    ogf::FileReadError error{};
    int systemError = 0;
    ogf::FileBytes bytes = ogf::FileBytes::Read(path, error, systemError);
    if (error != ogf::FileReadError::kNone) {
        throw ModelError(ModelErrorKind::kUnreadable, path, "the file cannot be read");
    }
    return bytes;
}

}  // namespace

ModelLoadResult LoadModel(const ModelLoadRequest& request) {
    ModelLoadResult result;
    std::error_code ec;
    if (!std::filesystem::exists(request.Path, ec)) return result;
    result.FileFound = true;

    // The meshes are views into the bytes: the result owns them, and so does the model shown.
    result.FileBytes = ReadWholeFile(request.Path);
    if (ogf::LooksLikeLevel(result.FileBytes.Bytes())) {
        LoadLevel(request, std::move(result.FileBytes), result);
        return result;
    }
    ParsedModel parsed = ParseModel(result.FileBytes.Bytes(), request.Path);
    if (parsed.Meshes.empty() && !parsed.Lacks.empty()) {
        std::string reason = "the file holds nothing to draw";
        for (const ogf::Lack lack : parsed.Lacks) reason += "; " + std::string(ogf::LackText(lack));
        throw ModelError(ModelErrorKind::kNoGeometry, request.Path, reason, parsed.Lacks);
    }
    result.Type = parsed.Type;
    result.Meshes.reserve(parsed.Meshes.size());
    TextureFolders folders;  // the meshes' textures mostly share their folders
    for (std::size_t k = 0; k < parsed.Meshes.size(); ++k) {
        ParsedMesh& mesh = parsed.Meshes[k];
        LoadedMesh out;
        out.TextureName = std::move(mesh.TextureName);
        out.VertexFormat = mesh.VertexFormat;
        out.TexturePath =
            request.ReplacedPaths != nullptr
                ? (k < request.ReplacedPaths->size() ? (*request.ReplacedPaths)[k] : std::string())
                : ModelTexturePath(request.TexturesFolder, out.TextureName);
        out.Texture = FindTexture(out.TexturePath, request.MaxTextureSide, folders);
        out.Material = mesh.Mesh;
        result.Meshes.push_back(std::move(out));
    }
    if (parsed.FirstBoneName) result.BoneNames.push_back(std::move(*parsed.FirstBoneName));
    result.MotionNames = std::move(parsed.MotionNames);
    result.Animation = ModelAnimation::Make(std::move(parsed.Source));
    return result;
}

}  // namespace kestrel
