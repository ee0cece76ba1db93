#include "textures/DevilDecode.h"

#include <IL/il.h>

namespace kestrel {

void DrainImageErrors() {
    while (ilGetError() != IL_NO_ERROR) {
    }
}

DecodedImage CurrentDecodedImage() {
    return DecodedImage{ilGetInteger(IL_IMAGE_WIDTH), ilGetInteger(IL_IMAGE_HEIGHT),
                        ilGetInteger(IL_IMAGE_DEPTH), ilGetInteger(IL_IMAGE_BYTES_PER_PIXEL),
                        ilGetInteger(IL_IMAGE_SIZE_OF_DATA)};
}

TextureLoadResult DecodeGatedDds(std::span<const std::byte> bytes, const DdsImageInfo& gated) {
    DrainImageErrors();
    // A lump size of 0 would let DevIL read without bound, and it holds only 32 bits; the gate
    // accepts neither an empty file nor one that long.
    if (bytes.empty() || bytes.size() < gated.bytesNeeded || bytes.size() > kDdsMaxFileBytes) {
        return {IL_INVALID_PARAM, {}};
    }
    const ILboolean loaded = ilLoadL(IL_DDS, bytes.data(), static_cast<ILuint>(bytes.size()));
    const ILenum error = ilGetError();
    DrainImageErrors();
    if (!loaded) {
        return {static_cast<std::int32_t>(error == IL_NO_ERROR ? IL_INVALID_FILE_HEADER : error),
                {}};
    }
    if (auto refusal = CheckDecodedImage(CurrentDecodedImage(), gated)) {
        // Whatever DevIL made is not to be read: give the current image a harmless 1x1 instead.
        ILubyte blank[4] = {};
        ilTexImage(1, 1, 1, 4, IL_RGBA, IL_UNSIGNED_BYTE, blank);
        DrainImageErrors();
        return {0, std::move(refusal)};
    }
    return {};
}

}  // namespace kestrel
