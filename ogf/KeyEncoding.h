#pragma once

// Motion keys as the motion chunk stores them: rotations as int16 quaternions, translations as
// int16 keys with a base and scale chosen from the track's range, a constant track as one value,
// and the CRC-32 by which the game shares key arrays between motions.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ogf/ModelForm.h"

namespace ogf {

// CRC-32 as zlib computes it (reflected polynomial 0xEDB88320, initial and final inversion).
std::uint32_t Crc32(std::span<const std::byte> bytes);

// The content of a motion chunk (14): sub-chunk 0 with the count, then one sub-chunk per motion.
// The form must have been checked (CheckMotions).
std::vector<std::byte> EncodeMotionChunk(std::span<const FormMotion> motions);

// The content of a parameters chunk (15), version 4: one bone part "default" naming every bone,
// and per motion the parameters the game's tools give a motion nobody has tuned.
std::vector<std::byte> EncodeMotionParamsChunk(std::span<const FormMotion> motions,
                                               std::span<const FormBone> bones);

}  // namespace ogf
