#include "viewer/viewport/ModelDrawing.h"

#include <GL/gl.h>

#include "viewer/model/TOGFModel.h"

namespace kestrel {

void DrawModel(const TOGFModel& model) {
    for (const TMaterial& m : model.Materials) {
        glEnable(GL_TEXTURE_2D);
        // A mesh without triangles has nothing to point the arrays at.
        if (m.IndexCount <= 0 || m.Vertices.empty()) continue;
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, sizeof(TDrawVertex), &m.Vertices.front().U);
        glVertexPointer(3, GL_FLOAT, sizeof(TDrawVertex), &m.Vertices.front().X);
        glBindTexture(GL_TEXTURE_2D, m.Texture);
        glDrawElements(GL_TRIANGLES, m.IndexCount, GL_UNSIGNED_INT, m.Indices.data());
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
}

}  // namespace kestrel
