#pragma once

#include "viewer/model/DevilTextureBackend.h"
#include "viewer/viewport/RenderPanel.h"

namespace kestrel {

// Textures for models opened from any command: the image loads anywhere, its GL texture is made
// with the viewport's context current (none while the context does not exist yet).
class PanelTextureBackend final : public TextureBackend {
  public:
    explicit PanelTextureBackend(RenderPanel& panel) : panel_(panel) {}

    std::int32_t LoadImage(const std::string& path) override { return devil_.LoadImage(path); }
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
