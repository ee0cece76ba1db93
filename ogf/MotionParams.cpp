/*
 * Reads a motion parameters chunk (15) into a MotionSet whose motions are already read, and
 * compares such a set with a model's bones. Reading takes the optional version word, then the bone
 * parts, then one parameter record per motion. Each record is attached to the motion its index
 * names. A FormatError stops reading; what was stored before it stays, and the fault is kept as
 * the set's damage unless damage is already recorded. FindMotionMismatch returns the first
 * disagreement with the model as a typed value, and MotionFileMismatch words that value as one
 * English line.
 */
#include "ogf/MotionParams.h"

#include <string_view>

namespace ogf {

namespace {

// With a version word, versions 1 to 4 are accepted; version 0 is read only when the word is
// absent.
inline constexpr std::uint16_t kParamsVersionMax = 4;

// A mark's name runs up to a CR LF pair, which is not part of it.
std::string ReadMarkName(ByteReader& in) {
    // The search runs from the current position to the end of the chunk. Bytes "hit\r\nX" give the
    // name "hit" and advance 5 bytes.
    const Bytes rest = in.data().subspan(in.pos());
    const std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());
    const std::size_t end = text.find("\r\n");
    if (end == std::string_view::npos) {
        throw FormatError(in.name() + ": mark name at offset " + std::to_string(in.pos()) +
                              " has no CR LF before the end",
                          in.path(), Fault::kTruncated);
    }
    in.advance(end + 2, "mark name");
    return std::string(text.substr(0, end));
}

std::vector<BonePart> ReadParts(ByteReader& in, std::uint16_t version) {
    std::vector<BonePart> parts;
    const std::uint16_t count = in.u16("bone part count");
    // Counts bones over all parts together. Parts of 3 and 2 bones give version-2 indices 0, 1, 2,
    // then 3, 4.
    std::uint32_t position = 0;  // of the bone over all parts: its index in version 2
    for (std::uint16_t p = 0; p < count; ++p) {
        BonePart part;
        part.name = in.stringZ("bone part name");
        const std::uint16_t bones = in.u16("bone count of the part");
        for (std::uint16_t b = 0; b < bones; ++b, ++position) {
            // Versions 2 to 4 store names; version 2 stores no index, and the others read a u32
            // index.
            if (version >= 2) part.boneNames.push_back(in.stringZ("bone name"));
            part.boneIndices.push_back(version == 2 ? position : in.u32("bone index"));
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

// The motion's name goes to `name`, because MotionParams has no field for it.
MotionParams ReadParams(ByteReader& in, std::uint16_t version, std::string& name) {
    MotionParams p;
    name = in.stringZ("motion name");
    p.flags = in.u32("motion flags");
    p.bonePart = in.u16("bone part");
    p.motionIndex = in.u16("motion index");
    p.speed = in.f32("speed");
    p.power = in.f32("power");
    p.accrue = in.f32("accrue");
    p.falloff = in.f32("falloff");
    // Marks exist only in version 4, and the no-loop byte only in version 0, after the four
    // floats.
    if (version == 4) {
        const std::uint32_t marks = in.u32("mark count");
        for (std::uint32_t m = 0; m < marks; ++m) {
            MotionMark mark;
            mark.name = ReadMarkName(in);
            const std::uint32_t intervals = in.u32("interval count");
            // Each interval takes 8 bytes. The product is computed in 64 bits before the loop, so
            // a count such as 2^29 (4 GiB) fails as truncation at once.
            if (std::uint64_t{intervals} * 8 > in.remaining()) {
                throw FormatError(in.name() + ": " + std::to_string(intervals) +
                                      " intervals of mark \"" + mark.name + "\" need " +
                                      std::to_string(std::uint64_t{intervals} * 8) + " bytes, " +
                                      std::to_string(in.remaining()) + " left",
                                  in.path(), Fault::kTruncated);
            }
            for (std::uint32_t i = 0; i < intervals; ++i) {
                const float start = in.f32("interval start");
                mark.intervals.push_back({start, in.f32("interval end")});
            }
            p.marks.push_back(std::move(mark));
        }
    }
    if (version == 0) p.noLoop = in.u8("no-loop flag") != 0;
    return p;
}

}  // namespace

void ReadMotionParams(Bytes paramsChunk, ParamsVersionWord versionWord, const std::string& name,
                      ChunkPath path, MotionSet& set) {
    ByteReader in(paramsChunk, name, std::move(path));
    try {
        std::uint16_t version = 0;
        if (versionWord == ParamsVersionWord::kPresent) {
            version = in.u16("parameters version");
            if (version < 1 || version > kParamsVersionMax) {
                throw FormatError(name + ": unknown parameters version " + std::to_string(version),
                                  in.path());
            }
        }
        // The version is stored before the parts are read, so it stays when damage stops the
        // reading; the parts are stored only once all of them are read.
        set.paramsVersion = version;
        set.parts = ReadParts(in, version);
        const std::uint16_t count = in.u16("motion count");
        for (std::uint16_t i = 0; i < count; ++i) {
            std::string motionName;
            MotionParams p = ReadParams(in, version, motionName);
            // A record whose index has no motion is still read, so the reader moves past it, and
            // is then dropped. A later record with the same index replaces an earlier one.
            if (p.motionIndex < set.motions.size()) {
                set.motions[p.motionIndex].params = std::move(p);
            }
        }
    } catch (const FormatError& e) {
        // Damage from the motion chunk, read first, is kept in preference to damage here.
        if (!set.damage) {
            set.damage = e.what();
            set.damagePath = e.path();
            set.damageFault = e.fault();
            set.damageInParams = true;
        }
    }
}

std::optional<MotionMismatch> FindMotionMismatch(const MotionSet& set,
                                                 const std::vector<std::string>& modelBoneNames) {
    using Kind = MotionMismatch::Kind;
    const std::size_t bones = modelBoneNames.size();
    for (const Motion& m : set.motions) {
        // Every motion's bone count is checked before any name, so a count mismatch is reported
        // ahead of a name mismatch.
        if (m.bones.size() != bones) {
            return MotionMismatch{Kind::kBoneCount, m.name, {}, {}, m.bones.size(), 0, bones};
        }
    }
    for (const BonePart& part : set.parts) {
        // Loops over names, which are empty in versions 0 and 1, so those sets are matched by
        // count alone. ReadParts pushes an index with every name.
        for (std::size_t i = 0; i < part.boneNames.size(); ++i) {
            const std::string& name = part.boneNames[i];
            const std::uint32_t index = part.boneIndices[i];
            if (index >= bones)
                return MotionMismatch{Kind::kBoneIndex, {}, name, {}, 0, index, bones};
            // An exact, case-sensitive comparison.
            if (modelBoneNames[index] != name) {
                return MotionMismatch{Kind::kBoneName, {},   name, modelBoneNames[index], 0,
                                      index,           bones};
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> MotionFileMismatch(const MotionSet& set,
                                              const std::vector<std::string>& modelBoneNames) {
    const std::optional<MotionMismatch> m = FindMotionMismatch(set, modelBoneNames);
    if (!m) return std::nullopt;
    switch (m->kind) {
        case MotionMismatch::Kind::kBoneCount:
            return "motion \"" + m->motion + "\" has " + std::to_string(m->count) +
                   " bones, the model " + std::to_string(m->modelBones);
        case MotionMismatch::Kind::kBoneIndex:
            return "bone \"" + m->bone + "\" has index " + std::to_string(m->index) +
                   ", the model has " + std::to_string(m->modelBones) + " bones";
        case MotionMismatch::Kind::kBoneName:
            // The name mismatch is worded after the switch.
            break;
    }
    return "bone " + std::to_string(m->index) + " is \"" + m->bone + "\" in the motion file, \"" +
           m->modelBone + "\" in the model";
}

}  // namespace ogf
