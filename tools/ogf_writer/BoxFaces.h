#pragma once

#include <array>

#include "ogf_writer/OgfWriter.h"

namespace ogf::test {

// One face of an axis-aligned box: its outward normal and its corners, clockwise seen from
// outside, with the texture coordinates of `kBoxFaceUv` at the same positions.
struct BoxFace {
    Vec3 normal;
    Vec3 corners[4];
};
inline constexpr float kBoxFaceUv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
// The two triangles of a face, as indices into its four corners.
inline constexpr int kBoxFaceTriangles[6] = {0, 1, 2, 0, 2, 3};

// The six faces of the box from `lo` to `hi`: the models' boxes and the levels' alike.
inline std::array<BoxFace, 6> BoxFaces(Vec3 lo, Vec3 hi) {
    return {{
        {{0, 0, -1},
         {{lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}}},
        {{0, 0, 1},
         {{hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}}},
        {{-1, 0, 0},
         {{lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z}, {lo.x, lo.y, lo.z}}},
        {{1, 0, 0},
         {{hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}}},
        {{0, 1, 0},
         {{lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}}},
        {{0, -1, 0},
         {{lo.x, lo.y, hi.z}, {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}}},
    }};
}

}  // namespace ogf::test
