#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "../ModelTestSupport.h"
#include "DdsTestFile.h"
#include "OffscreenGl.h"
#include "viewer/dds/DdsFile.h"
#include "viewer/viewport/DevilTextureBackend.h"

namespace kestrel {
namespace {

using Texel = std::array<std::uint8_t, 4>;

// A file through the gate and into the backend, as the loader hands it over.
TextureLoadResult GateAndLoad(DevilTextureBackend& backend, const std::string& path) {
    const GatedDds dds = ReadGatedDds(path, backend.MaxTextureSide());
    if (!dds.accepted()) return {0x050A, dds.check.refusal};
    return backend.LoadImage(path, dds.bytes, dds.check.image);
}

class TextureUpload : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << "no GL context";
        InitImageLibrary();
    }

    // Loads a 2 x 2 DDS image of the given bytes per pixel and returns the texture's four texels,
    // the bottom row first as GL keeps them.
    std::array<Texel, 4> Upload(std::uint32_t bytesPerPixel, std::vector<std::uint8_t> pixels,
                                GLint& internalFormat) {
        const std::string path = (tmp.path() / "t.dds").string();
        test::WriteUncompressedDds(path, 2, 2, bytesPerPixel, pixels);
        DevilTextureBackend backend;
        EXPECT_TRUE(GateAndLoad(backend, path).loaded());
        const GLuint texture = backend.MakeTexture();
        EXPECT_NE(texture, 0u);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), texture) << "the new texture stays bound";
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
        std::array<Texel, 4> texels{};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        return texels;
    }

    test::OffscreenGl gl{8, 8};
    test::TempFolder tmp;
};

TEST_F(TextureUpload, EachByteCountGetsAFormatThatShowsItFlippedUpsideDown) {
    struct Case {
        std::uint32_t bytesPerPixel;
        std::vector<std::uint8_t> pixels;  // top row first, as stored in the file
        GLint format;
        // Bottom row first, as read back in RGBA: a luminance texel reads as (L, 0, 0, A).
        std::array<Texel, 4> texels;
    };
    const Case cases[] = {
        {1,
         {10, 20, 30, 40},
         GL_LUMINANCE,
         {{{30, 0, 0, 255}, {40, 0, 0, 255}, {10, 0, 0, 255}, {20, 0, 0, 255}}}},
        {2,
         {10, 100, 20, 110, 30, 120, 40, 130},
         GL_LUMINANCE_ALPHA,
         {{{30, 0, 0, 120}, {40, 0, 0, 130}, {10, 0, 0, 100}, {20, 0, 0, 110}}}},
        {3,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         GL_RGB,
         {{{9, 8, 7, 255}, {12, 11, 10, 255}, {3, 2, 1, 255}, {6, 5, 4, 255}}}},
        {4,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
         GL_RGBA,
         {{{11, 10, 9, 12}, {15, 14, 13, 16}, {3, 2, 1, 4}, {7, 6, 5, 8}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytesPerPixel);
        GLint internalFormat = 0;
        const auto texels = Upload(c.bytesPerPixel, c.pixels, internalFormat);
        EXPECT_EQ(internalFormat, c.format);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(texels[i], c.texels[i]) << "texel " << i;
        }
    }
}

TEST_F(TextureUpload, LinearFiltersRepeatWrappingAndMipmaps) {
    GLint internalFormat = 0;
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
    EXPECT_EQ(mipWidth, 1) << "the 1 x 1 mipmap is built";
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4) << "the unpack alignment is put back";
}

TEST_F(TextureUpload, AGoodFileLoadsAfterRefusedOnes) {
    DevilTextureBackend backend;
    EXPECT_FALSE(GateAndLoad(backend, (tmp.path() / "missing.dds").string()).loaded());
    EXPECT_FALSE(GateAndLoad(backend, tmp.Write("junk.dds", "not an image")).loaded());
    EXPECT_FALSE(GateAndLoad(backend, "").loaded());
    // No stale error or image is left behind.
    const std::string good = (tmp.path() / "good.dds").string();
    test::WriteUncompressedDds(good, 2, 2, 1, {1, 2, 3, 4});
    EXPECT_TRUE(GateAndLoad(backend, good).loaded());
    EXPECT_NE(backend.MakeTexture(), 0u);
}

TEST_F(TextureUpload, TheGatesCapIsGlsLargestTextureUpTo16384) {
    GLint glMax = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &glMax);
    ASSERT_GT(glMax, 0);
    const std::uint32_t side = CurrentGlMaxTextureSide();
    EXPECT_EQ(side, std::min<std::uint32_t>(static_cast<std::uint32_t>(glMax), kDdsMaxSide));

    // One pixel wider than the cap is refused before decoding, whatever the data.
    DevilTextureBackend backend(side);
    const std::string wide = (tmp.path() / "wide.dds").string();
    test::WriteUncompressedDds(wide, side + 1, 1, 1, std::vector<std::uint8_t>(side + 1, 7));
    const TextureLoadResult result = GateAndLoad(backend, wide);
    ASSERT_TRUE(result.refusal.has_value());
    EXPECT_EQ(result.refusal->kind, DdsRefusalKind::kTooLarge);
}

}  // namespace
}  // namespace kestrel
