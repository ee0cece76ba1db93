#pragma once

#include <cstdint>
#include <optional>

#include "viewer/dds/DdsGate.h"

namespace kestrel {

// What the image library says about the image it decoded, as its integer queries return it.
struct DecodedImage {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t depth = 0;
    std::int64_t bytesPerPixel = 0;  // channels times bytes per channel
    std::int64_t sizeOfData = 0;
};

// Whether a decoded image may be read as width x height pixels of bytesPerPixel bytes: one
// layer, the sides the gate read, 1 to 16 bytes per pixel and at least that many bytes of data
// (64-bit products, so a wrapped size in the library shows as too little data). A refusal of
// kind kDecodedMismatch otherwise.
std::optional<DdsRefusal> CheckDecodedImage(const DecodedImage& decoded, const DdsImageInfo& gated);

}  // namespace kestrel
