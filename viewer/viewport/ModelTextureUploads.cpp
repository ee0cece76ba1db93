#include "viewer/viewport/ModelTextureUploads.h"

#include <algorithm>

#include "viewer/model/TOGFModel.h"

namespace kestrel {

void ModelTextureUploads::Prepare(const TOGFModel* model) {
    if (model != nullptr) {
        for (const TMaterial& m : model->Materials) {
            ModelTexture* t = m.Texture.get();
            // Made already (a level's meshes share their textures), or nothing left to make.
            if (t == nullptr || t->GlName != 0 || t->Image.empty()) continue;
            t->GlName = backend_.MakeTexture(t->File, t->Image);
            // GL holds the pixels now; a texture GL cannot make is drawn without, as before.
            t->Image = {};
            if (t->GlName != 0) made_.push_back({m.Texture, t->GlName});
        }
    }
    // A texture held here alone belongs to a model that is gone.
    const auto gone = std::remove_if(made_.begin(), made_.end(), [this](const Made& m) {
        if (m.texture.use_count() > 1) return false;
        backend_.FreeTexture(m.name);
        return true;
    });
    made_.erase(gone, made_.end());
}

void ModelTextureUploads::FreeAll() {
    for (const Made& m : made_) {
        backend_.FreeTexture(m.name);
        m.texture->GlName = 0;
    }
    made_.clear();
}

}  // namespace kestrel
