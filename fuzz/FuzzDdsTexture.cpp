// A DDS texture from outside, through the calls the viewer makes: the gate over the bytes, DevIL's
// decoder over exactly the bytes the gate vouched for (ilLoadL, as DDS), the check of what it
// decoded, then every pixel the viewer would read: the texture viewer's RGBA copy and the bytes
// handed to GL after the flip and conversion. DevIL is not instrumented, so its own faults show
// as crashes, or as reports when our reads run past a buffer it made too small. Promises held: a
// refusal has a reason; an accepted file never needs more bytes than it has; a decoded image that
// passed the check has the sides the gate read.

#include <IL/il.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "viewer/dds/DdsGate.h"
#include "viewer/viewport/DevilDds.h"
#include "viewer/viewport/DevilTextureBackend.h"

namespace {

// One DevIL image for the whole run, as the viewer keeps one current image.
ILuint Image() {
    static const ILuint name = [] {
        kestrel::InitImageLibrary();
        ILuint n = 0;
        ilGenImages(1, &n);
        return n;
    }();
    return name;
}

volatile std::uint8_t sink;

// DevIL is not instrumented, so libFuzzer cannot tell its paths apart. Each outcome of a decode
// (format, levels, faces, what DevIL made of it, or its error) calls a different one of these, so
// that inputs reaching a new outcome are kept and mutated further.
template <std::size_t N>
void Outcome() {
    sink = static_cast<std::uint8_t>(N);
}
template <std::size_t... N>
constexpr std::array<void (*)(), sizeof...(N)> Outcomes(std::index_sequence<N...>) {
    return {&Outcome<N>...};
}
constexpr auto kOutcomes = Outcomes(std::make_index_sequence<256>());

void Mark(const kestrel::DdsImageInfo& image, std::uint32_t result) {
    std::uint32_t key = static_cast<std::uint32_t>(image.format);
    key = key * 31 + image.bitsPerPixel;
    key = key * 31 + (image.mipLevels > 1 ? 1 : 0) + (image.faces == 6 ? 2 : 0);
    key = key * 31 + result;
    kOutcomes[(key ^ (key >> 8)) % kOutcomes.size()]();
}

void Touch(const std::uint8_t* bytes, std::size_t size) {
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < size; ++i) sum = static_cast<std::uint8_t>(sum + bytes[i]);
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

    ilBindImage(Image());
    // A copy of exactly the vouched bytes, as the loader reads them: whatever DevIL reads past
    // them lands in the allocation's redzone.
    const std::vector<std::byte> vouched(bytes.begin(), bytes.begin() + image.bytesNeeded);
    const kestrel::TextureLoadResult result = kestrel::DecodeGatedDds(vouched, image);
    if (!result.loaded()) {
        Mark(image, static_cast<std::uint32_t>(result.error) + (result.refusal ? 1000 : 0));
        return 0;
    }
    const kestrel::DecodedImage decoded = kestrel::CurrentDecodedImage();
    Mark(image,
         static_cast<std::uint32_t>(decoded.bytesPerPixel * 64 + ilGetInteger(IL_IMAGE_TYPE) % 64));
    FUZZ_CHECK(decoded.width == image.width && decoded.height == image.height);

    // The texture viewer's picture.
    std::vector<std::uint8_t> rgba(std::size_t{image.width} * image.height * 4);
    ilCopyPixels(0, 0, 0, image.width, image.height, 1, IL_RGBA, IL_UNSIGNED_BYTE, rgba.data());
    Touch(rgba.data(), rgba.size());

    // The bytes GL would read.
    if (const auto upload = kestrel::PrepareCurrentImageForUpload()) {
        FUZZ_CHECK(upload->width == std::int32_t(image.width) &&
                   upload->height == std::int32_t(image.height));
        Touch(upload->pixels, upload->size);
    }
    while (ilGetError() != IL_NO_ERROR) {
    }
    return 0;
}
