/*
 * Sets up DevIL, maps pixel widths to GL formats and turns DevIL's current image into a mipmapped
 * GL texture. LoadImage decodes into the library's current image and MakeTexture then reads that
 * same image, so MakeTexture has to follow a successful LoadImage with no other image made current
 * in between. PrepareCurrentImageForUpload flips and converts that image before the upload.
 */
#include "viewer/viewport/DevilTextureBackend.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <IL/il.h>
#include <IL/ilu.h>

#include <algorithm>

#include "viewer/viewport/DevilDds.h"

namespace kestrel {

void InitImageLibrary() {
    ilInit();
    iluInit();
}

// The bytes per pixel alone picks the format, which only holds for one-byte channels;
// PrepareCurrentImageForUpload converts to unsigned bytes before asking. For example 3 gives
// GL_RGB, while 5 or 8 give 0.
std::uint32_t TextureFormatFor(int bytesPerPixel) {
    switch (bytesPerPixel) {
        case 1:
            return GL_LUMINANCE;
        case 2:
            return GL_LUMINANCE_ALPHA;
        case 3:
            return GL_RGB;
        case 4:
            return GL_RGBA;
        default:
            return 0;
    }
}

std::uint32_t CurrentGlMaxTextureSide() {
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    // A side that GL leaves at 0 or reports as negative falls back to kDdsMaxSide; otherwise the
    // smaller of the two is kept, so GL's side never raises the limit past kDdsMaxSide.
    return side > 0 ? std::min<std::uint32_t>(static_cast<std::uint32_t>(side), kDdsMaxSide)
                    : kDdsMaxSide;
}

TextureLoadResult DevilTextureBackend::LoadImage(const std::string&,
                                                 std::span<const std::byte> bytes,
                                                 const DdsImageInfo& gated) {
    return DecodeGatedDds(bytes, gated);
}

std::uint32_t DevilTextureBackend::MakeTexture() {
    // Reads the current image left by LoadImage; no texture name is generated when it is unfit, so
    // a 0 result never names a texture.
    const std::optional<UploadImage> image = PrepareCurrentImageForUpload();
    if (!image) return 0;

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Rows of the image are packed without padding; GL's default 4-byte row alignment would read
    // past the end of an image whose rows are not a multiple of 4 bytes.
    GLint alignment = 4;
    // The context's own alignment is saved here and put back after the upload, so code that
    // uploads with its own setting is unaffected.
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gluBuild2DMipmaps(GL_TEXTURE_2D, static_cast<GLint>(image->format), image->width, image->height,
                      image->format, GL_UNSIGNED_BYTE, image->pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return texture;
}

}  // namespace kestrel
