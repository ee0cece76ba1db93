#pragma once

// What each use of a model needs, and what only informs. A picture or a conversion needs the
// header, each mesh's texture, vertices and indices, and the children; the other parts of a file
// only inform some uses. The model reader (ogf/Model.h) refuses a file whose needed parts are
// damaged; a damaged part that some use can do without is dropped, read as if it were absent, and
// kept as a Warning beside the model. WarningsFor then decides, for one use, from the one table
// below: the warnings to show, or the refusal (a FormatError) when the use needs the part.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ogf/FormatError.h"

namespace ogf {

struct Model;

// What the programs make of a model.
enum class Use : std::uint8_t {
    kPicture,  // the viewer's window, `kestrel --output` and the thumbnailer
    kSmd,      // rigbridge's SMD files
    kGltf,     // rigbridge --gltf
    kObj,      // rigbridge --obj
};

// A part of a model file as the policy sees it.
enum class Part : std::uint8_t {
    kHeader,        // 1
    kTexture,       // 2
    kVertices,      // 3 (version 3: 7)
    kIndices,       // 4 (version 3: 8)
    kChildren,      // 9 (version 3: 17)
    kBoneNames,     // 13
    kBoneData,      // 16: the bind pose of the bones
    kMotions,       // 14 (version 3: 14 or 26)
    kDetailLevels,  // 6 as a table of detail levels: what to draw of a progressive mesh
    kFirstIndex,    // 6 as the converter reads it: the first index F at offset 20
    kBounds,        // version 3: box (6) and sphere (11)
    kMotionParams,  // 15 (version 3: 18)
    kUserData,      // 17
    kDescription,   // 18 (version 3: 27)
    kMotionRefs,    // 19 and 24
    kLodName,       // 23
    // A game level's parts that drawing does without (levels are pictures, glTF and OBJ only).
    kPortals,        // level 4
    kLights,         // level 6
    kGlows,          // level 7
    kSectors,        // level 8
    kLodBillboards,  // a level visual's 11
    kFastPath,       // a level visual's 22: the shadows' position-only copy
    kUnknownChunk,   // an identifier no use reads
    kTrailingBytes,  // bytes after the last whole chunk, or a last chunk cut short by the file
};

enum class Verdict : std::uint8_t {
    kRefuse,  // the use needs the part: a damaged one refuses the model
    kWarn,    // the use goes on as if the part were absent and says so
    kUnused,  // the use does not read the part: nothing to say
};

struct PolicyRow {
    Part part;
    std::string_view name;  // English words for the part, for messages and tests
    Verdict picture, smd, gltf, obj;

    Verdict For(Use use) const {
        switch (use) {
            case Use::kPicture:
                return picture;
            case Use::kSmd:
                return smd;
            case Use::kGltf:
                return gltf;
            case Use::kObj:
                return obj;
        }
        return Verdict::kRefuse;
    }
};

// The damage policy, one row per part.
std::span<const PolicyRow> DamagePolicy();
const PolicyRow& PolicyOf(Part part);
// True when no use of a model can do without the part: its damage refuses the file.
bool NeededByEveryUse(Part part);
// The part a chunk identifier of a visual names in a format version; kUnknownChunk for the rest.
Part PartOfChunk(std::uint32_t id, std::uint8_t formatVersion, bool topLevel);

// A part that was damaged (or, for kMissing, absent though some use needs it), as typed values:
// the viewer words them in its own language, the converter prints Text().
struct Warning {
    Part part = Part::kUnknownChunk;
    ChunkPath path;  // the damaged chunk, from the top of the file
    Fault fault = Fault::kBadValue;
    std::string detail;  // the reader's own English words for the damage

    // One English line: the detail (which starts with the file and chunk names) and the part,
    // "model.ogf > chunk 24: ... (motion references, read as absent)".
    std::string Text() const;
};

// "chunk 9 > chunk 0 > chunk 6"; "the file" for an empty path.
std::string ChunkPathText(const ChunkPath& path);
// English words for a fault ("runs past the end of its chunk", ...).
std::string_view FaultText(Fault fault);

// The warnings of `model` for `use`, in file order: the damaged parts the use does without, and
// what the use leaves out for want of a part (a skeleton without bind poses in glTF). Throws
// FormatError naming the part, the chunk and the fault when the use needs a damaged or missing
// part (SMD of a model whose bones have no bind pose). `fileName` starts the messages of parts
// that are missing.
std::vector<Warning> WarningsFor(const Model& model, Use use, std::string_view fileName = "file");

// The same decision for one damage found by a use itself (a damaged motion): the warning, or a
// thrown FormatError when the use needs the part.
std::optional<Warning> Decide(const Warning& damage, Use use);

}  // namespace ogf
