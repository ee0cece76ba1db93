#pragma once

// Decoders of one 4 x 4 block of the BC formats. Each reads exactly its block (8 bytes for BC1 and
// BC4, 16 for the others) and writes the 16 pixels as RGBA bytes, rows top first, into `out`.

#include <cstdint>

namespace kestrel {

// Colour from two 5:6:5 end points; when the first is not above the second, the fourth colour is
// transparent black (1-bit alpha).
void DecodeBc1Block(const std::uint8_t* block, std::uint8_t out[64]);
// 4-bit alpha, then a BC1 colour block that always has four colours.
void DecodeBc2Block(const std::uint8_t* block, std::uint8_t out[64]);
// Interpolated alpha, then a BC1 colour block that always has four colours.
void DecodeBc3Block(const std::uint8_t* block, std::uint8_t out[64]);
// One interpolated channel, shown grey and opaque.
void DecodeBc4Block(const std::uint8_t* block, std::uint8_t out[64]);
// Two interpolated channels, red and green of a tangent-space normal; blue is rebuilt from them
// as the normal's third component (unit length), alpha opaque.
void DecodeBc5Block(const std::uint8_t* block, std::uint8_t out[64]);
// The eight BC7 modes; a block of a reserved mode decodes to transparent black.
void DecodeBc7Block(const std::uint8_t* block, std::uint8_t out[64]);

// The colour of a premultiplied texel (DXT2, DXT4) divided by its alpha again, rounded; colour
// of alpha 0 is left as it is.
void UndoPremultipliedAlpha(std::uint8_t* pixels, std::uint64_t count);

}  // namespace kestrel
