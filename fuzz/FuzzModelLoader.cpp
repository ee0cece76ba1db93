// The viewer's model loader: LoadModel reads the bytes as a model file, parses it and converts its
// meshes to drawing form; it makes no texture and needs no stand-in for GL or the image library.
// Besides the sanitizers, the target holds the load to its promises: a refused file throws
// ModelError with one message naming the file; an accepted one has meshes whose indices all name
// a vertex and whose counts agree with their arrays.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "fuzz/ScratchFolder.h"
#include "viewer/model/ModelError.h"
#include "viewer/model/ModelLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const kestrel::fuzz::ScratchFolder scratch("model");
    static const std::string path = (scratch.path() / "model.ogf").string();
    static const std::string textures = (scratch.path() / "textures").string();
    {
        std::ofstream model(path, std::ios::binary | std::ios::trunc);
        model.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    kestrel::ModelLoadResult loaded;
    try {
        loaded = kestrel::LoadModel({path, textures});
    } catch (const kestrel::ModelError& e) {
        FUZZ_CHECK(std::string(e.what()).starts_with("Cannot open the model\n" + path + "\n"));
        return 0;
    }
    FUZZ_CHECK(loaded.FileFound);
    for (const kestrel::LoadedMesh& mesh : loaded.Meshes) {
        const kestrel::TMaterial& m = mesh.Material;
        FUZZ_CHECK(m.VertexCount == static_cast<std::int32_t>(m.Vertices.size()));
        FUZZ_CHECK(m.IndexCount == static_cast<std::int32_t>(m.Indices.size()));
        for (std::uint32_t i : m.Indices) FUZZ_CHECK(i < m.Vertices.size());
        FUZZ_CHECK(m.Texture == 0);
    }
    FUZZ_CHECK(loaded.BoneNames.size() <= 1);
    return 0;
}
