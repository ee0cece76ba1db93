#pragma once

// The one check every writer of the converter (SMD, glTF, OBJ) runs before it writes a byte: a
// model whose values would make a broken output is refused with one line naming the first
// offending value, so that an output is whole and valid or not written at all. The reader accepts
// such models (the viewer draws what it can of them); only what is written is held to this.
//
// Refused: a position, normal or texture coordinate that is not a finite number (in every mesh
// that has triangles to write); with the skeleton, a vertex bone index outside the skeleton, a
// bind pose that is not finite or that lies more than half the float range from the root, a bone
// whose parents never reach the root bone, and a motion translation that is not finite.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "converter/model/ConverterModel.h"

namespace rigbridge {

// What a writer carries: OBJ holds geometry alone; glTF the skeleton and motions too, with every
// link of a vertex; SMD the skeleton and motions, each vertex on the bone of its first link only
// (the other links' bone indices are never written, so they never refuse it).
enum class WrittenParts : std::uint8_t { kGeometry, kGeometryAndSkeleton, kGeometryAndFirstLinks };

// The first offending value of the model in one English line ("mesh 0 (head.dds), vertex 7:
// position x is nan"), or an empty string when every value can be written. With the skeleton the
// model's own motions are checked too.
std::string FirstBrokenValue(const ConverterModel& model, WrittenParts parts);

// The first motion key that is not a finite number, in the same form, or an empty string.
std::string FirstBrokenMotionValue(std::span<const Motion> motions,
                                   std::span<const Bone> bones = {});

// Throws ogf::FormatError "<fileName>: <what>" when FirstBrokenValue names something.
void RefuseBrokenValues(const ConverterModel& model, WrittenParts parts, std::string_view fileName);

// Throws ogf::FormatError "<fileName>: <what>" when FirstBrokenMotionValue names something.
void RefuseBrokenMotions(std::span<const Motion> motions, std::span<const Bone> bones,
                         std::string_view fileName);

}  // namespace rigbridge
