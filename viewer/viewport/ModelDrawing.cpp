/*
 * Draws a model's meshes with GL's fixed-function vertex arrays, and its skeleton as lines and
 * points. For each material, DrawModel chooses between the file's own records and posed positions
 * and normals, and between a textured draw and a lit grey one when the material has no texture;
 * DrawMesh does the array setup and the indexed draw. FlippedV and ShadedUntextured are scoped
 * guards: each changes GL state in its constructor and puts it back in its destructor, so the
 * change lasts exactly as long as the block that holds them.
 */
#include "viewer/viewport/ModelDrawing.h"

#include <GL/gl.h>

#include <vector>

#include "viewer/model/TOGFModel.h"

namespace kestrel {

namespace {

// The file's v runs the other way from GL's t. Scaling t by -1 in the texture matrix gives the
// exact negation a copy of the coordinates would hold, without touching the file's records.
class FlippedV {
  public:
    FlippedV() {
        // The current matrix mode is saved so the caller's mode is back after switching to the
        // texture matrix; the push here pairs with the pop in the destructor.
        glGetIntegerv(GL_MATRIX_MODE, &mode_);
        glMatrixMode(GL_TEXTURE);
        glPushMatrix();
        glScalef(1, -1, 1);
        glMatrixMode(static_cast<GLenum>(mode_));
    }
    ~FlippedV() {
        glMatrixMode(GL_TEXTURE);
        glPopMatrix();
        glMatrixMode(static_cast<GLenum>(mode_));
    }
    FlippedV(const FlippedV&) = delete;
    FlippedV& operator=(const FlippedV&) = delete;

  private:
    GLint mode_ = GL_MODELVIEW;
};

// A mesh without its texture in a neutral light grey, lit by a light from over the viewer's left
// shoulder and a soft ambient one, both sides of every triangle alike (whatever the winding), with
// the file's normals (or the pose's) brought to unit length. Everything it sets is put back.
class ShadedUntextured {
  public:
    ShadedUntextured() {
        // The pushed attribute groups cover every enable, light, colour-material and
        // current-colour change below, and the destructor's single pop restores them all;
        // GL_TRANSFORM_BIT also brings back the matrix mode changed for the light position.
        glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_CURRENT_BIT | GL_TRANSFORM_BIT);
        glDisable(GL_TEXTURE_2D);
        // Only light 0 lights the mesh, whatever lights the caller left on.
        for (int k = 1; k < 8; ++k) glDisable(static_cast<GLenum>(GL_LIGHT0 + k));
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glEnable(GL_NORMALIZE);
        glEnable(GL_COLOR_MATERIAL);
        // Colour material makes the glColor3f below set the ambient and diffuse colours, so the
        // grey needs no glMaterial calls.
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
        static constexpr GLfloat kNoAmbient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        static constexpr GLfloat kAmbient[4] = {0.4f, 0.4f, 0.4f, 1.0f};
        static constexpr GLfloat kDiffuse[4] = {0.7f, 0.7f, 0.7f, 1.0f};
        static constexpr GLfloat kNoSpecular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        // A w of 0 makes this a directional light: only its direction counts, not a position.
        static constexpr GLfloat kFromTheViewer[4] = {-0.4f, 0.5f, 1.0f, 0.0f};
        // The global ambient is zeroed so light 0's ambient alone sets the shadow level: a face
        // turned away from the light gets 0.4 × 0.8 = 0.32 grey.
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, kNoAmbient);
        glLightfv(GL_LIGHT0, GL_AMBIENT, kAmbient);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, kDiffuse);
        glLightfv(GL_LIGHT0, GL_SPECULAR, kNoSpecular);
        // The light's direction in eye space: it stays with the viewer however the model turns.
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        // GL multiplies the position by the modelview matrix current at this call; with the
        // identity loaded, the direction is taken exactly as given.
        glLoadIdentity();
        glLightfv(GL_LIGHT0, GL_POSITION, kFromTheViewer);
        glPopMatrix();
        glColor3f(0.8f, 0.8f, 0.8f);
    }
    ~ShadedUntextured() { glPopAttrib(); }
    ShadedUntextured(const ShadedUntextured&) = delete;
    ShadedUntextured& operator=(const ShadedUntextured&) = delete;
};

}  // namespace

void DrawMesh(const MeshArrays& mesh, std::uint32_t texture) {
    // Texturing is switched on even for an empty mesh, so every call leaves GL_TEXTURE_2D enabled.
    glEnable(GL_TEXTURE_2D);
    // A mesh without triangles has nothing to point the arrays at.
    if (mesh.indexCount <= 0 || mesh.positions == nullptr) return;
    // The flip lasts until the function returns, which covers the draw.
    const FlippedV flip;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    if (mesh.normals != nullptr) glEnableClientState(GL_NORMAL_ARRAY);
    // A stride of 0 means tightly packed arrays, which is how posed positions and normals are
    // passed.
    glTexCoordPointer(2, GL_FLOAT, mesh.uvStride, mesh.uvs);
    glVertexPointer(3, GL_FLOAT, mesh.positionStride, mesh.positions);
    if (mesh.normals != nullptr) glNormalPointer(GL_FLOAT, mesh.normalStride, mesh.normals);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The indices are 16-bit, so one mesh addresses at most 65536 vertices.
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, mesh.indices);
    if (mesh.normals != nullptr) glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    // Binding 0 leaves no mesh texture bound after the draw.
    glBindTexture(GL_TEXTURE_2D, 0);
}

void DrawModel(const TOGFModel& model, std::span<const PosedMesh> posed) {
    for (std::size_t k = 0; k < model.Materials.size(); ++k) {
        const TMaterial& m = model.Materials[k];
        // A material with no vertices draws nothing but still leaves texturing enabled, as any
        // other draw does.
        if (m.VertexCount <= 0) {
            glEnable(GL_TEXTURE_2D);
            continue;
        }
        const std::size_t floats = std::size_t(m.VertexCount) * 3;
        // Posed data is used only when it matches the material's vertex count exactly: 100
        // vertices need 300 floats, and any other size falls back to the file's positions.
        const bool isPosed = k < posed.size() && posed[k].positions.size() == floats;
        if (m.GlTexture() == 0) {
            MeshArrays arrays = m.Arrays();
            // Without a texture the normals come from the records at NormalOffset, each RecordSize
            // bytes apart; a material without records draws without normals.
            arrays.normals = m.Records == nullptr ? nullptr : m.Records + m.NormalOffset;
            arrays.normalStride = static_cast<int>(m.RecordSize);
            if (isPosed) {
                arrays.positions = posed[k].positions.data();
                // Posed positions are packed three floats each, hence a stride of 0.
                arrays.positionStride = 0;
                if (posed[k].normals.size() == floats) {
                    arrays.normals = posed[k].normals.data();
                    arrays.normalStride = 0;
                }
            }
            // The grey look lasts only for this draw; its destructor restores the state when the
            // loop continues.
            const ShadedUntextured look;
            DrawMesh(arrays, 0);
            continue;
        }
        if (!isPosed) {
            DrawMesh(m.Arrays(), m.GlTexture());
            continue;
        }
        MeshArrays arrays = m.Arrays();
        arrays.positions = posed[k].positions.data();
        arrays.positionStride = 0;
        const bool normals = posed[k].normals.size() == floats;
        if (normals) {
            arrays.normals = posed[k].normals.data();
            arrays.normalStride = 0;
            // Normalising is switched on only for posed normals and off again after the draw; the
            // textured path with the file's normals draws without it.
            glEnable(GL_NORMALIZE);
        }
        DrawMesh(arrays, m.GlTexture());
        if (normals) glDisable(GL_NORMALIZE);
    }
}

void DrawBones(std::span<const Mat4> bones, std::span<const std::int32_t> parents) {
    // The pushed groups cover the depth test, texturing, lighting, fog, blending, line width,
    // point size and colour changed below, all restored by the pop at the end.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT);
    // With the depth test off, the bones show through the mesh.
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
        // Roots (a negative parent), parents out of range and a bone naming itself draw no line;
        // each remaining bone is joined to its parent.
        if (p < 0 || std::size_t(p) >= bones.size() || std::size_t(p) == b) continue;
        const Mat4& from = bones[b];
        const Mat4& to = bones[std::size_t(p)];
        // Elements 12, 13 and 14 are read as the position, which is where a column-major 4×4
        // matrix holds its translation.
        glVertex3f(from[12], from[13], from[14]);
        glVertex3f(to[12], to[13], to[14]);
    }
    glEnd();
    glColor3f(1.0f, 0.3f, 0.0f);
    glBegin(GL_POINTS);
    // Every bone gets a point, including roots and the bones skipped above.
    for (const Mat4& bone : bones) glVertex3f(bone[12], bone[13], bone[14]);
    glEnd();
    glPopAttrib();
}

void DrawAnimationBones(const ModelAnimation& animation) {
    // Parents are copied in bone order, so parents[b] belongs to bone b as DrawBones expects;
    // DrawBones stops at the shorter of the two spans.
    std::vector<std::int32_t> parents;
    parents.reserve(animation.Model().bones.size());
    for (const ogf::BoneInfo& bone : animation.Model().bones) parents.push_back(bone.parentIndex);
    DrawBones(animation.BoneMatrices(), parents);
}

}  // namespace kestrel
