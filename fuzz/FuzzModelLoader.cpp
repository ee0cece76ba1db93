// The viewer's model loader: LoadModel reads the bytes as a model file, parses it and converts its
// meshes to views into the bytes; it makes no texture and needs no stand-in for GL or the image
// library. Besides the sanitizers, the target holds the load to its promises: a refused file
// throws ModelError with one message naming the file (or, for a level, its missing geometry); an
// accepted one has meshes whose records and indices lie inside the file's bytes and whose indices
// all name a vertex.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "tests/support/ScratchFolder.h"
#include "viewer/model/ModelError.h"
#include "viewer/model/ModelLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const kestrel::testing::ScratchFolder scratch("kestrel-fuzz-model");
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
        // Bytes that look like a game level are read as one, and without the level's geometry
        // beside them the message names the geometry file it lacks.
        const std::string what = e.what();
        FUZZ_CHECK(what.starts_with("Cannot open the model\n" + path + "\n") ||
                   what.starts_with("Cannot open the model\n" + path + ".geom\n"));
        return 0;
    }
    FUZZ_CHECK(loaded.FileFound);
    const std::byte* begin = loaded.FileBytes.Bytes().data();
    const std::byte* end = begin + loaded.FileBytes.size();
    for (const kestrel::LoadedMesh& mesh : loaded.Meshes) {
        const kestrel::TMaterial& m = mesh.Material;
        FUZZ_CHECK(m.VertexCount >= 0 && m.IndexCount >= 0);
        FUZZ_CHECK(m.PositionOffset + 12 <= m.RecordSize && m.NormalOffset + 12 <= m.RecordSize);
        FUZZ_CHECK(m.UvOffset + 8 <= m.RecordSize);
        if (m.VertexCount > 0) {
            FUZZ_CHECK(m.Records >= begin &&
                       std::size_t(end - m.Records) / m.RecordSize >= std::size_t(m.VertexCount));
        }
        if (m.IndexCount > 0) {
            FUZZ_CHECK(m.IndexBytes >= begin &&
                       std::size_t(end - m.IndexBytes) / 2 >= std::size_t(m.IndexCount));
        }
        for (std::int32_t i = 0; i < m.IndexCount; ++i) FUZZ_CHECK(m.Index(i) < m.VertexCount);
        FUZZ_CHECK(m.Texture == nullptr);
    }
    // Every bone name comes from the file: a bone's record takes its two names' NULs and its
    // 60-byte box, so the input bounds how many there can be.
    FUZZ_CHECK(loaded.BoneNames.size() * 62 <= size);
    return 0;
}
