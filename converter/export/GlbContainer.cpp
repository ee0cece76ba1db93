#include "converter/export/GlbContainer.h"

#include <cstdint>
#include <sstream>
#include <string>

#include "ogf/OutputError.h"

namespace rigbridge::gltf {

void WriteGlb(tinygltf::Model& out, const BinaryChunk& held, std::size_t streamed,
              const std::function<void(std::ostream&)>& writeStreamed,
              const std::function<void(Json&)>& extend, std::ostream& stream) {
    const std::size_t length = held.size() + streamed;
    if (length > 0) out.buffers.emplace_back();
    std::ostringstream document;
    tinygltf::TinyGLTF writer;
    if (!writer.WriteGltfSceneToStream(&out, document, false, true)) {
        throw ogf::OutputError("the glTF document cannot be made");
    }
    // The library's container holds the JSON chunk alone (its buffer is empty).
    const std::string container = document.str();
    if (container.size() < 20) throw ogf::OutputError("the glTF document cannot be made");
    Json json = Json::parse(container.begin() + 20, container.end());
    if (length > 0) json["buffers"][0]["byteLength"] = length;
    // The library writes an object without members (the scene of a model with nothing to show) as
    // null, which glTF does not allow in its lists.
    for (auto& [key, list] : json.items()) {
        if (!list.is_array()) continue;
        for (Json& item : list) {
            if (item.is_null()) item = Json::object();
        }
    }
    extend(json);
    // The text comes from the library's serializer (as from dump()) into room taken at once: a
    // string grown step by step touches and copies twice as much fresh memory, which costs more
    // than the writing of the text itself. Room that is not used is never touched.
    std::string text;
    const auto accessors = json.find("accessors");
    text.reserve(container.size() + 256 * (accessors == json.end() ? 0 : accessors->size()) + 4);
    nlohmann::detail::serializer<Json>(nlohmann::detail::output_adapter<char, std::string>(text),
                                       ' ', nlohmann::detail::error_handler_t::strict)
        .dump(json, false, false, 0);
    text.resize((text.size() + 3) / 4 * 4, ' ');
    const std::size_t binary = (length + 3) / 4 * 4;

    if (GlbLength(text.size(), length == 0 ? 0 : binary) > kMaxGlbLength)
        throw ogf::OutputError("more than 4 GB: too large for a binary glTF file");
    WriteGlbHead(stream, text, length == 0 ? 0 : binary);
    if (length > 0) {
        stream.write(reinterpret_cast<const char*>(held.data()),
                     static_cast<std::streamsize>(held.size()));
        if (streamed > 0) writeStreamed(stream);
        stream.write("\0\0\0", static_cast<std::streamsize>(binary - length));
    }
}

}  // namespace rigbridge::gltf
