// A DDS texture from outside, through the calls the viewer and the converter make: the gate over
// the bytes, then the decoder over exactly the bytes the gate vouched for, every level of every
// face. Promises held: a refusal has a reason; an accepted file never needs more bytes than it
// has; every decoded image has the sides of its level, 4 bytes a pixel, and each of its pixels
// is read.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "textures/DdsDecode.h"

namespace {

volatile std::uint8_t sink;

void Touch(const std::vector<std::uint8_t>& bytes) {
    std::uint8_t sum = 0;
    for (const std::uint8_t b : bytes) sum = static_cast<std::uint8_t>(sum + b);
    sink = sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = std::as_bytes(std::span(data, size));
    const kestrel::DdsCheck check = kestrel::CheckDds(bytes, kestrel::kDdsMaxSide);
    if (!check.accepted()) {
        FUZZ_CHECK(!check.refusal->reason.empty());
        return 0;
    }
    const kestrel::DdsImageInfo& image = check.image;
    FUZZ_CHECK(image.bytesNeeded <= size);
    FUZZ_CHECK(image.width >= 1 && image.width <= kestrel::kDdsMaxSide);
    FUZZ_CHECK(image.height >= 1 && image.height <= kestrel::kDdsMaxSide);

    // A copy of exactly the vouched bytes, as the loader reads them: whatever the decoder reads
    // past them lands in the allocation's redzone.
    const std::vector<std::byte> vouched(bytes.begin(), bytes.begin() + image.bytesNeeded);
    const kestrel::DecodedDds decoded = kestrel::DecodeDds(vouched, image);
    FUZZ_CHECK(decoded.images.size() == std::size_t{image.faces} * image.mipLevels);
    for (std::uint32_t face = 0; face < image.faces; ++face) {
        for (std::uint32_t level = 0; level < image.mipLevels; ++level) {
            const kestrel::RgbaImage& out = decoded.At(face, level);
            FUZZ_CHECK(out.width == kestrel::DdsLevelSide(image.width, level));
            FUZZ_CHECK(out.height == kestrel::DdsLevelSide(image.height, level));
            FUZZ_CHECK(out.pixels.size() == std::size_t{out.width} * out.height * 4);
            Touch(out.pixels);
        }
    }
    return 0;
}
