#include "viewer/viewport/ModelDrawing.h"

#include <GL/gl.h>

#include "viewer/model/TOGFModel.h"

namespace kestrel {

namespace {

// The file's v runs the other way from GL's t. Scaling t by -1 in the texture matrix gives the
// exact negation a copy of the coordinates would hold, without touching the file's records.
class FlippedV {
  public:
    FlippedV() {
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

}  // namespace

void DrawMesh(const MeshArrays& mesh, std::uint32_t texture) {
    glEnable(GL_TEXTURE_2D);
    // A mesh without triangles has nothing to point the arrays at.
    if (mesh.indexCount <= 0 || mesh.positions == nullptr) return;
    const FlippedV flip;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    if (mesh.normals != nullptr) glEnableClientState(GL_NORMAL_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, mesh.uvStride, mesh.uvs);
    glVertexPointer(3, GL_FLOAT, mesh.positionStride, mesh.positions);
    if (mesh.normals != nullptr) glNormalPointer(GL_FLOAT, mesh.normalStride, mesh.normals);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, mesh.indices);
    if (mesh.normals != nullptr) glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void DrawModel(const TOGFModel& model) {
    for (const TMaterial& m : model.Materials) {
        if (m.VertexCount <= 0) {
            glEnable(GL_TEXTURE_2D);
            continue;
        }
        DrawMesh(m.Arrays(), m.Texture);
    }
}

}  // namespace kestrel
