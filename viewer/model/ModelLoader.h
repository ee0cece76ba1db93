#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ogf/FileBytes.h"
#include "ogf/Model.h"
#include "textures/DdsHeader.h"
#include "viewer/anim/ModelAnimation.h"
#include "viewer/model/BrokenVertices.h"
#include "viewer/model/DrawMesh.h"
#include "viewer/model/LevelLoader.h"
#include "viewer/model/ModelInfo.h"
#include "viewer/model/TextureLoading.h"
#include "viewer/model/TextureTables.h"

namespace kestrel {

// One mesh as the loader read it, with what it found for its texture.
struct LoadedMesh {
    std::string TextureName;  // as read from the file
    std::uint32_t VertexFormat = 0;
    // A view into the result's bytes, with its texture decoded (null when it did not load); the
    // GL texture is made by the viewport that draws it.
    TMaterial Material;
    std::string TexturePath;  // the composed path, or the replaced one when those were asked for
    // The file found for the texture (its bytes are let go once decoded) and how its loading
    // ended.
    TextureFinding Texture;
    TextureLoadResult TextureLoad;
    // A level's meshes that share a texture take that of the first mesh with it (its index):
    // they share its decoded texture, and only that one's TextureLoad tells how it loaded.
    std::optional<std::size_t> TextureOfMesh;
};

// A game level's counts, for the information window.
struct LevelCounts {
    std::size_t Visuals = 0, Triangles = 0, VertexBuffers = 0, Textures = 0;
    std::vector<std::string> MissingTextures;  // by name, each once
};

// Everything the loader learnt about a model file. The loader changes nothing outside it.
struct ModelLoadResult {
    bool FileFound = false;    // false: there is no such file, and nothing else is set
    ogf::FileBytes FileBytes;  // what every mesh points into: keep it while a mesh is used
    ogf::ModelType Type = ogf::ModelType::kUnknown;  // of the file's own visual
    std::vector<LoadedMesh> Meshes;
    TStringList BoneNames;
    TStringList MotionNames;
    // The model's bones and motions, holding the file's bytes; null for a model without bones.
    std::unique_ptr<ModelAnimation> Animation;
    // Damaged parts the picture does without (ogf/DamagePolicy.h), damaged motions included.
    std::vector<ogf::Warning> Warnings;
    // The first vertex of each mesh that holds a value that is not a number (drawn as GL can).
    std::vector<BrokenVertex> BrokenVertices;
    // A level: what its meshes point into besides FileBytes; null for a model.
    std::shared_ptr<const LevelData> Level;
    // A level's counts for the information window (worded by the core); its damage is in Warnings.
    std::optional<LevelCounts> LevelFacts;
};

struct ModelLoadRequest {
    std::string Path;
    std::string TexturesFolder;  // where composed texture paths start
    // When set, mesh k's texture path is slot k of this table instead of a composed one.
    const TTexturePathTable* ReplacedPaths = nullptr;
    std::uint32_t MaxTextureSide = kDdsMaxSide;  // the gate's cap on texture sides
};

// Reads the model file, or a game level's `level` file with the level.geom beside it
// (LevelLoader.h), and looks up, gates and decodes each mesh's texture. No GL: the result can be
// read before any window exists. A missing file gives a result with
// FileFound false. A file that cannot be read safely throws ModelError naming the file; another
// file of a game level (level.geom, ...) is refused as one (ModelErrorKind::kGameLevel).
ModelLoadResult LoadModel(const ModelLoadRequest& request);

// Whether a file the model reader refused is a game level's: named `level` or `*.geom` /
// `*.geomx`, or starting with a level's 4-byte header chunk (uint16 version 13 or 14, then 0 or 1).
bool IsGameLevelFile(const std::string& path, ogf::Bytes bytes);

}  // namespace kestrel
