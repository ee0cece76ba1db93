#pragma once

// One small file of each kind that model folders hold, for the reader's and the converter's tests
// and for the fuzz seeds. Every mesh is a quad (4 vertices, 2 triangles) unless said otherwise.
// The kinds the product's writer makes (static, hierarchy) are written by it; the others hold
// what it never writes (every vertex format value, older records, progressive meshes, version 3,
// level references) and are laid out here.

#include <span>
#include <string_view>

#include "ogf_writer/OgfWriter.h"

namespace ogf::test {

enum class Kind {
    kStatic,          // type 0: one mesh of format 0x112 in the file's own chunks
    kHierarchy,       // type 1: five static meshes as children
    kProgressive,     // type 2: a static mesh of 3 triangles whose full detail leaves out the first
    kProgressiveOld,  // as kProgressive, detail levels without the reserved words
    kSkeleton,        // type 3: five bones, seven skinned children (every skinned layout), motions
    kReordered,       // kSkeleton with its top-level chunks and each mesh's chunks reversed
    kShortOneLink,    // type 3: one child of format 1 in the older 36-byte records
    kRigid,           // type 10: bones and two static children, no motions
    kVersion3,        // format version 3 as an early build wrote it: type 15, one mesh of type 7 in
                      // 36-byte records (chunks 7, 8), box, sphere, bones, no bone data
    kContainers,      // type 0 whose geometry is in a level's containers (7, 8)
    kReferences,      // type 1 whose children are references (10)
    kParticles,       // type 8: a particle effect
};

inline constexpr Kind kAllKinds[] = {
    Kind::kStatic,   Kind::kHierarchy,  Kind::kProgressive,  Kind::kProgressiveOld,
    Kind::kSkeleton, Kind::kReordered,  Kind::kShortOneLink, Kind::kRigid,
    Kind::kVersion3, Kind::kContainers, Kind::kReferences,   Kind::kParticles,
};

// A file name without extension ("static", "hierarchy", ...).
std::string_view KindName(Kind kind);
Buffer MakeKind(Kind kind);

// A header word of format version 4 for a model type.
constexpr std::uint32_t HeaderWord(std::uint8_t type) {
    return kFormatVersion4 | (std::uint32_t{type} << 8);
}

}  // namespace ogf::test
