#include "viewer/viewport/DevilDds.h"

#include <GL/gl.h>
#include <IL/il.h>
#include <IL/ilu.h>

#include "viewer/viewport/DevilTextureBackend.h"

namespace kestrel {
namespace {

void DrainImageErrors() {
    while (ilGetError() != IL_NO_ERROR) {
    }
}

}  // namespace

DecodedImage CurrentDecodedImage() {
    return DecodedImage{ilGetInteger(IL_IMAGE_WIDTH), ilGetInteger(IL_IMAGE_HEIGHT),
                        ilGetInteger(IL_IMAGE_DEPTH), ilGetInteger(IL_IMAGE_BYTES_PER_PIXEL),
                        ilGetInteger(IL_IMAGE_SIZE_OF_DATA)};
}

TextureLoadResult DecodeGatedDds(std::span<const std::byte> bytes, const DdsImageInfo& gated) {
    DrainImageErrors();
    // A lump size of 0 would let DevIL read without bound, and it holds only 32 bits; the gate
    // accepts neither an empty file nor one that long.
    if (bytes.empty() || bytes.size() < gated.bytesNeeded || bytes.size() > kDdsMaxFileBytes) {
        return {IL_INVALID_PARAM, {}};
    }
    const ILboolean loaded = ilLoadL(IL_DDS, bytes.data(), static_cast<ILuint>(bytes.size()));
    const ILenum error = ilGetError();
    DrainImageErrors();
    if (!loaded) {
        return {static_cast<std::int32_t>(error == IL_NO_ERROR ? IL_INVALID_FILE_HEADER : error),
                {}};
    }
    if (auto refusal = CheckDecodedImage(CurrentDecodedImage(), gated)) {
        // Whatever DevIL made is not to be read: give the current image a harmless 1x1 instead.
        ILubyte blank[4] = {};
        ilTexImage(1, 1, 1, 4, IL_RGBA, IL_UNSIGNED_BYTE, blank);
        DrainImageErrors();
        return {0, std::move(refusal)};
    }
    return {};
}

std::optional<UploadImage> PrepareCurrentImageForUpload() {
    iluFlipImage();
    // The format is chosen from the bytes per pixel, which only says what a pixel holds when
    // every channel is one byte; palette images are expanded for the same reason.
    if (ilGetInteger(IL_IMAGE_TYPE) != IL_UNSIGNED_BYTE ||
        ilGetInteger(IL_IMAGE_FORMAT) == IL_COLOUR_INDEX) {
        const ILint format = ilGetInteger(IL_IMAGE_FORMAT);
        ilConvertImage(format == IL_COLOUR_INDEX ? IL_RGBA : static_cast<ILenum>(format),
                       IL_UNSIGNED_BYTE);
    }
    if (TextureFormatFor(ilGetInteger(IL_IMAGE_BYTES_PER_PIXEL)) == 0) {
        ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE);
    }
    DrainImageErrors();

    // A conversion that failed leaves the image as it was: upload only what is as GL will read it.
    const DecodedImage image = CurrentDecodedImage();
    const std::uint32_t format = TextureFormatFor(static_cast<int>(image.bytesPerPixel));
    if (format == 0 || ilGetInteger(IL_IMAGE_TYPE) != IL_UNSIGNED_BYTE || image.width <= 0 ||
        image.height <= 0 || image.width > kDdsMaxSide || image.height > kDdsMaxSide) {
        return std::nullopt;
    }
    const std::int64_t size = image.width * image.height * image.bytesPerPixel;
    if (image.sizeOfData < size || ilGetData() == nullptr) return std::nullopt;
    return UploadImage{static_cast<std::int32_t>(image.width),
                       static_cast<std::int32_t>(image.height), format, ilGetData(),
                       static_cast<std::size_t>(size)};
}

}  // namespace kestrel
