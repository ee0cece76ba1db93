/*
 * Keeps the damage policy as one constant table, with a row per part and a verdict for each use,
 * together with the functions that consult it. PartOfChunk maps a chunk identifier to its part,
 * and PolicyOf finds that part's row. Decide turns one damage into a thrown FormatError, a warning
 * to keep, or nothing. WarningsFor runs Decide over a model's recorded damage and adds one for
 * bones lacking a bind pose. ChunkPathText, FaultText and Warning::Text put the typed values into
 * English.
 */
#include "ogf/DamagePolicy.h"

#include <algorithm>

#include "ogf/Format.h"
#include "ogf/Model.h"

namespace ogf {

namespace {

// Short names for the verdicts, read as the table's columns: R refuse, W warn, U unused.
constexpr Verdict R = Verdict::kRefuse;
constexpr Verdict W = Verdict::kWarn;
constexpr Verdict U = Verdict::kUnused;

// The one table. A picture draws the meshes (and moves them when asked for a motion); SMD writes
// the skeleton at its bind pose, the meshes and the motions; glTF the same with a skin; OBJ the
// meshes alone. The converter reads the first index of the detail-level chunk as it always has
// (offset 20, whatever the table holds); the picture and the exports draw the table's full detail.
constexpr PolicyRow kTable[] = {
    //                                      picture SMD glTF OBJ
    {Part::kHeader, "header", R, R, R, R},
    {Part::kTexture, "texture", R, R, R, R},
    {Part::kVertices, "vertices", R, R, R, R},
    {Part::kIndices, "indices", R, R, R, R},
    {Part::kChildren, "children", R, R, R, R},
    {Part::kBoneNames, "bone names", R, R, R, R},
    {Part::kBoneData, "bone data", W, R, W, W},
    {Part::kMotions, "motions", W, R, R, U},
    {Part::kDetailLevels, "detail levels", W, U, W, W},
    {Part::kFirstIndex, "first index", U, W, U, U},
    {Part::kBounds, "bounds", W, U, U, U},
    {Part::kMotionParams, "motion parameters", W, W, W, U},
    {Part::kUserData, "user data", W, U, U, U},
    {Part::kDescription, "description", W, U, U, U},
    {Part::kMotionRefs, "motion references", W, U, U, U},
    {Part::kLodName, "LOD name", W, U, U, U},
    {Part::kPortals, "portals", W, U, W, W},
    {Part::kLights, "lights", W, U, W, W},
    {Part::kGlows, "glows", W, U, W, W},
    {Part::kSectors, "sectors", W, U, W, W},
    {Part::kLodBillboards, "LOD billboards", W, U, W, W},
    {Part::kFastPath, "fast path", W, U, W, W},
    {Part::kUnknownChunk, "unknown chunk", W, W, W, W},
    {Part::kTrailingBytes, "bytes after the last chunk", W, W, W, W},
};

}  // namespace

std::span<const PolicyRow> DamagePolicy() {
    return kTable;
}

// A linear search over the table; every Part enumerator has a row, so the fallback to the header
// row, which refuses every use, is reached only for a value outside the enumeration.
const PolicyRow& PolicyOf(Part part) {
    for (const PolicyRow& row : kTable) {
        if (row.part == part) return row;
    }
    return kTable[0];
}

// By the table this holds for the header, texture, vertices, indices, children and bone names;
// bone data is W for the picture, so it gives false.
bool NeededByEveryUse(Part part) {
    const PolicyRow& row = PolicyOf(part);
    return row.picture == Verdict::kRefuse && row.smd == Verdict::kRefuse &&
           row.gltf == Verdict::kRefuse && row.obj == Verdict::kRefuse;
}

// Chunk 1 is the header in every version, so it is checked first. Version 3 has its own numbering,
// where box and sphere both map to kBounds. This mapping never yields kFirstIndex, the level parts
// or kTrailingBytes.
Part PartOfChunk(std::uint32_t id, std::uint8_t formatVersion, bool topLevel) {
    if (id == chunk::kHeader) return Part::kHeader;
    if (formatVersion == kFormatVersion3) {
        switch (id) {
            case chunk3::kTexture:
                return Part::kTexture;
            case chunk3::kVertices:
                return Part::kVertices;
            case chunk3::kIndices:
                return Part::kIndices;
            case chunk3::kChildren:
                return Part::kChildren;
            case chunk3::kBox:
            case chunk3::kSphere:
                return Part::kBounds;
            case chunk3::kBoneNames:
                return topLevel ? Part::kBoneNames : Part::kUnknownChunk;
            case chunk3::kMotions:
            case chunk3::kMotionsAlt:
                return topLevel ? Part::kMotions : Part::kUnknownChunk;
            case chunk3::kMotionParams:
                return topLevel ? Part::kMotionParams : Part::kUnknownChunk;
            case chunk3::kDescription:
                return topLevel ? Part::kDescription : Part::kUnknownChunk;
            default:
                return Part::kUnknownChunk;
        }
    }
    switch (id) {
        case chunk::kTexture:
            return Part::kTexture;
        case chunk::kVertices:
            return Part::kVertices;
        case chunk::kIndices:
            return Part::kIndices;
        case chunk::kIndexWindow:
            return Part::kDetailLevels;
        case chunk::kChildren:
            return Part::kChildren;
        default:
            break;
    }
    // Inside a child, only the mesh identifiers above count, and skeleton, motion and text chunks
    // are unknown.
    if (!topLevel) return Part::kUnknownChunk;
    switch (id) {
        case chunk::kBoneNames:
            return Part::kBoneNames;
        case chunk::kBoneData:
            return Part::kBoneData;
        case chunk::kMotions:
            return Part::kMotions;
        case chunk::kMotionParams:
            return Part::kMotionParams;
        case chunk::kUserData:
            return Part::kUserData;
        case chunk::kDescription:
            return Part::kDescription;
        case chunk::kMotionRefs:
        case chunk::kMotionRefsCounted:
            return Part::kMotionRefs;
        case chunk::kLodName:
            return Part::kLodName;
        default:
            return Part::kUnknownChunk;
    }
}

std::string ChunkPathText(const ChunkPath& path) {
    if (path.empty()) return "the file";
    std::string out;
    for (const std::uint32_t id : path) {
        if (!out.empty()) out += " > ";
        out += "chunk " + std::to_string(id);
    }
    return out;
}

std::string_view FaultText(Fault fault) {
    switch (fault) {
        case Fault::kTruncated:
            return "runs past the end of its chunk";
        case Fault::kSizePastEnd:
            return "declares more bytes than the file holds";
        case Fault::kStrayBytes:
            return "bytes after the last whole chunk";
        case Fault::kBadValue:
            return "holds a value its content cannot hold";
        case Fault::kMissing:
            return "is missing";
        case Fault::kTooDeep:
            return "nests children too deep";
        case Fault::kEmptyFile:
            return "the file is empty";
        case Fault::kNotOgf:
            return "not an OGF file";
    }
    return "is damaged";
}

namespace {

// A non-empty detail replaces the path-and-fault words entirely.
std::string Describe(const Warning& w) {
    return w.detail.empty() ? ChunkPathText(w.path) + ": " + std::string(FaultText(w.fault))
                            : w.detail;
}

}  // namespace

// A kMissing part was never read, so it ends with the part name alone, as in "... (bone data)".
std::string Warning::Text() const {
    return Describe(*this) + " (" + std::string(PolicyOf(part).name) +
           (fault == Fault::kMissing ? ")" : ", read as absent)");
}

// A damaged motions part, for example, throws for SMD (R), comes back as a warning for the picture
// (W) and gives nothing for OBJ (U); the thrown error keeps the damage's path and fault.
std::optional<Warning> Decide(const Warning& damage, Use use) {
    switch (PolicyOf(damage.part).For(use)) {
        case Verdict::kRefuse:
            throw FormatError(Describe(damage), damage.path, damage.fault);
        case Verdict::kWarn:
            return damage;
        case Verdict::kUnused:
            break;
    }
    return std::nullopt;
}

// Warnings keep the order of model.damage, and the first damage the use needs throws out of the
// loop, so no partial list is returned.
std::vector<Warning> WarningsFor(const Model& model, Use use, std::string_view fileName) {
    std::vector<Warning> out;
    for (const Warning& damage : model.damage) {
        if (std::optional<Warning> w = Decide(damage, use)) out.push_back(std::move(*w));
    }
    // Bones without a bind pose: the skeleton cannot be placed. A picture and OBJ need none; the
    // others are told by the table (the bone-data chunk that a damaged one was read as).
    const bool bindPoses =
        std::all_of(model.bones.begin(), model.bones.end(),
                    [](const BoneInfo& b) { return b.bindPosition.has_value(); });
    // A damaged bone-data chunk has already gone through Decide in the loop above, so this keeps
    // it from being reported twice as missing.
    const bool damaged = std::any_of(model.damage.begin(), model.damage.end(),
                                     [](const Warning& w) { return w.part == Part::kBoneData; });
    // Only a model with bones, some of them without a bind position, is checked here; picture and
    // OBJ are left out, though the table says W for them.
    if (!model.bones.empty() && !bindPoses && !damaged && use != Use::kPicture &&
        use != Use::kObj) {
        Warning missing{Part::kBoneData,
                        {chunk::kBoneData},
                        Fault::kMissing,
                        std::string(fileName) +
                            (model.root.header.formatVersion == kFormatVersion3
                                 ? ": format version 3 stores no bind pose of the bones"
                                 : ": no bone-data chunk (16) for the bind pose of the bones")};
        // By the bone-data row this throws for SMD and adds a warning for glTF.
        if (std::optional<Warning> w = Decide(missing, use)) out.push_back(std::move(*w));
    }
    return out;
}

}  // namespace ogf
