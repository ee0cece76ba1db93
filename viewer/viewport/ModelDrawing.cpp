#include "viewer/viewport/ModelDrawing.h"

#include <GL/gl.h>

#include <vector>

#include "viewer/model/TOGFModel.h"

namespace kestrel {

void DrawModel(const TOGFModel& model, std::span<const PosedMesh> posed) {
    for (std::size_t k = 0; k < model.Materials.size(); ++k) {
        const TMaterial& m = model.Materials[k];
        glEnable(GL_TEXTURE_2D);
        // A mesh without triangles has nothing to point the arrays at.
        if (m.IndexCount <= 0 || m.Vertices.empty()) continue;
        const PosedMesh* pose = k < posed.size() && posed[k].positions.size() >= m.Vertices.size() * 3
                                    ? &posed[k]
                                    : nullptr;
        const bool normals = pose != nullptr && pose->normals.size() == pose->positions.size();
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, sizeof(TDrawVertex), &m.Vertices.front().U);
        if (pose != nullptr) {
            glVertexPointer(3, GL_FLOAT, 0, pose->positions.data());
        } else {
            glVertexPointer(3, GL_FLOAT, sizeof(TDrawVertex), &m.Vertices.front().X);
        }
        if (normals) {
            glEnableClientState(GL_NORMAL_ARRAY);
            glNormalPointer(GL_FLOAT, 0, pose->normals.data());
            glEnable(GL_NORMALIZE);
        }
        glBindTexture(GL_TEXTURE_2D, m.Texture);
        glDrawElements(GL_TRIANGLES, m.IndexCount, GL_UNSIGNED_INT, m.Indices.data());
        if (normals) {
            glDisable(GL_NORMALIZE);
            glDisableClientState(GL_NORMAL_ARRAY);
        }
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
}

void DrawBones(std::span<const Mat4> bones, std::span<const std::int32_t> parents) {
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_BLEND);
    glLineWidth(2);
    glPointSize(5);
    glColor3f(1.0f, 0.85f, 0.0f);
    glBegin(GL_LINES);
    for (std::size_t b = 0; b < bones.size() && b < parents.size(); ++b) {
        const std::int32_t p = parents[b];
        if (p < 0 || std::size_t(p) >= bones.size() || std::size_t(p) == b) continue;
        glVertex3f(bones[b][12], bones[b][13], bones[b][14]);
        glVertex3f(bones[std::size_t(p)][12], bones[std::size_t(p)][13], bones[std::size_t(p)][14]);
    }
    glEnd();
    glColor3f(1.0f, 0.3f, 0.0f);
    glBegin(GL_POINTS);
    for (const Mat4& bone : bones) glVertex3f(bone[12], bone[13], bone[14]);
    glEnd();
    glPopAttrib();
}

void DrawAnimationBones(const ModelAnimation& animation) {
    std::vector<std::int32_t> parents;
    parents.reserve(animation.Model().bones.size());
    for (const ogf::BoneInfo& bone : animation.Model().bones) parents.push_back(bone.parentIndex);
    DrawBones(animation.BoneMatrices(), parents);
}

}  // namespace kestrel
