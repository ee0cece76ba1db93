#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "viewer/core/camera/ModelFraming.h"
#include "viewer/model/TOGFModel.h"

namespace kestrel {
namespace {

using Vec = std::array<double, 3>;

constexpr double kPi = 3.14159265358979323846;

Vec RotateX(Vec p, double degrees) {
    const double a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
    return {p[0], p[1] * c - p[2] * s, p[1] * s + p[2] * c};
}
Vec RotateY(Vec p, double degrees) {
    const double a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
    return {p[0] * c + p[2] * s, p[1], -p[0] * s + p[2] * c};
}

// A model point as the frame places it on the picture: the frame's matrix chain applied step by
// step (last call first), then the perspective of the field of view at aspect 1. x and y of the
// result are in [-1, 1] when the point is inside the picture.
Vec Project(const TCameraState& cam, Vec p, double fov, int width, int height) {
    p = RotateY(p, cam.ObjectTurnY);
    p = RotateY(p, cam.CameraYaw);
    p = {p[0] * cam.Zoom, p[1] * cam.Zoom, p[2] * cam.Zoom};
    p = RotateY(p, -50);
    p = {p[0] + cam.PanX, p[1], p[2] + cam.PanZ};
    p = RotateX(p, cam.CameraPitch);
    p = RotateY(p, 180);
    p = RotateX(p, 20);
    p = {p[0] + 4.42 / width, p[1] + cam.CameraLift, p[2] - 8 - 3.314 / height};
    const double f = 1 / std::tan(fov * kPi / 360);
    return {f * p[0] / -p[2], f * p[1] / -p[2], -p[2]};
}

TEST(ModelFraming, TheWholeBoxFitsThePictureAroundItsCentre) {
    struct Case {
        const char* what;
        ModelBounds box;
        float fov;
    };
    const Case cases[] = {
        {"unit cube at the origin", {{-1, -1, -1}, {1, 1, 1}}, 85},
        {"far from the origin", {{990, 40, -310}, {1010, 60, -290}}, 85},
        {"flat and wide", {{-50, 0, -50}, {50, 0.1f, 50}}, 85},
        {"tall figure standing on the ground", {{-0.4f, 0, -0.2f}, {0.4f, 1.8f, 0.2f}}, 85},
        {"below the ground", {{-1, -30, -1}, {1, -28, 1}}, 85},
        {"narrow field of view", {{-1, -1, -1}, {1, 1, 1}}, 20},
        {"wide field of view", {{-3, 0, -2}, {3, 4, 2}}, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int w = 800, h = 600;
        const TCameraState cam = FrameWholeModel(c.box, c.fov, w, h);
        EXPECT_EQ(cam.CameraYaw, 0);
        EXPECT_EQ(cam.CameraPitch, 0);
        EXPECT_EQ(cam.ObjectTurnY, 0);
        const Vec centre =
            Project(cam,
                    {(c.box.min[0] + c.box.max[0]) / 2.0, (c.box.min[1] + c.box.max[1]) / 2.0,
                     (c.box.min[2] + c.box.max[2]) / 2.0},
                    c.fov, w, h);
        EXPECT_NEAR(centre[0], 0, 0.01);
        EXPECT_NEAR(centre[1], 0, 0.01);
        double widest = 0;
        for (int corner = 0; corner < 8; ++corner) {
            const Vec p = Project(
                cam,
                {corner & 1 ? c.box.max[0] : c.box.min[0], corner & 2 ? c.box.max[1] : c.box.min[1],
                 corner & 4 ? c.box.max[2] : c.box.min[2]},
                c.fov, w, h);
            EXPECT_GT(p[2], 0.01) << "corner " << corner << " behind the near plane";
            EXPECT_LE(std::abs(p[0]), 1.0) << "corner " << corner;
            EXPECT_LE(std::abs(p[1]), 1.0) << "corner " << corner;
            widest = std::max({widest, std::abs(p[0]), std::abs(p[1])});
        }
        // Framed, not merely inside: the box reaches well towards the picture's edge.
        EXPECT_GT(widest, 0.45);
    }
}

TEST(ModelFraming, ATinyModelKeepsTheZoomLimitAndStaysCentred) {
    const ModelBounds box{{5, 5, 5}, {5.001f, 5.001f, 5.001f}};
    const TCameraState cam = FrameWholeModel(box, 85, 800, 600);
    EXPECT_EQ(cam.Zoom, 200);
    const Vec centre = Project(cam, {5.0005, 5.0005, 5.0005}, 85, 800, 600);
    EXPECT_NEAR(centre[0], 0, 0.01);
    EXPECT_NEAR(centre[1], 0, 0.01);
}

// A vertex whose position is not a number anywhere is left out of the box, so that the rest of
// the model is still framed (its box would be all NaN or infinite otherwise, and the camera with
// it); the first vertex is such a one.
TEST(ModelFraming, TheBoxLeavesOutPositionsThatAreNotNumbers) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<std::array<float, 3>> positions = {{nan, 0, 0},  {1, 2, 3},    {0, inf, 0},
                                                         {-1, -2, -3}, {0, 0, -inf}, {0.5f, 0, 0}};
    std::vector<std::byte> records(positions.size() * 12);
    std::memcpy(records.data(), positions.data(), records.size());
    TOGFModel model;
    TMaterial mesh;
    mesh.Records = records.data();
    mesh.RecordSize = 12;
    mesh.VertexCount = static_cast<std::int32_t>(positions.size());
    model.Materials.push_back(mesh);
    const ModelBounds box = BoundsOf(model);
    EXPECT_EQ(box.min, (std::array<float, 3>{-1, -2, -3}));
    EXPECT_EQ(box.max, (std::array<float, 3>{1, 2, 3}));
    const TCameraState cam = FrameWholeModel(box, 85, 800, 600);
    EXPECT_TRUE(std::isfinite(cam.Zoom) && std::isfinite(cam.PanX) && std::isfinite(cam.PanZ) &&
                std::isfinite(cam.CameraLift));
}

}  // namespace
}  // namespace kestrel
