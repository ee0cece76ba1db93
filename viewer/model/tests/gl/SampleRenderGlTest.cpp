// Renders the bundled sample model and compares the picture with a stored baseline
// (tolerance and how to make the baseline again: ImageCompare.h).

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>

#include "../ModelTestSupport.h"
#include "ImageCompare.h"
#include "OffscreenPicture.h"
#include "viewer/model/TOGFModel.h"
#include "viewer/viewport/GlTextureBackend.h"
#include "viewer/viewport/ModelDrawing.h"

namespace kestrel {
namespace {

using test::DifferentShare;
using test::kDifferentPixelsAllowed;

constexpr int kSize = 160;

const std::string kSample = KESTREL_DIST_DIR "/samples/sample.ogf";
const std::string kTextures = KESTREL_DIST_DIR "/samples/textures";
const std::string kBaseline = KESTREL_MODEL_TEST_DATA "/sample_render.png";

// The model as the viewer shows it, with the real texture backend.
struct GlLoad {
    GlTextureBackend textures;
    TOGFModel model;

    explicit GlLoad(const std::string& texturesFolder, const std::string& file = kSample)
        : model(test::LoadForDrawing(file, texturesFolder, textures)) {}
};

// The sample seen from the front and a little to its left, its full height in view.
QImage Render(const TOGFModel& model, OffscreenContext& gl) {
    glViewport(0, 0, kSize, kSize);
    glClearColor(0.2f, 0.2f, 0.25f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glColor4f(1, 1, 1, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 1.0, 0.1, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, -0.95f, -3.0f);
    glRotatef(25, 0, 1, 0);
    DrawModel(model);
    glFinish();
    return test::Picture(gl);
}

class SampleRender : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(std::filesystem::exists(kSample)) << kSample; }
    OffscreenContext gl{kSize, kSize};
};

TEST_F(SampleRender, MatchesTheBaseline) {
    GlLoad load(kTextures);
    ASSERT_EQ(load.model.MaterialCount(), 2);
    ASSERT_NE(load.model.Materials[0].GlTexture(), 0u) << "the body texture loads";
    ASSERT_NE(load.model.Materials[1].GlTexture(), 0u) << "the head texture loads";
    test::ExpectMatchesBaseline(Render(load.model, gl), kBaseline);
}

TEST_F(SampleRender, AFlippedPictureWouldNotMatch) {
    // The tolerance is tight enough to catch an upside-down texture: the sample's picture and the
    // same picture with its textures upside down differ in more than the allowed share.
    // A texture matrix that flips t undoes the drawing's own flip of the file's v.
    GlLoad load(kTextures);
    const QImage picture = Render(load.model, gl);
    // The drawing leaves the matrices as it found them.
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    float texture[16];
    glGetFloatv(GL_TEXTURE_MATRIX, texture);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(texture[i], i % 5 == 0 ? 1.0f : 0.0f) << i;

    glMatrixMode(GL_TEXTURE);
    glScalef(1, -1, 1);
    const QImage flipped = Render(load.model, gl);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    EXPECT_GT(DifferentShare(picture, flipped), kDifferentPixelsAllowed);
}

TEST_F(SampleRender, AMissingTextureDrawsTheMeshLitGreyWithTextureZero) {
    test::TempFolder empty;
    GlLoad load(empty.path().string());
    ASSERT_EQ(load.model.MaterialCount(), 2);
    EXPECT_EQ(load.model.Materials[0].GlTexture(), 0u);
    const QImage picture = Render(load.model, gl);
    // The middle of the torso: untextured, it is lit grey, not a flat white silhouette.
    const QColor torso = picture.pixelColor(kSize / 2, kSize / 2);
    EXPECT_EQ(torso.red(), torso.green()) << torso.name().toStdString();
    EXPECT_EQ(torso.green(), torso.blue()) << torso.name().toStdString();
    EXPECT_GT(torso.red(), 60) << torso.name().toStdString();
    EXPECT_LT(torso.red(), 240) << torso.name().toStdString();
    // And the body's texture is really gone: no pixel shows its red quarter.
    int red = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 100) ++red;
        }
    }
    EXPECT_EQ(red, 0);
}

// Each real file drawn from the front, scaled to fill the picture: the share of the picture its
// meshes cover.
double CoveredShare(const TOGFModel& model, OffscreenContext& gl) {
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (int k = 0; k < model.MaterialCount(); ++k) {
        const TMaterial& mesh = model.Materials[k];
        for (std::int32_t v = 0; v < mesh.VertexCount; ++v) {
            const std::array<float, 3> p = mesh.Position(v);
            for (int i = 0; i < 3; ++i) {
                lo[i] = std::min(lo[i], p[i]);
                hi[i] = std::max(hi[i], p[i]);
            }
        }
    }
    const float half = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]}) / 2 * 1.1f;
    glViewport(0, 0, kSize, kSize);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor4f(1, 1, 1, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-half, half, -half, half, -4 * half, 4 * half);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(30, 0, 1, 0);
    glTranslatef(-(lo[0] + hi[0]) / 2, -(lo[1] + hi[1]) / 2, -(lo[2] + hi[2]) / 2);
    DrawModel(model);
    glFinish();
    const QImage picture = test::Picture(gl);
    int covered = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) covered += qGray(picture.pixel(x, y)) > 128;
    }
    return static_cast<double>(covered) / (kSize * kSize);
}

TEST_F(SampleRender, EveryRealFileDrawsItsMeshesUntextured) {
    for (const char* file : {"st.ogf", "gl.ogf", "pm_1_link.ogf", "pm_act.ogf"}) {
        GlLoad load("", std::string(KESTREL_REALDATA "/") + file);
        ASSERT_GE(load.model.MaterialCount(), 1) << file;
        EXPECT_GT(CoveredShare(load.model, gl), 0.05) << file;
    }
}

}  // namespace
}  // namespace kestrel
