// Frames and scene extras drawn into a real panel under an X server, read back as pixels.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>

#include "viewer/core/settings/SettingsFile.h"
#include "viewer/core/state/ViewerState.h"
#include "viewer/core/testing/WaitLimit.h"
#include "viewer/viewport/RenderFrame.h"
#include "viewer/viewport/RenderPanel.h"
#include "viewer/viewport/SceneGL.h"
#include "viewer/viewport/tests/support/GlDriver.h"

namespace kestrel {
namespace {

// Colours are stored as 0x00BBGGRR, the order Rgb unpacks: the low byte is red.
constexpr std::uint32_t kGrey = 0x00646464;  // background
constexpr std::uint32_t kRed = 0x000000FF;
constexpr std::uint32_t kBlue = 0x00FF0000;

// kBlue 0x00FF0000 becomes qRgb(0, 0, 255).
QRgb Rgb(std::uint32_t color) {
    return qRgb(color & 0xFF, (color >> 8) & 0xFF, color >> 16);
}

// Window coordinates of a point in the model transform of the frame, top row first.
struct Projected {
    // y counts rows from the top, as QImage does.
    int x = 0, y = 0;
};

// Each test gets a real 300x300 RenderPanel whose paint runs RenderFrame with the fixture's state,
// counter and hooks.
class FrameGl : public ::testing::Test {
  protected:
    void SetUp() override {
        // The background, plane and axis colours are distinct so that each can be told apart by
        // pixel. SplitSettingsColors derives bk_rgb and the other split fields the GL calls read.
        state_.ViewerSettings = DefaultViewerSettings();
        state_.ViewerSettings.bk_color = kGrey;
        state_.ViewerSettings.plane_color = kRed;
        state_.ViewerSettings.axes_color = kBlue;
        SplitSettingsColors(state_.ViewerSettings);
        // Each read of the clock advances it one tick, so ticks_ shows whether a frame was
        // counted. Frequency 1000 makes a tick a millisecond.
        fps_.counter = [this] { return ++ticks_; };
        fps_.PerfFrequency = 1000;
        hooks_.SetCaption = [this](const std::string& c) { caption_ = c; };
        // DrawModel runs with the frame's model transform current, so probes projected here land
        // where the frame draws those points.
        hooks_.DrawModel = [this] { ProjectProbes(); };
        panel_.onInitialize = [this] {
            SetInitialGLState(panel_.width(), panel_.height(), false);
            SetClearColor(state_.ViewerSettings.bk_rgb);
        };
        panel_.onPaint = [this] {
            // blendChecked_ is read at each paint, so a test can change it between frames.
            FrameView view{panel_.width(), panel_.height(), blendChecked_};
            RenderFrame(state_, view, fps_, hooks_);
        };
        panel_.resize(300, 300);
        panel_.show();
        // Without an exposed window the panel has no valid context to draw in.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel_, testing::kWaitLimitMs))
            << "the GL panel was not shown";
        ASSERT_TRUE(panel_.isValid());
        testing::KeepGlDriverLoaded();
    }

    // Model shown at the default camera, no model to draw: the frame draws axes and grid.
    void ShowModel() {
        state_.ModelLoaded = true;
        state_.CameraState = TCameraState{};
        state_.CameraState.Zoom = 1.0f;
        state_.CameraState.CameraPitch = 10.0f;
    }

    void ProjectProbes() {
        std::array<GLdouble, 16> model{}, projection{};
        std::array<GLint, 4> viewport{};
        // The matrices and viewport are read as the frame left them when it called DrawModel.
        glGetDoublev(GL_MODELVIEW_MATRIX, model.data());
        glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
        glGetIntegerv(GL_VIEWPORT, viewport.data());
        for (std::size_t i = 0; i < probes_.size(); ++i) {
            GLdouble wx = 0, wy = 0, wz = 0;
            gluProject(probes_[i][0], probes_[i][1], probes_[i][2], model.data(), projection.data(),
                       viewport.data(), &wx, &wy, &wz);
            // gluProject counts y from the bottom; subtracting from height - 1 makes it a QImage
            // row. With height 300, wy 0 becomes row 299.
            projected_[i] = Projected{static_cast<int>(wx), viewport[3] - 1 - static_cast<int>(wy)};
        }
    }

    // Each call paints a new frame, and the tests rely on that paint even when they discard the
    // image. RGB32 makes pixel() comparable with qRgb values.
    QImage Frame() { return panel_.grabFramebuffer().convertToFormat(QImage::Format_RGB32); }

    // Whether a pixel of the colour lies within one pixel of the point.
    static bool ColourNear(const QImage& image, Projected p, QRgb colour) {
        // The 3x3 neighbourhood absorbs the truncation of projected coordinates to ints.
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const QPoint q(p.x + dx, p.y + dy);
                // Alpha is masked off, and valid() skips neighbours outside the image for probes
                // near an edge.
                if (image.valid(q) && (image.pixel(q) & 0xFFFFFF) == (colour & 0xFFFFFF))
                    return true;
            }
        }
        return false;
    }

    static int CountColour(const QImage& image, QRgb colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
        }
        return n;
    }

    bool IsEnabled(GLenum cap) {
        bool on = false;
        // glIsEnabled needs the panel's context current.
        panel_.WithContext([&] { on = glIsEnabled(cap) == GL_TRUE; });
        return on;
    }

    ViewerState state_{std::filesystem::temp_directory_path()};
    RenderPanel panel_;
    FrameRateCounter fps_;
    std::int64_t ticks_ = 0;
    FrameHooks hooks_;
    bool blendChecked_ = false;
    std::optional<std::string> caption_;
    // Probes: a grid point, a point of the y axis, a point of the x axis.
    std::array<std::array<double, 3>, 3> probes_{{{3, 0, 2.5}, {0, 2, 0}, {1.5, 0.1, 0}}};
    // Refilled by ProjectProbes at every frame that reaches DrawModel.
    std::array<Projected, 3> projected_{};
};

TEST_F(FrameGl, WithoutAModelTheFrameOnlyClears) {
    // Debug info is on to show that a frame without a model still sets no caption.
    state_.ViewerSettings.get_debug_info = true;
    std::array<GLfloat, 16> before{}, after{};
    // A recognisable modelview matrix is set beforehand, to show the frame leaves the matrix
    // untouched.
    panel_.WithContext([&] {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(1, 2, 3);
        glGetFloatv(GL_MODELVIEW_MATRIX, before.data());
    });
    const QImage image = Frame();
    EXPECT_EQ(CountColour(image, Rgb(kGrey)), image.width() * image.height());
    panel_.WithContext([&] { glGetFloatv(GL_MODELVIEW_MATRIX, after.data()); });
    EXPECT_EQ(before, after);
    EXPECT_EQ(ticks_, 0) << "frames without a model are not counted";
    EXPECT_FALSE(caption_.has_value());

    // The new colour reaches the frame only after it is split and passed to SetClearColor in the
    // context; the clear colour is GL state.
    state_.ViewerSettings.bk_color = 0x00FFFFFF;
    SplitSettingsColors(state_.ViewerSettings);
    panel_.WithContext([&] { SetClearColor(state_.ViewerSettings.bk_rgb); });
    EXPECT_EQ(Frame().pixel(150, 150) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(FrameGl, GridAndAxesDrawTheirColoursUnderTheModelTransform) {
    ShowModel();
    state_.ViewerSettings.get_debug_info = true;
    const QImage image = Frame();
    // The grid line x = 3 passes through the first probe.
    EXPECT_TRUE(ColourNear(image, projected_[0], Rgb(kRed)))
        << projected_[0].x << "," << projected_[0].y;
    // The second and third probes lie on the y and x axes, drawn in kBlue.
    EXPECT_TRUE(ColourNear(image, projected_[1], Rgb(kBlue)))
        << projected_[1].x << "," << projected_[1].y;
    EXPECT_TRUE(ColourNear(image, projected_[2], Rgb(kBlue)));
    // Exact full-intensity colours are counted, so these lines are drawn unblended.
    EXPECT_GT(CountColour(image, qRgb(255, 0, 0)), 0);  // the letter X; the grid is red too
    EXPECT_GT(CountColour(image, qRgb(0, 0, 255)), 0);
    // The first counted frame reports FPS=0.
    EXPECT_EQ(caption_, "Kestrel - [FPS=0]") << "the first counted frame closes a window at once";

    // With both extras off, every pixel is background.
    state_.ViewerSettings.Show_AXES = false;
    state_.ViewerSettings.show_place = false;
    const QImage empty = Frame();
    EXPECT_EQ(CountColour(empty, Rgb(kGrey)), empty.width() * empty.height());
}

TEST_F(FrameGl, TheGridHas82LinesOutToTwenty) {
    ShowModel();
    state_.ViewerSettings.Show_AXES = false;
    GLint lines = 0;
    // A feedback record for a line is 7 floats, so this holds exactly 82 lines.
    std::array<GLfloat, 82 * 7> all{};
    hooks_.DrawModel = [&] {
        // If more vertices came, glRenderMode would report an overflow as a negative count, so the
        // equality below proves 82 and not more.
        glFeedbackBuffer(static_cast<GLsizei>(all.size()), GL_3D, all.data());
        glRenderMode(GL_FEEDBACK);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        // With identity matrices the feedback coordinates are the plane's own, mapped by the
        // viewport only.
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glRotatef(90, 1, 0, 0);  // the plane y = 0 onto the screen
        // Scaling by 1/40 maps ±20 to ±0.5 in normalized coordinates, which the viewport puts at
        // 75 and 225 of 300 pixels.
        glScalef(1.0f / 40, 1.0f / 40, 1.0f / 40);
        DrawPlane(state_.ViewerSettings, false);
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        // Leaving feedback mode returns how many values were written.
        lines = glRenderMode(GL_RENDER);
    };
    Frame();
    // Each line is reported as a token and two vertices of three values.
    ASSERT_EQ(lines, static_cast<GLint>(all.size())) << "exactly 82 lines";
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    // Each record is a token followed by two vertices of x, y and z.
    for (std::size_t i = 0; i < all.size(); i += 7) {
        EXPECT_EQ(all[i], static_cast<GLfloat>(GL_LINE_TOKEN));
        for (std::size_t v : {i + 1, i + 4}) {
            minX = std::min(minX, all[v]);
            maxX = std::max(maxX, all[v]);
            minY = std::min(minY, all[v + 1]);
            maxY = std::max(maxY, all[v + 1]);
        }
    }
    // Plus and minus 20, scaled by 1/40, are a quarter of the panel from each edge.
    EXPECT_FLOAT_EQ(minX, panel_.width() * 0.25f);
    EXPECT_FLOAT_EQ(maxX, panel_.width() * 0.75f);
    EXPECT_FLOAT_EQ(minY, panel_.height() * 0.25f);
    EXPECT_FLOAT_EQ(maxY, panel_.height() * 0.75f);
}

TEST_F(FrameGl, HelpersDrawWithBlendingOffWhenTheBoxIsTicked) {
    ShowModel();
    state_.ViewerSettings.show_place = false;
    // A blend function that keeps the background: lines drawn with blending on leave no trace.
    panel_.WithContext([] {
        EnableSmoothing();
        glBlendFunc(GL_ZERO, GL_ONE);
    });
    blendChecked_ = false;
    QImage image = Frame();
    // With the box unticked the axes are drawn blended and vanish.
    EXPECT_FALSE(ColourNear(image, projected_[1], Rgb(kBlue))) << "smoothing blends the axes";
    EXPECT_TRUE(IsEnabled(GL_BLEND));

    // With the box ticked, blending is off for the extras and back on afterwards.
    blendChecked_ = true;
    image = Frame();
    EXPECT_TRUE(ColourNear(image, projected_[1], Rgb(kBlue))) << "the ticked box draws them solid";
    EXPECT_TRUE(IsEnabled(GL_BLEND)) << "and switches blending on again afterwards";

    // ApplyBlend(false) disables blending even though EnableSmoothing enabled it.
    panel_.WithContext([] { ApplyBlend(false); });
    EXPECT_FALSE(IsEnabled(GL_BLEND)) << "unticking blend turns blending off despite smoothing";
}

TEST_F(FrameGl, HelpersRestoreTheCurrentColour) {
    std::array<GLfloat, 4> colour{};
    panel_.WithContext([&] {
        // A colour the extras do not use, so a changed current colour would be noticed.
        glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
        DrawAxes(state_.ViewerSettings, true);
        DrawPlane(state_.ViewerSettings, true);
        glGetFloatv(GL_CURRENT_COLOR, colour.data());
    });
    EXPECT_FLOAT_EQ(colour[0], 0.25f);
    EXPECT_FLOAT_EQ(colour[1], 0.5f);
    EXPECT_FLOAT_EQ(colour[2], 0.75f);
}

TEST_F(FrameGl, SwitchesSetTheirState) {
    // EnableSmoothing turns on blending and all three smoothing capabilities.
    panel_.WithContext([] { EnableSmoothing(); });
    for (GLenum cap : {GL_BLEND, GL_POLYGON_SMOOTH, GL_POINT_SMOOTH, GL_LINE_SMOOTH}) {
        EXPECT_TRUE(IsEnabled(cap)) << cap;
    }
    GLint depth = 0, polygon[2] = {};
    panel_.WithContext([&] {
        ApplyNotEqual(true);
        glGetIntegerv(GL_DEPTH_FUNC, &depth);
        ApplyShowOnlyLine(true);
        glGetIntegerv(GL_POLYGON_MODE, polygon);
    });
    EXPECT_EQ(depth, GL_NOTEQUAL);
    // polygon[0] is the front-face mode.
    EXPECT_EQ(polygon[0], GL_LINE);
    panel_.WithContext([&] {
        ApplyNotEqual(false);
        glGetIntegerv(GL_DEPTH_FUNC, &depth);
        ApplyShowOnlyLine(false);
        glGetIntegerv(GL_POLYGON_MODE, polygon);
    });
    // Switching off restores GL_LESS and GL_FILL.
    EXPECT_EQ(depth, GL_LESS);
    EXPECT_EQ(polygon[0], GL_FILL);
}

TEST_F(FrameGl, LightsFollowTheCountWhenSwitchedOn) {
    struct Case {
        int count;
        int lit;
    };
    // Counts 0, 5 and -1 light one lamp; 1, 3 and 4 light that many.
    for (Case c : {Case{0, 1}, Case{5, 1}, Case{-1, 1}, Case{1, 1}, Case{3, 3}, Case{4, 4}}) {
        panel_.WithContext([&] {
            // Switching off first makes each case start with every lamp off.
            SetLights(false, 0);
            SetLights(true, c.count);
        });
        EXPECT_TRUE(IsEnabled(GL_LIGHTING));
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(IsEnabled(static_cast<GLenum>(GL_LIGHT0 + k)), k < c.lit)
                << "count " << c.count << " light " << k;
        }
    }
    // Lowering the count while on does not turn off higher lamps; only SetLights(false, ...)
    // clears them.
    panel_.WithContext([] { SetLights(true, 1); });  // four lit, count lowered: they stay on
    EXPECT_TRUE(IsEnabled(GL_LIGHT3));
    panel_.WithContext([] { SetLights(false, 1); });
    EXPECT_FALSE(IsEnabled(GL_LIGHTING));
    EXPECT_FALSE(IsEnabled(GL_LIGHT0));
}

TEST_F(FrameGl, FogModesAndValues) {
    struct Case {
        int type;
        GLint mode;
    };
    // Types 1 and 2 choose EXP and EXP2; every other value tried, 3, 0 or 7, gives LINEAR.
    for (Case c : {Case{1, GL_EXP}, Case{2, GL_EXP2}, Case{3, GL_LINEAR}, Case{0, GL_LINEAR},
                   Case{7, GL_LINEAR}}) {
        state_.ViewerSettings.fog_type = c.type;
        GLint mode = 0;
        GLfloat start = 0, end = 0, density = 0;
        panel_.WithContext([&] {
            SetFog(true, state_.ViewerSettings);
            glGetIntegerv(GL_FOG_MODE, &mode);
            glGetFloatv(GL_FOG_START, &start);
            glGetFloatv(GL_FOG_END, &end);
            glGetFloatv(GL_FOG_DENSITY, &density);
        });
        EXPECT_EQ(mode, c.mode) << c.type;
        // Start, end and density come from the default settings and do not depend on the type.
        EXPECT_FLOAT_EQ(start, 4.0f);
        EXPECT_FLOAT_EQ(end, 4.5f);
        EXPECT_FLOAT_EQ(density, 0.2f);
        EXPECT_TRUE(IsEnabled(GL_FOG));
    }
    panel_.WithContext([&] { SetFog(false, state_.ViewerSettings); });
    EXPECT_FALSE(IsEnabled(GL_FOG));
}

TEST_F(FrameGl, ProjectionKeepsAspectOneAndTheFirstShiftFollowsThePanel) {
    panel_.resize(400, 100);
    ShowModel();
    Frame();
    std::array<GLfloat, 16> projection{}, camera{};
    panel_.WithContext([&] {
        glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
        glGetFloatv(GL_MODELVIEW_MATRIX, camera.data());
    });
    // Equal x and y scales in the projection mean an aspect of 1.0.
    EXPECT_FLOAT_EQ(projection[0], projection[5]) << "aspect 1.0 whatever the panel's shape";

    panel_.resize(442, 331);
    Frame();
    // camera[12..14] are the translation column of the column-major modelview matrix.
    panel_.WithContext([&] { glGetFloatv(GL_MODELVIEW_MATRIX, camera.data()); });
    EXPECT_NEAR(camera[12], 0.01f, 1e-6);  // 4.42 / 442
    EXPECT_NEAR(camera[13], 0.0f, 1e-6);
    EXPECT_NEAR(camera[14], -8.0f - 3.314f / 331.0f, 1e-5);
}

}  // namespace
}  // namespace kestrel
