#pragma once

// A model file written back chunk by chunk: every chunk is copied byte for byte unless it is
// repaired or edited, and the sizes of the chunks that hold a changed one are counted again. A
// file with nothing to repair and no edit comes out as it went in.
//
// Repairs, each one English line in PassResult::repairs:
//   - a chunk identifier with bit 31 set is written without it;
//   - a damaged part that the model reader read as absent, and that no use of the model needs
//     (ogf/DamagePolicy.h), is left out, with the later chunks of its identifier in the same block,
//     which the reader passed over and which would otherwise take its place;
//   - bytes after the last whole chunk of a visual, and a chunk cut short by its block, are left
//     out;
//   - an empty chunk of an identifier the format does not name is left out.
// A damaged part that some use needs refuses the file (FormatError). A detail-level chunk (6)
// that is damaged for one reading but says something to the other (a table the picture draws, or
// a first index SMD files start from) is kept as it is: leaving it out would change what is made
// of the model, and the written file reads with the same warning as the original.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ogf/ByteReader.h"

namespace ogf {

// One name replaced by another. `from` matches whatever the letter case of its ASCII letters and
// with '/' and '\' alike; `to` is written with '\', as the game's paths are.
struct NameEdit {
    std::string from;
    std::string to;
};

struct ModelEdits {
    std::vector<NameEdit> textures;  // a mesh's texture name (chunk 2, first text)
    std::vector<NameEdit> shaders;   // a mesh's shader name (chunk 2, second text)
    // The texture name of each mesh by its place among DrawableMeshes (nullopt, or past the end:
    // as it is), written with '\'; it comes before the name edits.
    std::vector<std::optional<std::string>> meshTextures;
    // Written as the counted motion references (24), in the place of the first of 19 and 24;
    // the older comma-separated chunk (19) is left out. Only for models with bones.
    std::optional<std::vector<std::string>> motionRefs;
    // The user data text (chunk 17), NUL-ended in the file. Format version 4 only.
    std::optional<std::string> userData;

    bool Empty() const { return textures.empty() && shaders.empty() && !motionRefs && !userData; }
};

struct PassResult {
    std::vector<std::byte> bytes;
    std::vector<std::string> repairs;  // one English line each, starting with the file's name
    // Per edit in the order of ModelEdits: the meshes whose name it replaced.
    std::vector<std::size_t> textureMatches;
    std::vector<std::size_t> shaderMatches;
    bool motionRefsApplied = false;  // false: the model has no bones, or is of format version 3
    bool userDataApplied = false;    // false: the model is of format version 3
    std::uint8_t formatVersion = 0;
    bool hasBones = false;

    // Whether any edit matched; a model that none matched is written with its repairs only.
    bool AnyEditApplied() const;
};

// Reads `file` (ogf::ReadModel, which throws FormatError for a file it refuses), then writes it
// back with its repairs and the edits. `name` starts every message.
PassResult PassModel(Bytes file, std::string_view name, const ModelEdits& edits = {});

// Whether `a` names the same texture or shader as `b`: letter case and the slash's direction
// aside.
bool SameAssetName(std::string_view a, std::string_view b);

// A name as a model stores it: '/' written as '\'.
std::string StoredAssetName(std::string_view name);

}  // namespace ogf
