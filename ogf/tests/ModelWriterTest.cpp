#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ogf/Model.h"
#include "ogf/ModelWriter.h"
#include "ogf/Motion.h"

namespace {

using ogf::FormMesh;
using ogf::FormVertex;
using ogf::ModelForm;
using ogf::ModelType;
using ogf::Vec3;

// A quad of two triangles at height `y`, its vertices on `bones` with `weights`.
FormMesh Quad(const std::string& texture, float y, std::array<std::uint16_t, 4> bones = {},
              std::array<float, 4> weights = {1, 0, 0, 0}) {
    FormMesh m;
    m.texture = texture;
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& c : corners) {
        m.vertices.push_back({.position = {c[0], y, c[1]},
                              .normal = {0, 1, 0},
                              .u = c[0],
                              .v = c[1],
                              .bones = bones,
                              .weights = weights});
    }
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

void ExpectNear(const Vec3& a, const Vec3& b, float tolerance, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

TEST(WriteOgf, StaticMeshReadsBackWithItsGeometry) {
    ModelForm form;
    form.meshes = {Quad("props\\crate", 2)};
    form.description.source = "crate.blend";
    const std::vector<std::byte> file = ogf::WriteOgf(form);
    const ogf::Model model = ogf::ReadModel(file, "crate.ogf");
    EXPECT_TRUE(model.damage.empty());
    EXPECT_EQ(model.root.header.type, ModelType::kNormal);
    ASSERT_TRUE(model.root.IsMesh());
    EXPECT_EQ(model.root.vertices.format, ogf::kVertexFormatStatic);
    EXPECT_EQ(model.root.texture, "props\\crate");
    ASSERT_EQ(model.root.vertices.count, 4u);
    ASSERT_EQ(model.root.indices.count, 6u);
    for (std::uint32_t i = 0; i < 4; ++i) {
        ExpectNear(model.root.vertices[i].position, form.meshes[0].vertices[i].position, 0,
                   "vertex");
        EXPECT_EQ(model.root.vertices[i].u, form.meshes[0].vertices[i].u);
    }
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(model.root.indices[i], form.meshes[0].indices[i]);
    ExpectNear(model.root.header.box.min, {0, 2, 0}, 0, "box min");
    ExpectNear(model.root.header.box.max, {1, 2, 1}, 0, "box max");
    ExpectNear(model.root.header.sphere.centre, {0.5f, 2, 0.5f}, 0, "sphere centre");
    EXPECT_NEAR(model.root.header.sphere.radius, std::sqrt(0.5f), 1e-6f);
    ASSERT_TRUE(model.description);
    EXPECT_EQ(model.description->source, "crate.blend");
}

}  // namespace
