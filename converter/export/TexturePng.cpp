#include "converter/export/TexturePng.h"

#include <IL/il.h>
#include <stb_image_write.h>

#include <cstring>
#include <mutex>

#include "textures/DevilDecode.h"
#include "textures/TextureFiles.h"
#include "viewer/dds/DdsFile.h"

namespace rigbridge {

namespace {

void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// DevIL keeps one current image for the whole program.
std::mutex& DevilLock() {
    static std::mutex lock;
    return lock;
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

    const std::lock_guard<std::mutex> lock(DevilLock());
    static const bool started = [] {
        ilInit();
        return true;
    }();
    (void)started;
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    const kestrel::TextureLoadResult decoded = kestrel::DecodeGatedDds(dds.bytes, dds.check.image);
    if (!decoded.loaded() || !ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE)) {
        ilDeleteImages(1, &image);
        kestrel::DrainImageErrors();
        out.why = file + ": the image cannot be decoded" +
                  (decoded.refusal ? " (" + decoded.refusal->reason + ")" : std::string());
        return out;
    }
    const auto width = static_cast<int>(ilGetInteger(IL_IMAGE_WIDTH));
    const auto height = static_cast<int>(ilGetInteger(IL_IMAGE_HEIGHT));
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<unsigned char> pixels(rowBytes * static_cast<std::size_t>(height));
    std::memcpy(pixels.data(), ilGetData(), pixels.size());
    const bool bottomUp = ilGetInteger(IL_IMAGE_ORIGIN) == IL_ORIGIN_LOWER_LEFT;
    ilDeleteImages(1, &image);
    kestrel::DrainImageErrors();
    if (bottomUp) {
        for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
            std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(top * rowBytes),
                             pixels.begin() + static_cast<std::ptrdiff_t>((top + 1) * rowBytes),
                             pixels.begin() + static_cast<std::ptrdiff_t>(bottom * rowBytes));
        }
    }
    if (!stbi_write_png_to_func(AppendBytes, &out.bytes, width, height, 4, pixels.data(),
                                static_cast<int>(rowBytes))) {
        out.bytes.clear();
        out.why = file + ": the image cannot be encoded as PNG";
        return out;
    }
    out.width = static_cast<std::uint32_t>(width);
    out.height = static_cast<std::uint32_t>(height);
    return out;
}

}  // namespace rigbridge
