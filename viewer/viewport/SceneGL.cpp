/*
 * Sets and changes the viewport's fixed-function GL state and draws its helpers. It covers the
 * start-up state and projection, the side panel's blend, depth and line switches, four positional
 * lights, fog and smoothing. The axes and the ground grid are drawn as lines inside a
 * HelperDrawing, so their colours and the blend switch do not leak into the model's drawing.
 */
#include "viewer/viewport/SceneGL.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace kestrel {

namespace {

constexpr GLfloat kLightAmbient[4] = {0.7f, 0.7f, 0.7f, 1.0f};
constexpr GLfloat kLightDiffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
// A w of 1 makes each light positional. GL transforms the position by the model-view matrix
// current at the glLightfv call, so where the lights end up depends on when SetLights runs.
constexpr GLfloat kLightPositions[4][4] = {
    {1, 1, 0, 1}, {-1, 1, 0, 1}, {0, 1, 1, 1}, {0, 1, -1, 1}};
constexpr GLfloat kFogColor[4] = {0.5f, 0.5f, 0.5f, 1.0f};
constexpr int kGridHalf = 20;

// Lines of a helper drawn over the model keep their own colour: blending is off while they are
// drawn when the user asked for it, and the current colour is restored afterwards.
class HelperDrawing {
  public:
    explicit HelperDrawing(bool blendChecked) : blendChecked_(blendChecked) {
        glGetFloatv(GL_CURRENT_COLOR, saved_);
        if (blendChecked_) glDisable(GL_BLEND);
    }
    ~HelperDrawing() {
        if (blendChecked_) glEnable(GL_BLEND);
        // glColor3f restores red, green and blue and sets alpha to 1.
        glColor3f(saved_[0], saved_[1], saved_[2]);
    }
    HelperDrawing(const HelperDrawing&) = delete;
    HelperDrawing& operator=(const HelperDrawing&) = delete;

  private:
    bool blendChecked_;
    GLfloat saved_[4] = {};
};

void Line(GLfloat x1, GLfloat y1, GLfloat z1, GLfloat x2, GLfloat y2, GLfloat z2) {
    glVertex3f(x1, y1, z1);
    glVertex3f(x2, y2, z2);
}

}  // namespace

void SetInitialGLState(int width, int height, bool blendChecked) {
    glDepthFunc(GL_LESS);
    glShadeModel(GL_SMOOTH);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    if (blendChecked) glEnable(GL_BLEND);
    // The blend function is set even when blending is off, so a later ApplyBlend(true) needs
    // nothing else.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width, height);
    SetProjection(85.0);
    // Loads the identity into the model-view matrix that SetProjection left current.
    glLoadIdentity();
}

void SetProjection(double fieldOfView) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fieldOfView, 1.0, 0.01, 1000.0);
    glMatrixMode(GL_MODELVIEW);
}

void SetClearColor(const ColorTriple& background) {
    glClearColor(background.r, background.g, background.b, 1.0f);
}

void ApplyBlend(bool on) {
    on ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
}

void ApplyNotEqual(bool on) {
    // With GL_NOTEQUAL a fragment passes whenever its depth differs from the stored one, so
    // surfaces behind others show too.
    glDepthFunc(on ? GL_NOTEQUAL : GL_LESS);
}

void ApplyShowOnlyLine(bool on) {
    glPolygonMode(GL_FRONT_AND_BACK, on ? GL_LINE : GL_FILL);
}

void DrawAxes(const TViewerSettings& settings, bool blendChecked) {
    if (!settings.Show_AXES) return;
    HelperDrawing helper(blendChecked);
    glColor3f(settings.axes_rgb.r, settings.axes_rgb.g, settings.axes_rgb.b);
    glBegin(GL_LINES);
    // The three axes run 3 units along X, Y and Z from a point 0.1 above the origin, lifting them
    // over the grid at y = 0.
    Line(0, 0.1f, 0, 3, 0.1f, 0);
    Line(0, 0.1f, 0, 0, 3, 0);
    Line(0, 0.1f, 0, 0, 0.1f, 3);
    glEnd();

    glColor3f(1, 0, 0);  // X
    glBegin(GL_LINES);
    Line(3.1f, -0.2f, 0.5f, 3.1f, 0.2f, 0.1f);
    Line(3.1f, -0.2f, 0.1f, 3.1f, 0.2f, 0.5f);
    glEnd();

    glColor3f(0, 0.5f, 0);  // Y
    glBegin(GL_LINES);
    Line(0, 3.1f, 0, 0, 3.1f, -0.1f);
    Line(0, 3.1f, 0, 0.1f, 3.1f, 0.1f);
    Line(0, 3.1f, 0, -0.1f, 3.1f, 0.1f);
    glEnd();

    glColor3f(0, 0, 1);  // Z
    glBegin(GL_LINES);
    Line(0.1f, -0.1f, 3.1f, -0.1f, -0.1f, 3.1f);
    Line(0.1f, 0.1f, 3.1f, -0.1f, 0.1f, 3.1f);
    Line(-0.1f, -0.1f, 3.1f, 0.1f, 0.1f, 3.1f);
    glEnd();
}

void DrawPlane(const TViewerSettings& settings, bool blendChecked) {
    if (!settings.show_place) return;
    HelperDrawing helper(blendChecked);
    glBegin(GL_LINES);
    glColor3f(settings.plane_rgb.r, settings.plane_rgb.g, settings.plane_rgb.b);
    // With kGridHalf at 20 this draws 41 lines along X and 41 along Z, one unit apart, spanning
    // -20..20 on the plane y = 0.
    for (int i = -kGridHalf; i <= kGridHalf; ++i) {
        const auto f = static_cast<GLfloat>(i);
        Line(-kGridHalf, 0, f, kGridHalf, 0, f);
        Line(f, 0, -kGridHalf, f, 0, kGridHalf);
    }
    glEnd();
}

void SetLights(bool on, int lightCount) {
    if (!on) {
        for (int k = 0; k < 4; ++k) glDisable(static_cast<GLenum>(GL_LIGHT0 + k));
        glDisable(GL_LIGHTING);
        return;
    }
    for (int k = 0; k < 4; ++k) {
        const auto light = static_cast<GLenum>(GL_LIGHT0 + k);
        glLightfv(light, GL_AMBIENT, kLightAmbient);
        glLightfv(light, GL_DIFFUSE, kLightDiffuse);
        glLightfv(light, GL_POSITION, kLightPositions[k]);
    }
    glEnable(GL_LIGHTING);
    // A count outside 1..4 falls back to one light, so 0 or 7 enable only GL_LIGHT0. All four
    // lights were given parameters above either way.
    const int count = (lightCount >= 1 && lightCount <= 4) ? lightCount : 1;
    for (int k = 0; k < count; ++k) glEnable(static_cast<GLenum>(GL_LIGHT0 + k));
}

void SetFog(bool on, const TViewerSettings& settings) {
    if (!on) {
        glDisable(GL_FOG);
        return;
    }
    glEnable(GL_FOG);
    // fog_type 1 picks GL_EXP, 2 picks GL_EXP2 and any other value linear fog. Density matters
    // only to the two exponential modes, and start and end only to linear.
    const GLint mode = settings.fog_type == 1   ? GL_EXP
                       : settings.fog_type == 2 ? GL_EXP2
                                                : GL_LINEAR;
    glFogi(GL_FOG_MODE, mode);
    glFogfv(GL_FOG_COLOR, kFogColor);
    glFogf(GL_FOG_DENSITY, settings.fog_density);
    glHint(GL_FOG_HINT, GL_NICEST);
    glFogf(GL_FOG_START, settings.fog_start);
    glFogf(GL_FOG_END, settings.fog_end);
}

void EnableSmoothing() {
    // Turns blending on whatever the blend check box says.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glShadeModel(GL_SMOOTH);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_FASTEST);
    glEnable(GL_POLYGON_SMOOTH);
    glHint(GL_POINT_SMOOTH_HINT, GL_FASTEST);
    glEnable(GL_POINT_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_FASTEST);
    glEnable(GL_LINE_SMOOTH);
}

}  // namespace kestrel
