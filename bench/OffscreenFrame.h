#pragma once

// The drawing benchmarks' frame: one off-screen context of a typical window's size, shared by all
// benchmarks of a program, cleared, with depth test and an orthographic view of the given box.

#include <GL/gl.h>

#include "viewer/viewport/OffscreenContext.h"

namespace kestrel::bench {

inline void BeginOffscreenFrame(double left, double right, double bottom, double top, double zNear,
                                double zFar) {
    static OffscreenContext context(800, 600);
    glViewport(0, 0, context.Width(), context.Height());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(left, right, bottom, top, zNear, zFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

}  // namespace kestrel::bench
