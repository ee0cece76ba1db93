#include "viewer/viewport/DevilDds.h"

#include <GL/gl.h>
#include <IL/il.h>
#include <IL/ilu.h>

#include "textures/DevilDecode.h"
#include "viewer/viewport/DevilTextureBackend.h"

namespace kestrel {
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
