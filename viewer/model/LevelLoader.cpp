/*
 * Opens a game level as meshes of the same shape as a model's: it reads the geometry file beside
 * the level, decodes every drawn visual's vertices into one block, and points each mesh at that
 * block and at the level's own uint16 indices. A first pass over the visuals gives each drawn
 * visual its byte offset in the block, and a second decodes, builds the meshes and looks up each
 * texture path once. The block and the geometry bytes end in result.Level and the level's bytes in
 * result.FileBytes, so the meshes' pointers stay valid while the result holds them.
 */
#include "viewer/model/LevelLoader.h"

#include <filesystem>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

#include "ogf/Level.h"
#include "viewer/model/ModelError.h"
#include "viewer/model/ModelLoader.h"

namespace kestrel {

void LoadLevel(const ModelLoadRequest& request, ogf::FileBytes levelBytes,
               ModelLoadResult& result) {
    const std::string geomPath = ogf::GeometryPathOf(request.Path).string();
    auto data = std::make_shared<LevelData>();
    {
        ogf::FileReadError error{};
        int systemError = 0;
        data->Geometry = ogf::FileBytes::Read(geomPath, error, systemError);
        // The error names geomPath, not the level, so the user is told which of the two files
        // failed.
        if (error != ogf::FileReadError::kNone) {
            throw ModelError(ModelErrorKind::kUnreadable, geomPath,
                             error == ogf::FileReadError::kCannotOpen
                                 ? "no such file: a level's shared geometry lies beside it"
                                 : "the file cannot be read");
        }
    }
    ogf::Level level;
    try {
        // A format error in either file is reported as kMalformed against the level's own path.
        level = ogf::ReadLevel(levelBytes.Bytes(), data->Geometry.Bytes(), "level", "level.geom");
    } catch (const ogf::FormatError& e) {
        throw ModelError(ModelErrorKind::kMalformed, request.Path, e.what());
    }

    // Where each drawn visual's records start: a range drawn unplaced by several visuals is
    // decoded once and shared.
    constexpr std::size_t kRecord = ogf::kVertexLayout32.recordSize;
    // Keyed by vertex buffer, first vertex and vertex count. For example, two non-tree visuals
    // that both draw 50 vertices of buffer 0 from vertex 100: the first takes the current offset,
    // say 0, and adds 50 × 32 = 1600 bytes; the second finds the key, takes offset 0 and adds
    // nothing.
    std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>, std::size_t> unplaced;
    std::vector<std::size_t> recordsAt(level.visuals.size());
    std::vector<bool> decodeHere(level.visuals.size(), false);
    std::size_t records = 0, drawn = 0;
    for (std::size_t i = 0; i < level.visuals.size(); ++i) {
        const ogf::LevelVisual& v = level.visuals[i];
        if (!v.Draws()) continue;
        ++drawn;
        const ogf::GeometryRange& r = *v.geometry;
        if (!v.tree) {
            const auto [it, added] =
                unplaced.try_emplace({r.vertexBuffer, r.firstVertex, r.vertexCount}, records);
            recordsAt[i] = it->second;
            if (!added) continue;
        } else {
            // A tree always gets fresh records, even for a range already seen, because its
            // vertices are placed through its own matrix.
            recordsAt[i] = records;
        }
        decodeHere[i] = true;
        // The count is widened to size_t before multiplying, so a large range cannot wrap in 32
        // bits.
        records += std::size_t{r.vertexCount} * kRecord;
    }
    // Every byte is written by the decoding below: no zero-fill first.
    data->Records = std::make_unique_for_overwrite<std::byte[]>(records);
    result.Type = ogf::ModelType::kHierarchy;
    TextureFolders folders;
    // Each texture is looked up once; the meshes that share it take the first one's.
    std::unordered_map<std::string, std::size_t> firstWith;
    std::vector<std::string> missingNames;
    result.Meshes.reserve(drawn);
    for (std::size_t i = 0; i < level.visuals.size(); ++i) {
        const ogf::LevelVisual& v = level.visuals[i];
        if (!v.Draws()) continue;
        const ogf::GeometryRange& r = *v.geometry;
        std::byte* out = data->Records.get() + recordsAt[i];
        // Visuals that reuse a shared range skip decoding: their records were written by the first
        // visual with that key.
        if (decodeHere[i]) ogf::DecodeStaticRecords(level, v, true, out);

        LoadedMesh mesh;
        mesh.TextureName = level.TextureOf(v);
        mesh.VertexFormat = ogf::kVertexFormatStatic;
        TMaterial& m = mesh.Material;
        m.Records = out;
        m.RecordSize = kRecord;
        m.PositionOffset = ogf::kVertexLayout32.position;
        m.NormalOffset = ogf::kVertexLayout32.normal;
        m.UvOffset = ogf::kVertexLayout32.u;
        m.VertexCount = static_cast<std::int32_t>(r.vertexCount);
        // Each index is 2 bytes, so firstIndex is scaled to a byte offset.
        m.IndexBytes = level.geometry.indexBuffers[r.indexBuffer].indices.data() +
                       std::size_t{r.firstIndex} * 2;
        // Rounds down to whole triangles: 10 indices give 9.
        m.IndexCount = static_cast<std::int32_t>(r.indexCount / 3 * 3);
        // Replaced paths are taken by mesh index, not visual index, because skipped visuals make
        // no mesh; a missing slot gives an empty path.
        mesh.TexturePath = request.ReplacedPaths != nullptr
                               ? (result.Meshes.size() < request.ReplacedPaths->size()
                                      ? (*request.ReplacedPaths)[result.Meshes.size()]
                                      : std::string())
                               : ModelTexturePath(request.TexturesFolder, mesh.TextureName);
        // Keyed by the texture path, so a mesh reuses a texture only when the path is exactly the
        // same.
        const auto [first, added] = firstWith.try_emplace(mesh.TexturePath, result.Meshes.size());
        if (added) {
            mesh.Texture = FindTexture(mesh.TexturePath, request.MaxTextureSide, folders);
            mesh.TextureLoad = DecodeTexture(mesh.Texture, m.Texture);
            mesh.Texture.Dds.bytes = {};  // decoded: the file's bytes are not needed again
            if (!mesh.Texture.Exists) missingNames.push_back(mesh.TextureName);
        } else {
            // TextureLoad stays at its default here; only the first mesh's TextureLoad tells how
            // loading went.
            mesh.TextureOfMesh = first->second;
            m.Texture = result.Meshes[first->second].Material.Texture;
            mesh.Texture.File = result.Meshes[first->second].Texture.File;
            mesh.Texture.Exists = result.Meshes[first->second].Texture.Exists;
        }
        result.Meshes.push_back(std::move(mesh));
    }

    LevelCounts& facts = result.LevelFacts.emplace();
    facts.Visuals = level.visuals.size();
    facts.Triangles = level.TriangleCount();
    facts.VertexBuffers = level.geometry.vertexBuffers.size();
    // Counts distinct texture paths, and so counts missing ones as well.
    facts.Textures = firstWith.size();
    facts.MissingTextures = std::move(missingNames);
    result.Warnings.insert(result.Warnings.end(), level.warnings.begin(), level.warnings.end());
    result.FileBytes = std::move(levelBytes);
    result.Level = std::move(data);
}

}  // namespace kestrel
