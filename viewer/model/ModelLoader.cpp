#include "viewer/model/ModelLoader.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "ogf/AsciiCase.h"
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

bool IsGameLevelFile(const std::string& path, ogf::Bytes bytes) {
    const std::filesystem::path p(path);
    const std::string name = ogf::ToLowerAscii(p.filename().string());
    const std::string ext = ogf::ToLowerAscii(p.extension().string());
    if (name == "level" || ext == ".geom" || ext == ".geomx") return true;
    // A level's header chunk: id 1, 4 bytes, uint16 version 13 or 14, uint16 0 or 1. A model's
    // header of version 3 is 4 bytes too, but starts with the byte 3.
    if (bytes.size() < 12 || ogf::ChunkIdOf(ogf::LoadU32(bytes.data())) != ogf::chunk::kHeader ||
        ogf::LoadU32(bytes.data() + 4) != 4) {
        return false;
    }
    const std::uint16_t version = ogf::LoadU16(bytes.data() + 8);
    return (version == 13 || version == 14) && ogf::LoadU16(bytes.data() + 10) <= 1;
}

ModelLoadResult LoadModel(const ModelLoadRequest& request) {
    ModelLoadResult result;
    std::error_code ec;
    if (!std::filesystem::exists(request.Path, ec)) return result;
    result.FileFound = true;

    // The meshes are views into the bytes: the result owns them, and so does the model shown.
    result.FileBytes = ReadWholeFile(request.Path);
    // level.geom begins like its level file; it is refused below as a game level's file.
    const std::string ext = std::filesystem::path(request.Path).extension().string();
    if (ogf::LooksLikeLevel(result.FileBytes.Bytes()) && ext != ".geom" && ext != ".geomx") {
        LoadLevel(request, std::move(result.FileBytes), result);
        return result;
    }
    ParsedModel parsed;
    try {
        parsed = ParseModel(result.FileBytes.Bytes(), request.Path);
    } catch (const ModelError&) {
        if (IsGameLevelFile(request.Path, result.FileBytes.Bytes())) {
            throw ModelError(ModelErrorKind::kGameLevel, request.Path,
                             "it is a game level's file, not a model");
        }
        throw;
    }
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
        out.Material = mesh.Mesh;
        out.TextureName = std::move(mesh.TextureName);
        out.VertexFormat = mesh.VertexFormat;
        out.TexturePath =
            request.ReplacedPaths != nullptr
                ? (k < request.ReplacedPaths->size() ? (*request.ReplacedPaths)[k] : std::string())
                : ModelTexturePath(request.TexturesFolder, out.TextureName);
        out.Texture = FindTexture(out.TexturePath, request.MaxTextureSide, folders);
        out.TextureLoad = DecodeTexture(out.Texture, out.Material.Texture);
        out.Texture.Dds.bytes = {};  // decoded: the file's bytes are not needed again
        if (auto broken = FirstBrokenVertex(out.Material, k)) {
            result.BrokenVertices.push_back(*broken);
        }
        result.Meshes.push_back(std::move(out));
    }
    result.BoneNames = std::move(parsed.BoneNames);
    result.MotionNames = std::move(parsed.MotionNames);
    result.Warnings = std::move(parsed.Warnings);
    result.Animation = ModelAnimation::Make(std::move(parsed.Source));
    if (result.Animation && result.Animation->Damage()) {
        // Motions damaged after some of them: those before the damage still play.
        if (auto w = ogf::Decide({ogf::Part::kMotions, result.Animation->DamagePath(),
                                  result.Animation->DamageFault(), *result.Animation->Damage()},
                                 ogf::Use::kPicture)) {
            result.Warnings.push_back(std::move(*w));
        }
    }
    return result;
}

}  // namespace kestrel
