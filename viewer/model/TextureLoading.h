#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "viewer/dds/DdsFile.h"
#include "viewer/model/PathParts.h"
#include "viewer/model/TextureBackend.h"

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

// FindTextureFile for the many textures of one model: it remembers which folders exist and what
// each folder it had to search holds, so that meshes whose textures share a folder (or are all
// missing from it) read it once instead of once a mesh. Meant to live for one opening: files
// added meanwhile are not seen.
class TextureFolders {
  public:
    std::string Find(const std::string& path);

  private:
    bool IsFolder(const std::filesystem::path& folder);
    std::string FindEntry(const std::filesystem::path& folder, const std::string& name);

    std::unordered_map<std::string, bool> isFolder_;
    std::unordered_map<std::string, std::vector<std::string>> entries_;  // in byte order
};

// What the loader found for one texture path: the file it names, read once and passed through the
// DDS gate, so that the image library later sees exactly the bytes the gate checked.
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

// A texture's entry in status panel 1 once its upload ended with `result`: the file's name, or
// for a refused texture the refusal message in its place, followed by a space.
std::string TextureStatusText(const std::string& file, const TextureLoadResult& result);

// Decodes a texture that the gate accepted and makes its GL texture through the backend. Sets
// `texture` only when the result is loaded(); a file that cannot be read gives
// IL_COULD_NOT_OPEN_FILE, a refused one its refusal, and neither reaches the backend.
TextureLoadResult UploadTexture(const TextureFinding& found, TextureBackend& backend,
                                std::uint32_t& texture);

}  // namespace kestrel
