// The viewer's model loader without GL: TOGFModel::LoadFromFile reads the bytes as a model file,
// parses it and converts its meshes to drawing form, with a texture backend that makes no GL
// texture. Besides the sanitizers, the target holds the load to its promises: a refused file
// throws ModelError with one message and leaves the model and every table it reports to as they
// were; an accepted one has at most two meshes whose indices all name a vertex.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "fuzz/ScratchFolder.h"
#include "viewer/model/ModelError.h"
#include "viewer/model/ModelLoadContext.h"
#include "viewer/model/TOGFModel.h"

namespace {

class NoTextures final : public kestrel::TextureBackend {
  public:
    kestrel::TextureLoadResult LoadImage(const std::string&, std::span<const std::byte>,
                                         const kestrel::DdsImageInfo&) override {
        return {0x050A, {}};  // could not open
    }
    std::uint32_t MakeTexture() override { return 0; }
};

class CountingUi final : public kestrel::ModelLoadUi {
  public:
    void ShowLoaderMessage(const std::string&) override { ++messages; }
    void AppendTextureStatus(const std::string&) override { ++reports; }
    void SetCommandEnabled(const std::string&, bool) override { ++reports; }
    int messages = 0;
    int reports = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const kestrel::fuzz::ScratchFolder scratch("model");
    static const std::string path = (scratch.path() / "model.ogf").string();
    static const std::string textures = (scratch.path() / "textures").string();
    {
        std::ofstream model(path, std::ios::binary | std::ios::trunc);
        model.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    kestrel::TMInf info;
    kestrel::TStringList textureNames, boneNames, motionNames;
    kestrel::TTexturePathTable paths;
    kestrel::TLoadedTextureFiles loaded;
    NoTextures backend;
    CountingUi ui;
    kestrel::ModelLoadContext context{info,  textureNames, boneNames, motionNames, paths,
                                      false, loaded,       backend,   ui};
    kestrel::TOGFModel model;
    try {
        model.LoadFromFile(path, textures, context);
    } catch (const kestrel::ModelError& e) {
        FUZZ_CHECK(std::string(e.what()).starts_with("Cannot open the model\n" + path + "\n"));
        FUZZ_CHECK(model.MaterialCount == 0);
        FUZZ_CHECK(info.VertCount == 0 && info.PolyCount == 0);
        FUZZ_CHECK(textureNames.empty() && boneNames.empty() && motionNames.empty());
        FUZZ_CHECK(loaded.Count == 0 && paths == kestrel::TTexturePathTable{});
        FUZZ_CHECK(ui.messages == 0 && ui.reports == 0);
        return 0;
    }
    FUZZ_CHECK(model.MaterialCount >= 0 && model.MaterialCount <= 2);
    std::int64_t vertices = 0;
    for (int k = 0; k < model.MaterialCount; ++k) {
        const kestrel::TMaterial& m = model.Materials[k];
        FUZZ_CHECK(m.VertexCount == static_cast<std::int32_t>(m.Vertices.size()));
        FUZZ_CHECK(m.IndexCount == static_cast<std::int32_t>(m.Indices.size()));
        for (std::uint32_t i : m.Indices) FUZZ_CHECK(i < m.Vertices.size());
        vertices += m.VertexCount;
    }
    FUZZ_CHECK(info.VertCount == vertices);
    FUZZ_CHECK(boneNames.size() <= 1);
    return 0;
}
