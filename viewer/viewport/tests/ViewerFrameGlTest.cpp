// The window's frame set-up drawing a model into a real panel under an X server, read back as
// pixels.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <filesystem>

#include "ogf_writer/BoxFaces.h"
#include "ogf_writer/OgfWriter.h"
#include "tests/support/ScratchFolder.h"
#include "viewer/core/camera/ModelFraming.h"
#include "viewer/core/opening/ModelOpening.h"
#include "viewer/core/settings/SettingsFile.h"
#include "viewer/core/state/ViewerState.h"
#include "viewer/core/testing/RecordingUiPort.h"
#include "viewer/core/testing/WaitLimit.h"
#include "viewer/model/TOGFModel.h"
#include "viewer/viewport/RenderPanel.h"
#include "viewer/viewport/ViewerFrame.h"
#include "viewer/viewport/tests/support/GlDriver.h"

namespace kestrel {
namespace {

namespace ot = ogf::test;

// The colour as the settings store it, in 0x00BBGGRR order: red 0x10, green 0x30, blue 0xA0.
constexpr std::uint32_t kBackground = 0x00A03010;  // 0x00BBGGRR: a blue that no grey matches
// The same colour in Qt's 0xAARRGGBB order. The alpha is left at zero because the pixel comparison
// masks it off.
constexpr QRgb kBackgroundRgb = 0x001030A0;

// A box whose one mesh names a texture that no textures folder holds.
ot::Buffer BoxWithMissingTexture() {
    // No folder under the textures setting holds this path, so loading leaves the material without
    // a texture, which the test asserts before drawing.
    ot::MeshSpec mesh{.texture = "nowhere\\skin"};
    for (const ot::BoxFace& face : ot::BoxFaces({-1, -1, -1}, {1, 1, 1})) {
        // The base index of this face's four corners. The six faces need 24 vertices, well within
        // a 16-bit index.
        const auto first = static_cast<std::uint16_t>(mesh.vertices.size());
        for (int c = 0; c < 4; ++c) {
            mesh.vertices.push_back({.position = face.corners[c],
                                     .normal = face.normal,
                                     .u = ot::kBoxFaceUv[c][0],
                                     .v = ot::kBoxFaceUv[c][1]});
        }
        for (const int i : ot::kBoxFaceTriangles) {
            mesh.indices.push_back(static_cast<std::uint16_t>(first + i));
        }
    }
    ot::ModelSpec spec;
    spec.meshes = {mesh};
    spec.bones = {{"root"}};
    return ot::WriteModel(spec);
}

class ViewerFrameGl : public ::testing::Test {
  protected:
    void SetUp() override {
        state_.ViewerSettings = DefaultViewerSettings();
        state_.ViewerSettings.bk_color = kBackground;
        // The place and the axes are switched off so that only the box and the background reach
        // the framebuffer, and the grey count is not disturbed.
        state_.ViewerSettings.show_place = false;
        state_.ViewerSettings.Show_AXES = false;
        state_.ViewerSettings.textures = (files_.path() / "textures").string() + "/";
        SplitSettingsColors(state_.ViewerSettings);
        // SetUp runs once the panel's GL context is initialised, and Draw runs on every paint.
        // Both use the panel's current size.
        panel_.onInitialize = [this] { frame_.SetUp(panel_.width(), panel_.height(), switches_); };
        panel_.onPaint = [this] { frame_.Draw(panel_.width(), panel_.height(), switches_, fps_); };
        panel_.resize(200, 200);
        panel_.show();
        // Waiting for exposure ensures a GL context exists before KeepGlDriverLoaded, which has to
        // be called after one does.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel_, testing::kWaitLimitMs))
            << "the GL panel was not shown";
        ASSERT_TRUE(panel_.isValid());
        testing::KeepGlDriverLoaded();
    }
    void TearDown() override {
        // The frame's GL objects are released while the panel's context is current. The panel is
        // declared last, so it is destroyed before the frame.
        panel_.WithContext([this] { frame_.Release(); });
    }

    QImage Frame() { return panel_.grabFramebuffer().convertToFormat(QImage::Format_RGB32); }

    testing::ScratchFolder files_;
    // The state is built from files_.path(), so files_ must stay declared above it.
    ViewerState state_{files_.path()};
    testing::RecordingUiPort ui_;
    ViewerFrame frame_{state_};
    FrameSwitches switches_;
    FrameRateCounter fps_;
    RenderPanel panel_;
};

// Untextured meshes once drew as a flat white silhouette in the window while pictures drew them
// lit grey: both draw them lit grey now, so a missing texture looks missing.
TEST_F(ViewerFrameGl, AMeshWithoutItsTextureIsDrawnLitGrey) {
    const std::filesystem::path file = files_.path() / "box.ogf";
    ot::SaveFile(file, BoxWithMissingTexture());
    ModelOpeningHooks hooks;
    hooks.ForWindow = false;
    ModelOpening opening(state_, ui_, hooks);
    opening.OpenModelFile(file.string());
    ASSERT_TRUE(state_.ModelLoaded);
    ASSERT_EQ(state_.CurrentModel->Materials[0].Texture, nullptr);
    // The camera is framed on the whole model so the box fills the 200 x 200 view.
    state_.CameraState =
        FrameWholeModel(BoundsOf(*state_.CurrentModel), static_cast<float>(switches_.fieldOfView),
                        panel_.width(), panel_.height());

    const QImage picture = Frame();
    int model = 0, white = 0, notGrey = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            if ((p & 0xFFFFFF) == kBackgroundRgb) continue;
            ++model;
            white += qRed(p) > 245 && qGreen(p) > 245 && qBlue(p) > 245;
            // A pixel counts as not grey when red and green, or green and blue, differ by more
            // than 3.
            notGrey += std::abs(qRed(p) - qGreen(p)) > 3 || std::abs(qGreen(p) - qBlue(p)) > 3;
        }
    }
    // More than a tenth of the view is required, which is more than 4000 of the 40000 pixels.
    EXPECT_GT(model, picture.width() * picture.height() / 10) << "the framed box fills the view";
    EXPECT_EQ(white, 0) << "no part of the box is a white silhouette";
    // Edge pixels blend with the background; the faces themselves are grey.
    EXPECT_LT(notGrey, model / 20);
    const QRgb centre = picture.pixel(picture.width() / 2, picture.height() / 2);
    // A grey level strictly between 60 and 240 means the centre is lit, neither unlit black nor
    // white.
    EXPECT_GT(qGray(centre), 60);
    EXPECT_LT(qGray(centre), 240);
}

}  // namespace
}  // namespace kestrel
