/*
 * Makes GL textures from decoded RGBA images and deletes them. MakeTexture checks the image
 * against maxTextureSide_ and its byte count, copies it with the rows reversed, uploads it with
 * mipmaps and returns the GL name that FreeTexture later takes back.
 */
#include "viewer/viewport/GlTextureBackend.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace kestrel {

std::uint32_t CurrentGlMaxTextureSide() {
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    return side > 0 ? std::min<std::uint32_t>(static_cast<std::uint32_t>(side), kDdsMaxSide)
                    : kDdsMaxSide;
}

std::uint32_t GlTextureBackend::MakeTexture(const std::string&, const RgbaImage& image) {
    // Four bytes per RGBA pixel; widening to size_t before the multiply keeps a large width from
    // overflowing 32 bits.
    const std::size_t rowBytes = std::size_t{image.width} * 4;
    if (image.empty() || image.width > maxTextureSide_ || image.height > maxTextureSide_ ||
        image.pixels.size() != rowBytes * image.height) {
        return 0;
    }
    // GL's first row is the bottom one.
    std::vector<std::uint8_t> flipped(image.pixels.size());
    for (std::uint32_t y = 0; y < image.height; ++y) {
        // Source row y goes to row height-1-y: in a 3-row image row 0 lands at row 2 and row 2 at
        // row 0, while row 1 stays.
        std::memcpy(flipped.data() + (image.height - 1 - y) * rowBytes,
                    image.pixels.data() + y * rowBytes, rowBytes);
    }

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Rows are packed without padding; keep GL from reading them 4-byte aligned whatever the
    // context's setting.
    GLint alignment = 4;
    // Saved so the context's own alignment is restored once the mipmaps are built.
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, static_cast<GLint>(image.width),
                      static_cast<GLint>(image.height), GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return texture;
}

void GlTextureBackend::FreeTexture(std::uint32_t texture) {
    const GLuint name = texture;
    glDeleteTextures(1, &name);
}

}  // namespace kestrel
