#include "viewer/model/TextureLoading.h"

#include "textures/DdsDecode.h"

namespace kestrel {

namespace {

// The code given for a texture file that cannot be read (the one the program's messages have
// always shown for a file that cannot be opened).
constexpr std::int32_t kCouldNotOpenFile = 0x050A;

}  // namespace

TextureFinding FindTexture(const std::string& path, std::uint32_t maxSide) {
    TextureFolders folders;
    return FindTexture(path, maxSide, folders);
}

TextureFinding FindTexture(const std::string& path, std::uint32_t maxSide,
                           TextureFolders& folders) {
    const std::string native = NativeSeparators(path);
    TextureFinding found;
    std::string file = folders.Find(native);
    found.Exists = !file.empty();
    found.File = found.Exists ? std::move(file) : native;
    // A file that was not found is not there to read (the gate would find it unreadable too).
    if (found.Exists) found.Dds = ReadGatedDds(found.File, maxSide);
    return found;
}

std::string TextureStatusText(const std::string& file, const TextureLoadResult& result,
                              const RefusalWords& words) {
    return (result.refusal ? words(FileNamePart(file), *result.refusal) : FileNamePart(file)) + " ";
}

TextureLoadResult DecodeTexture(const TextureFinding& found, ModelTexturePtr& texture) {
    TextureLoadResult result;
    if (!found.Dds.readable) {
        result.error = kCouldNotOpenFile;
    } else if (!found.Dds.check.accepted()) {
        result.refusal = found.Dds.check.refusal;
    } else {
        RgbaImage image = DecodeDdsLevel(found.Dds.bytes, found.Dds.check.image, 0, 0);
        if (!image.empty()) {
            texture = std::make_shared<ModelTexture>(
                ModelTexture{.File = found.File, .Image = std::move(image)});
        }
    }
    return result;
}

}  // namespace kestrel
