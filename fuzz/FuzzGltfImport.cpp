// A glTF document (JSON or binary) as rigbridge --ogf reads it: loaded with no folder to take
// buffer files from (a URI that names a file is refused), made into the model form and written as
// OGF. Besides the sanitizers, the target holds each run to its promises: a refusal is one line;
// a model written reads back through the reader with no warning, with as many meshes as the form.

#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <string>

#include "converter/import/GltfError.h"
#include "converter/import/GltfImport.h"
#include "converter/import/GltfLoad.h"
#include "fuzz/FuzzCheck.h"
#include "ogf/DamagePolicy.h"
#include "ogf/FormatError.h"
#include "ogf/Model.h"
#include "ogf/ModelWriter.h"

namespace {

bool OneLine(const std::string& message) {
    return !message.empty() && message.find('\n') == std::string::npos;
}

std::size_t Meshes(const ogf::Visual& v) {
    std::size_t n = v.IsMesh() ? 1 : 0;
    for (const ogf::Visual& c : v.children) n += Meshes(c);
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
    rigbridge::gltfin::ImportResult result;
    try {
        const tinygltf::Model document = rigbridge::gltfin::LoadGltfBytes(bytes, "fuzz.gltf", {});
        result = rigbridge::gltfin::ImportGltf(document, "fuzz.gltf", {"act\\", "models\\model"});
    } catch (const rigbridge::gltfin::GltfError& e) {
        FUZZ_CHECK(OneLine(e.what()));
        return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    std::vector<std::byte> file;
    try {
        file = ogf::WriteOgf(result.form);
    } catch (const ogf::WriteError& e) {
        FUZZ_CHECK(OneLine(e.what()));
        return 0;
    }
    const ogf::Model model = ogf::ReadModel(ogf::Bytes(file.data(), file.size()), "fuzz.ogf");
    FUZZ_CHECK(ogf::WarningsFor(model, ogf::Use::kPicture, "fuzz.ogf").empty());
    FUZZ_CHECK(Meshes(model.root) == result.form.meshes.size());
    FUZZ_CHECK(model.bones.size() == result.form.bones.size());
    return 0;
}
