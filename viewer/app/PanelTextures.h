#pragma once

#include "viewer/viewport/GlTextureBackend.h"
#include "viewer/viewport/RenderPanel.h"

namespace kestrel {

// Textures for models opened from any command: the image is decoded anywhere, its GL texture is
// made with the viewport's context current (none while the context does not exist yet).
class PanelTextureBackend final : public TextureBackend {
  public:
    explicit PanelTextureBackend(RenderPanel& panel) : panel_(panel) {}

    // GL's limit once the viewport's context exists; the gate's own cap before that.
    std::uint32_t MaxTextureSide() override {
        panel_.WithContext([&] { gl_.SetMaxTextureSide(CurrentGlMaxTextureSide()); });
        return gl_.MaxTextureSide();
    }
    std::uint32_t MakeTexture(const std::string& file, const RgbaImage& image) override {
        std::uint32_t texture = 0;
        panel_.WithContext([&] { texture = gl_.MakeTexture(file, image); });
        return texture;
    }

  private:
    RenderPanel& panel_;
    GlTextureBackend gl_;
};

}  // namespace kestrel
