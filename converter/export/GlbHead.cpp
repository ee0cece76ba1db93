/*
 * Writes the GLB file header, the JSON chunk and the binary chunk's header. The caller then writes
 * the binary bytes and their zero padding.
 */
#include "converter/export/GlbHead.h"

#include <cstdint>

namespace rigbridge::gltf {

namespace {

void WriteU32(std::ostream& stream, std::size_t v) {
    // Only the low 32 bits are kept. WriteGlb checks the length against kMaxGlbLength first.
    const auto word = static_cast<std::uint32_t>(v);
    const unsigned char le[4] = {
        static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 8),
        static_cast<unsigned char>(word >> 16), static_cast<unsigned char>(word >> 24)};
    stream.write(reinterpret_cast<const char*>(le), 4);
}

}  // namespace

void WriteGlbHead(std::ostream& stream, const std::string& json, std::size_t binaryLength) {
    stream.write("glTF", 4);
    WriteU32(stream, 2);
    WriteU32(stream, GlbLength(json.size(), binaryLength));
    WriteU32(stream, json.size());
    stream.write("JSON", 4);
    stream.write(json.data(), static_cast<std::streamsize>(json.size()));
    if (binaryLength > 0) {
        WriteU32(stream, binaryLength);
        // The literal's four bytes include its explicit NUL.
        stream.write("BIN\0", 4);
    }
}

}  // namespace rigbridge::gltf
