#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ogf/Model.h"

namespace kestrel {

// A list of byte strings (names as read from a file, without conversion).
using TStringList = std::vector<std::string>;

// How a mesh's texture loaded: its file was there and drawn, refused by the DDS gate, or missing
// (no such file, or one that cannot be read). A mesh without its texture is drawn lit grey.
enum class TextureState { kLoaded, kRefused, kMissing };

// Facts about the open model that the information window shows.
struct TMInf {
    std::string FileName;        // full path of the open model file
    std::int32_t PolyCount = 0;  // triangles drawn, over all meshes loaded
    std::int32_t VertCount = 0;  // vertices of all meshes loaded
    std::int32_t MeshCount = 0;  // meshes loaded, every one of the tree
    std::string TypeText;        // the model type in words; empty before a model opens
    // The model type itself, so the words follow the interface's language when it changes.
    std::optional<ogf::ModelType> Type;
    // A level's counts and damage, one line each, shown in place of the bones (a level has
    // none); empty for a model.
    std::vector<std::string> LevelFacts;
    // What of the file was damaged and read as absent, one line each in the user's language.
    std::vector<std::string> Warnings;
    // Mesh k's texture, as TextureNameList names it: loaded, refused or missing.
    std::vector<TextureState> TextureStates;
};

// The model type in the words the information window shows.
std::string_view ModelTypeText(std::uint8_t type);

// The open model's facts and name lists: TextureNameList (each mesh's texture name as read),
// BoneNameList (every bone's name, in file order), MotionNameList (the motion names). Every open
// and the close-all command start from this reset.
inline void ResetModelInfo(TMInf& info, TStringList& textureNames, TStringList& boneNames,
                           TStringList& motionNames) {
    info = TMInf{};
    textureNames.clear();
    boneNames.clear();
    motionNames.clear();
}

}  // namespace kestrel
