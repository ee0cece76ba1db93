#include "viewer/core/Framing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "viewer/model/TOGFModel.h"

namespace kestrel {

namespace {

// RenderFrame's fixed placement: the scene 8 units in front of the eye, tilted 20 degrees about
// x, turned 180 degrees about y, and the model turned -50 degrees about y under the zoom.
constexpr double kEyeDistance = 8;
constexpr double kTiltDegrees = 20;
constexpr double kModelTurnDegrees = -50;
constexpr double kMaxZoom = 200;
// A little room around the bounding sphere.
constexpr double kMargin = 0.95;

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

}  // namespace

std::optional<ModelBox> BoundsOf(const TOGFModel& model) {
    std::optional<ModelBox> box;
    for (const TMaterial& m : model.Materials) {
        for (const TDrawVertex& v : m.Vertices) {
            const float p[3] = {v.X, v.Y, v.Z};
            if (!box) {
                box = ModelBox{{p[0], p[1], p[2]}, {p[0], p[1], p[2]}};
                continue;
            }
            for (int i = 0; i < 3; ++i) {
                box->Min[i] = std::min(box->Min[i], p[i]);
                box->Max[i] = std::max(box->Max[i], p[i]);
            }
        }
    }
    return box;
}

void FrameModel(const ModelBox& box, double fieldOfView, TCameraState& camera) {
    double centre[3], radius2 = 0;
    for (int i = 0; i < 3; ++i) {
        centre[i] = (double{box.Min[i]} + box.Max[i]) / 2;
        const double half = (double{box.Max[i]} - box.Min[i]) / 2;
        radius2 += half * half;
    }
    const double radius = std::sqrt(radius2);

    // The centre after the model's turn, before the zoom: the zoom scales it, the pan takes its
    // x and z back to the axis, and the lift its height after the tilt.
    const double turn = Radians(kModelTurnDegrees);
    const double x = centre[0] * std::cos(turn) + centre[2] * std::sin(turn);
    const double y = centre[1];
    const double z = -centre[0] * std::sin(turn) + centre[2] * std::cos(turn);
    const double tilt = Radians(kTiltDegrees);

    // The eye is kEyeDistance - zoom * y * sin(tilt) from the centre; the sphere of radius
    // zoom * radius fits when that distance times sin(half the field of view) holds it.
    const double fit = std::sin(Radians(std::clamp(fieldOfView, 1.0, 178.0) / 2)) * kMargin;
    const double denominator = radius + fit * y * std::sin(tilt);
    double zoom = kMaxZoom;
    if (denominator > 0) zoom = std::min(kMaxZoom, kEyeDistance * fit / denominator);
    if (!(zoom > 0)) zoom = 1;

    camera.CameraYaw = 0;
    camera.ObjectTurnY = 0;
    camera.CameraPitch = 0;
    camera.Zoom = static_cast<float>(zoom);
    camera.PanX = static_cast<float>(-zoom * x);
    camera.PanZ = static_cast<float>(-zoom * z);
    camera.CameraLift = static_cast<float>(-zoom * y * std::cos(tilt));
}

}  // namespace kestrel
