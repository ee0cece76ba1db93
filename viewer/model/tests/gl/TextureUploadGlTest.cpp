/*
 * Checks what GlTextureBackend leaves in GL once a DDS file has passed the gate and the decoder.
 * GateAndMake runs ReadGatedDds, DecodeDdsLevel and MakeTexture in the loader's order. The fixture
 * writes a 2 x 2 file into a temporary folder, uploads it inside its own 8 x 8 off-screen context,
 * and reads the texels back from the texture left bound. The tests cover every byte layout, the
 * texture parameters and mipmaps, images that cannot fit, and the size cap taken from GL.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "../ModelTestSupport.h"
#include "DdsTestFile.h"
#include "textures/DdsDecode.h"
#include "textures/DdsFile.h"
#include "viewer/viewport/GlTextureBackend.h"
#include "viewer/viewport/OffscreenContext.h"

namespace kestrel {
namespace {

using Texel = std::array<std::uint8_t, 4>;

// A file through the gate and the decoder into the backend, as the loader hands it over: the
// texture's name, 0 when the file is refused.
GLuint GateAndMake(GlTextureBackend& backend, const std::string& path,
                   std::optional<DdsRefusal>* refusal = nullptr) {
    // The gate checks the file against the backend's largest side before any pixel is decoded.
    const GatedDds dds = ReadGatedDds(path, backend.MaxTextureSide());
    // The refusal is copied out whether or not the file was accepted.
    if (refusal) *refusal = dds.check.refusal;
    if (!dds.accepted()) return 0;
    // Only an accepted file is decoded, and its image goes to MakeTexture under the file's path.
    return backend.MakeTexture(path, DecodeDdsLevel(dds.bytes, dds.check.image, 0, 0));
}

class TextureUpload : public ::testing::Test {
  protected:
    // Loads a 2 x 2 DDS image of the given bytes per pixel and returns the texture's four texels,
    // the bottom row first as GL keeps them.
    std::array<Texel, 4> Upload(std::uint32_t bytesPerPixel, std::vector<std::uint8_t> pixels,
                                GLint& internalFormat) {
        // Each call rewrites the same file in the fixture's folder.
        const std::string path = (tmp.path() / "t.dds").string();
        test::WriteUncompressedDds(path, 2, 2, bytesPerPixel, pixels);
        GlTextureBackend backend;
        const GLuint texture = GateAndMake(backend, path);
        EXPECT_NE(texture, 0u);
        GLint bound = 0;
        // MakeTexture leaves the new texture bound, so the queries on GL_TEXTURE_2D below read
        // that texture.
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), texture) << "the new texture stays bound";
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
        std::array<Texel, 4> texels{};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Reading back as GL_RGBA shows what was stored. A luminance texel comes back with equal
        // red, green and blue.
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        return texels;
    }

    OffscreenContext gl{8, 8};
    test::TempFolder tmp;
};

TEST_F(TextureUpload, EveryLayoutIsUploadedAsRgbaFlippedUpsideDown) {
    struct Case {
        std::uint32_t bytesPerPixel;
        std::vector<std::uint8_t> pixels;  // top row first, as stored in the file
        // Bottom row first, as read back in RGBA: a luminance texel is grey.
        std::array<Texel, 4> texels;
    };
    // Take the 3-byte case: the file's bottom row is (7,8,9) then (10,11,12). Read back bottom row
    // first and with BGR turned into RGB, the first texel is (9,8,7,255).
    const Case cases[] = {
        {1,
         {10, 20, 30, 40},
         {{{30, 30, 30, 255}, {40, 40, 40, 255}, {10, 10, 10, 255}, {20, 20, 20, 255}}}},
        {2,
         {10, 100, 20, 110, 30, 120, 40, 130},
         {{{30, 30, 30, 120}, {40, 40, 40, 130}, {10, 10, 10, 100}, {20, 20, 20, 110}}}},
        {3,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         {{{9, 8, 7, 255}, {12, 11, 10, 255}, {3, 2, 1, 255}, {6, 5, 4, 255}}}},
        {4,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
         {{{11, 10, 9, 12}, {15, 14, 13, 16}, {3, 2, 1, 4}, {7, 6, 5, 8}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytesPerPixel);
        GLint internalFormat = 0;
        const auto texels = Upload(c.bytesPerPixel, c.pixels, internalFormat);
        // Every layout, luminance included, is stored as GL_RGBA.
        EXPECT_EQ(internalFormat, GL_RGBA);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(texels[i], c.texels[i]) << "texel " << i;
        }
    }
}

TEST_F(TextureUpload, LinearFiltersRepeatWrappingAndMipmaps) {
    GLint internalFormat = 0;
    // The pixel values do not matter here, only the parameters left on the bound texture.
    Upload(4, std::vector<std::uint8_t>(16, 200), internalFormat);
    struct Param {
        GLenum name;
        GLint value;
    };
    for (const Param& p :
         {Param{GL_TEXTURE_MIN_FILTER, GL_LINEAR}, Param{GL_TEXTURE_MAG_FILTER, GL_LINEAR},
          Param{GL_TEXTURE_WRAP_S, GL_REPEAT}, Param{GL_TEXTURE_WRAP_T, GL_REPEAT}}) {
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, p.name, &value);
        EXPECT_EQ(value, p.value) << std::hex << p.name;
    }
    GLint mipWidth = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &mipWidth);
    // Level 1 of a 2 x 2 texture is 1 x 1, so a width of 1 there means the mipmaps were built.
    EXPECT_EQ(mipWidth, 1) << "the 1 x 1 mipmap is built";
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4) << "the unpack alignment is put back";
}

TEST_F(TextureUpload, ImagesThatDoNotFitMakeNoTexture) {
    // This backend's cap is a side of 4.
    GlTextureBackend backend(4);
    EXPECT_EQ(backend.MakeTexture("empty", RgbaImage{}), 0u);
    // A 2 x 2 image needs 2 * 2 * 4 = 16 bytes, and only 15 are given.
    EXPECT_EQ(backend.MakeTexture("short", RgbaImage{2, 2, std::vector<std::uint8_t>(15)}), 0u);
    // The 20 bytes are complete for 5 x 1, but a width of 5 is over the cap of 4.
    EXPECT_EQ(backend.MakeTexture("wide", RgbaImage{5, 1, std::vector<std::uint8_t>(20)}), 0u);
    // A width of exactly 4 with its full 16 bytes fits.
    EXPECT_NE(backend.MakeTexture("fits", RgbaImage{4, 1, std::vector<std::uint8_t>(16)}), 0u);
}

TEST_F(TextureUpload, TheGatesCapIsGlsLargestTextureUpTo16384) {
    GLint glMax = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &glMax);
    ASSERT_GT(glMax, 0);
    // The side is read from the current context's limit and kept at or below kDdsMaxSide.
    const std::uint32_t side = CurrentGlMaxTextureSide();
    EXPECT_EQ(side, std::min<std::uint32_t>(static_cast<std::uint32_t>(glMax), kDdsMaxSide));

    // One pixel wider than the cap is refused before decoding, whatever the data.
    GlTextureBackend backend(side);
    const std::string wide = (tmp.path() / "wide.dds").string();
    // The row's data is complete (side + 1 pixels of 1 byte), so only the width can cause the
    // refusal.
    test::WriteUncompressedDds(wide, side + 1, 1, 1, std::vector<std::uint8_t>(side + 1, 7));
    std::optional<DdsRefusal> refusal;
    // A refused file returns 0 before MakeTexture is called.
    EXPECT_EQ(GateAndMake(backend, wide, &refusal), 0u);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->kind, DdsRefusalKind::kTooLarge);
}

}  // namespace
}  // namespace kestrel
