#pragma once

#include "viewer/viewport/DevilTextureBackend.h"
#include "viewer/viewport/RenderPanel.h"

namespace kestrel {

// Textures for models opened from any command: the image loads anywhere, its GL texture is made
// with the viewport's context current (none while the context does not exist yet).
class PanelTextureBackend final : public TextureBackend {
  public:
    explicit PanelTextureBackend(RenderPanel& panel) : panel_(panel) {}

    // GL's limit once the viewport's context exists; the gate's own cap before that.
    std::uint32_t MaxTextureSide() override {
        panel_.WithContext([&] { devil_.SetMaxTextureSide(CurrentGlMaxTextureSide()); });
        return devil_.MaxTextureSide();
    }
    TextureLoadResult LoadImage(const std::string& path, std::span<const std::byte> bytes,
                                const DdsImageInfo& gated) override {
        return devil_.LoadImage(path, bytes, gated);
    }
    std::uint32_t MakeTexture() override {
        std::uint32_t texture = 0;
        panel_.WithContext([&] { texture = devil_.MakeTexture(); });
        return texture;
    }

  private:
    RenderPanel& panel_;
    DevilTextureBackend devil_;
};

}  // namespace kestrel
