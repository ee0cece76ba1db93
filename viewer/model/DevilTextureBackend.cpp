#include "viewer/model/DevilTextureBackend.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <IL/il.h>
#include <IL/ilu.h>

namespace kestrel {

namespace {

void DrainImageErrors() {
    while (ilGetError() != IL_NO_ERROR) {
    }
}

}  // namespace

void InitImageLibrary() {
    ilInit();
    iluInit();
}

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

std::int32_t DevilTextureBackend::LoadImage(const std::string& path) {
    DrainImageErrors();
    const ILboolean loaded = ilLoad(IL_DDS, path.c_str());
    ILenum error = ilGetError();
    DrainImageErrors();
    if (!loaded && error == IL_NO_ERROR) error = IL_COULD_NOT_OPEN_FILE;
    return loaded ? 0 : static_cast<std::int32_t>(error);
}

std::uint32_t DevilTextureBackend::MakeTexture() {
    iluFlipImage();
    // The format is chosen from the bytes per pixel, which only says what a pixel holds when
    // every channel is one byte; palette images are expanded for the same reason.
    if (ilGetInteger(IL_IMAGE_TYPE) != IL_UNSIGNED_BYTE ||
        ilGetInteger(IL_IMAGE_FORMAT) == IL_COLOUR_INDEX) {
        const ILint format = ilGetInteger(IL_IMAGE_FORMAT);
        ilConvertImage(format == IL_COLOUR_INDEX ? IL_RGBA : static_cast<ILenum>(format),
                       IL_UNSIGNED_BYTE);
    }
    const GLsizei width = ilGetInteger(IL_IMAGE_WIDTH);
    const GLsizei height = ilGetInteger(IL_IMAGE_HEIGHT);
    GLenum format = TextureFormatFor(ilGetInteger(IL_IMAGE_BYTES_PER_PIXEL));
    if (format == 0) {
        ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE);
        format = GL_RGBA;
    }
    DrainImageErrors();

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
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gluBuild2DMipmaps(GL_TEXTURE_2D, static_cast<GLint>(format), width, height, format,
                      GL_UNSIGNED_BYTE, ilGetData());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return texture;
}

}  // namespace kestrel
