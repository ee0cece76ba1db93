/*
 * Checks that framing a model's bounding box resets the camera to its default direction. The box's
 * centre must land on the view axis, and all eight corners must fall inside the field of view
 * without shrinking to a speck. Eye repeats the viewport's model-view transform on single points
 * so the tests can measure where the box ends up. BoundsOf is checked to cover the vertices of
 * every mesh, and to give no box for a model without meshes.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "viewer/core/Framing.h"
#include "viewer/model/TOGFModel.h"

namespace kestrel {
namespace {

using Vec = std::array<double, 3>;

// The model-view transform RenderFrame builds, applied to one point the way GL composes it (the
// last call acts first), without the sub-pixel offsets it adds for the panel's size.
Vec Eye(const TCameraState& cam, Vec p) {
    // Turns v about the Y axis by deg degrees.
    const auto rotY = [](Vec v, double deg) {
        const double a = deg * std::numbers::pi / 180;
        return Vec{v[0] * std::cos(a) + v[2] * std::sin(a), v[1],
                   -v[0] * std::sin(a) + v[2] * std::cos(a)};
    };
    // Turns v about the X axis by deg degrees.
    const auto rotX = [](Vec v, double deg) {
        const double a = deg * std::numbers::pi / 180;
        return Vec{v[0], v[1] * std::cos(a) - v[2] * std::sin(a),
                   v[1] * std::sin(a) + v[2] * std::cos(a)};
    };
    // Applied in reverse order of the calls that build the transform. The model's own turn comes
    // first, then yaw, zoom, a fixed -50° turn, the pan, pitch, and fixed 180° and 20° turns.
    // Last, the lift is added and the point is moved 8 units away from the eye.
    p = rotY(p, cam.ObjectTurnY);
    p = rotY(p, cam.CameraYaw);
    for (double& c : p) c *= cam.Zoom;
    p = rotY(p, -50);
    p = {p[0] + cam.PanX, p[1], p[2] + cam.PanZ};
    p = rotX(p, cam.CameraPitch);
    p = rotY(p, 180);
    p = rotX(p, 20);
    return {p[0], p[1] + cam.CameraLift, p[2] - 8};
}

TEST(FrameModel, TheWholeBoxFitsAndItsCentreIsOnTheAxis) {
    const struct {
        ModelBox box;
        double fov;
    } cases[] = {
        {{{-0.5f, 0, -0.2f}, {0.5f, 1.9f, 0.2f}}, 85},  // a figure standing on the origin
        {{{10, 10, 10}, {12, 11, 10.5f}}, 85},          // far from the origin
        {{{-300, -5, -300}, {300, 5, 300}}, 85},        // a wide flat ground
        {{{-1, -1, -1}, {1, 1, 1}}, 30},                // a narrow field of view
    };
    for (const auto& c : cases) {
        TCameraState cam;
        // Non-zero yaw and pitch, so the test can show that FrameModel resets them.
        cam.CameraYaw = 33;  // the default direction replaces what the user had turned to
        cam.CameraPitch = -12;
        FrameModel(c.box, c.fov, cam);
        EXPECT_EQ(cam.CameraYaw, 0);
        EXPECT_EQ(cam.CameraPitch, 0);
        ASSERT_GT(cam.Zoom, 0);
        ASSERT_LE(cam.Zoom, 200);

        // With x and y near 0 after the transform, the box's centre lies on the line of sight.
        const Vec centre =
            Eye(cam, {(c.box.Min[0] + c.box.Max[0]) / 2.0, (c.box.Min[1] + c.box.Max[1]) / 2.0,
                      (c.box.Min[2] + c.box.Max[2]) / 2.0});
        EXPECT_NEAR(centre[0], 0, 1e-3);
        EXPECT_NEAR(centre[1], 0, 1e-3);
        ASSERT_LT(centre[2], 0) << "the centre is in front of the eye";

        // A point is inside the picture when its offset over its depth stays within tan(fov / 2).
        // For 85° that is about 0.916; for 30° it is about 0.268.
        const double limit = std::tan(c.fov / 2 * std::numbers::pi / 180);
        double widest = 0;
        // Bits 0, 1 and 2 of corner choose Max or Min for x, y and z. For example, corner 5
        // (binary 101) takes Max x, Min y and Max z.
        for (int corner = 0; corner < 8; ++corner) {
            const Vec p = Eye(cam, {(corner & 1 ? c.box.Max : c.box.Min)[0],
                                    (corner & 2 ? c.box.Max : c.box.Min)[1],
                                    (corner & 4 ? c.box.Max : c.box.Min)[2]});
            ASSERT_LT(p[2], 0);
            const double across = std::max(std::abs(p[0]), std::abs(p[1])) / -p[2];
            EXPECT_LE(across, limit) << "corner " << corner;
            widest = std::max(widest, across);
        }
        // Keeps framing from passing merely by zooming far out: the widest corner must reach
        // beyond a third of the limit.
        EXPECT_GT(widest, limit / 3) << "the box fills a fair part of the picture";
    }
}

TEST(BoundsOf, CoversEveryVertexOfEveryMesh) {
    TOGFModel model;
    // A model with no meshes has no vertices, so no box.
    EXPECT_FALSE(BoundsOf(model).has_value());
    // Materials[1] is left without vertices, and it must not pull the box towards the origin.
    model.Materials.resize(3);
    model.Materials[0].Vertices = {{1, 2, 3}, {-1, 0, 5}};
    model.Materials[2].Vertices = {{0, -4, 0}};
    const auto box = BoundsOf(model);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ((std::array{box->Min[0], box->Min[1], box->Min[2]}), (std::array{-1.f, -4.f, 0.f}));
    EXPECT_EQ((std::array{box->Max[0], box->Max[1], box->Max[2]}), (std::array{1.f, 2.f, 5.f}));
}

}  // namespace
}  // namespace kestrel
