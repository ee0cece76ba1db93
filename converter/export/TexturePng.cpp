/*
 * Turns a texture name into PNG bytes held in memory. It finds the file, reads it through the DDS
 * gate bounded by kDdsMaxSide, decodes it to RGBA, and encodes it with stb_image_write. Each step
 * that fails returns early with empty bytes and a `why` that names the file and the step.
 */
#include "converter/export/TexturePng.h"

#include <stb_image_write.h>

#include "textures/DdsDecode.h"
#include "textures/DdsFile.h"
#include "textures/TextureFiles.h"

namespace rigbridge {

namespace {

// stb_image_write hands over the encoded PNG in pieces, and each piece is appended to the vector
// passed as context.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

PngImage TexturePng(const std::filesystem::path& folder, const std::string& name) {
    PngImage out;
    const std::string wanted = kestrel::ModelTexturePath(folder.string(), name);
    const std::string file = kestrel::FindTextureFile(wanted);
    if (file.empty()) {
        out.why = wanted + ": not found";
        return out;
    }
    const kestrel::GatedDds dds = kestrel::ReadGatedDds(file, kestrel::kDdsMaxSide);
    if (!dds.readable) {
        out.why = file + ": cannot be read";
        return out;
    }
    if (!dds.check.accepted()) {
        out.why = file + ": " + dds.check.refusal->reason;
        return out;
    }
    const kestrel::RgbaImage image = kestrel::DecodeDdsLevel(dds.bytes, dds.check.image, 0, 0);
    if (image.empty()) {
        out.why = file + ": the image cannot be decoded";
        return out;
    }
    const auto width = static_cast<int>(image.width);
    const auto height = static_cast<int>(image.height);
    // The image has four channels and tightly packed rows, so a row is width x 4 bytes. The writer
    // takes int sizes.
    if (!stbi_write_png_to_func(AppendBytes, &out.bytes, width, height, 4, image.pixels.data(),
                                width * 4)) {
        // Bytes already appended are dropped, so empty bytes always come with a reason.
        out.bytes.clear();
        out.why = file + ": the image cannot be encoded as PNG";
        return out;
    }
    out.width = image.width;
    out.height = image.height;
    return out;
}

}  // namespace rigbridge
