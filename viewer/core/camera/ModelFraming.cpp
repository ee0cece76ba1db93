#include "viewer/core/camera/ModelFraming.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "viewer/model/TOGFModel.h"

namespace kestrel {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEyeDistance = 8;    // the frame's step back along the view axis
constexpr double kTiltDegrees = 20;   // the frame's tilt about x before the pitch
constexpr double kTurnDegrees = -50;  // the frame's turn about y between pan and zoom
constexpr float kMaxZoom = 200;       // the drags keep the zoom at or below this
constexpr double kMinDepth = 0.1;     // well beyond the near plane (0.01)

double Radians(double degrees) {
    return degrees * kPi / 180.0;
}

}  // namespace

ModelBounds BoundsOf(const TOGFModel& model) {
    ModelBounds bounds;
    bool any = false;
    for (const TMaterial& mesh : model.Materials) {
        for (std::int32_t v = 0; v < mesh.VertexCount; ++v) {
            const std::array<float, 3> p = mesh.Position(v);
            // A vertex that is not a number anywhere is not drawn; the box is the rest's.
            if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) continue;
            for (int i = 0; i < 3; ++i) {
                if (!any || p[i] < bounds.min[i]) bounds.min[i] = p[i];
                if (!any || p[i] > bounds.max[i]) bounds.max[i] = p[i];
            }
            any = true;
        }
    }
    return bounds;
}

TCameraState FrameWholeModel(const ModelBounds& bounds, float fieldOfViewDegrees, int clientWidth,
                             int clientHeight) {
    // The frame's transform from model to eye space at the default direction:
    //   eye = T(4.42/w, lift, -8 - 3.314/h) Rx(20) Ry(180) T(panX, 0, panZ) Ry(-50) S(zoom) p
    // With q = T(pan) Ry(-50) S(zoom) centre, the centre lands at
    //   (4.42/w - qx,  qy cos20 + qz sin20 + lift,  qy sin20 - qz cos20 - 8 - 3.314/h).
    // Pan x puts it on the view axis sideways; pan z and lift together place it straight ahead at
    // any depth, so the zoom and the distance can be chosen freely.
    double centre[3], radius = 0;
    for (int i = 0; i < 3; ++i) {
        centre[i] = (static_cast<double>(bounds.min[i]) + bounds.max[i]) / 2;
        const double half = (static_cast<double>(bounds.max[i]) - bounds.min[i]) / 2;
        radius += half * half;
    }
    radius = std::sqrt(radius);
    const double eyeZ = -kEyeDistance - 3.314 / std::max(clientHeight, 1);
    // A sphere of radius r at depth d just fills the view when r = d * sin(fov / 2).
    const double fit = std::sin(Radians(std::clamp(fieldOfViewDegrees, 1.0f, 178.0f)) / 2);
    // At the frame's own distance when the zoom allows, nearer when the zoom limit holds it back.
    const double zoom =
        radius > 0 ? std::min<double>(kMaxZoom, -eyeZ * fit / radius) : double{kMaxZoom};
    const double depth = std::max(zoom * radius / fit, kMinDepth);

    const double turn = Radians(kTurnDegrees);
    const double tilt = Radians(kTiltDegrees);
    // Ry(a) (x, z) = (x cos a + z sin a, -x sin a + z cos a)
    const double turnedX = centre[0] * std::cos(turn) + centre[2] * std::sin(turn);
    const double turnedZ = -centre[0] * std::sin(turn) + centre[2] * std::cos(turn);
    const double qy = zoom * centre[1];
    const double qz = (qy * std::sin(tilt) + eyeZ + depth) / std::cos(tilt);

    TCameraState camera;
    camera.Zoom = static_cast<float>(zoom);
    camera.PanX = static_cast<float>(4.42 / std::max(clientWidth, 1) - zoom * turnedX);
    camera.PanZ = static_cast<float>(qz - zoom * turnedZ);
    camera.CameraLift = static_cast<float>(-(qy * std::cos(tilt) + qz * std::sin(tilt)));
    return camera;
}

}  // namespace kestrel
