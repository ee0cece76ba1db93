#pragma once

#include <cstdint>
#include <string>

#include "viewer/model/ModelLoadContext.h"
#include "viewer/model/PathParts.h"

namespace kestrel {

// Joins a folder and a file name: with the native separator between them unless the folder is
// empty or already ends in a separator ("\" or the native one).
std::string JoinPath(const std::string& folder, const std::string& name);

// Texture names in model files separate folders with "\"; this gives the native form.
std::string NativeSeparators(std::string path);

// The file a texture path names: the path itself when it exists, else, on a file system that tells
// letter case apart, the one existing file whose path matches it ignoring ASCII case below the
// deepest folder that exists as written (game folders mix letter case). Empty when none is found.
std::string FindTextureFile(const std::string& path);

// Loads one texture file and makes its GL texture. The file is read once and passed through the
// DDS gate (with the backend's largest side) before the image library sees it. Reports the file
// in status panel 1 (for a refused texture, the refusal message in its place) and in
// LoadedTextureFiles whether or not it loads, and enables N12 when the file exists. Sets
// `texture` only when the result is loaded(); a file that cannot be read gives
// IL_COULD_NOT_OPEN_FILE.
TextureLoadResult LoadTexture(const std::string& path, std::uint32_t& texture,
                              ModelLoadContext& context);

}  // namespace kestrel
