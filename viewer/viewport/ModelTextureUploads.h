#pragma once

#include <cstdint>
#include <vector>

#include "viewer/model/ModelTexture.h"
#include "viewer/viewport/TextureBackend.h"

namespace kestrel {

class TOGFModel;

// The GL textures of the models one context draws. A model arrives with its textures decoded;
// before each frame the viewport makes the GL texture of every one not yet made, and deletes the
// GL textures of models no longer held, so the core opens and drops models without GL. Every call
// needs the context of `backend` current.
class ModelTextureUploads {
  public:
    explicit ModelTextureUploads(TextureBackend& backend) : backend_(backend) {}
    ModelTextureUploads(const ModelTextureUploads&) = delete;
    ModelTextureUploads& operator=(const ModelTextureUploads&) = delete;
    // The textures must be freed with the context current (FreeAll) before this goes.
    ~ModelTextureUploads() = default;

    // Makes the textures of `model` (null: none shown) that are not made yet and lets their
    // decoded pixels go, then deletes the textures that only this object still holds.
    void Prepare(const TOGFModel* model);
    // Deletes every texture made here (the context is about to go).
    void FreeAll();
    // Textures made and not deleted yet.
    std::size_t Held() const { return made_.size(); }

  private:
    struct Made {
        ModelTexturePtr texture;
        std::uint32_t name;
    };
    TextureBackend& backend_;
    std::vector<Made> made_;
};

}  // namespace kestrel
