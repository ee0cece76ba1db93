#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "textures/DdsFile.h"
#include "textures/TextureFiles.h"
#include "textures/TextureLoadResult.h"
#include "viewer/model/ModelTexture.h"
#include "viewer/model/PathParts.h"

namespace kestrel {

// What the loader found for one texture path: the file it names, read once and passed through the
// DDS gate, so that the decoder later sees exactly the bytes the gate checked.
struct TextureFinding {
    std::string File;     // the file found, else the path as given in native form
    bool Exists = false;  // a file was found (whether or not the gate accepts it)
    GatedDds Dds;
};

// Looks the texture path up (FindTextureFile) and gates the file with `maxSide` as the largest
// side. Reads files only.
TextureFinding FindTexture(const std::string& path, std::uint32_t maxSide);
// The same, looking up through `folders`.
TextureFinding FindTexture(const std::string& path, std::uint32_t maxSide, TextureFolders& folders);

// Words a refusal for the user (in the interface's language, which this layer does not know):
// the texture's name and the refusal in, the message out.
using RefusalWords = std::function<std::string(const std::string& name, const DdsRefusal&)>;

// A texture's entry in status panel 1 once its loading ended with `result`: the file's name, or
// for a refused texture the refusal message `words` gives in its place, followed by a space.
std::string TextureStatusText(const std::string& file, const TextureLoadResult& result,
                              const RefusalWords& words);

// Decodes the top level of a texture that the gate accepted into `texture` (a new one; left as it
// is otherwise). A file that cannot be read gives the error code 0x050A (could not open), a
// refused one its refusal, and neither reaches the decoder. No GL: the viewport makes the GL
// texture when it draws.
TextureLoadResult DecodeTexture(const TextureFinding& found, ModelTexturePtr& texture);

}  // namespace kestrel
