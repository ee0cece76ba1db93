#pragma once

// Where a texture named in a model file lies on disk: one lookup for the viewer and the converter.

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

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

// The path of texture `name` as a model file gives it ("\" between folders, no extension) below
// the textures folder: the DDS file that FindTextureFile then looks for.
std::string ModelTexturePath(const std::string& texturesFolder, const std::string& name);

}  // namespace kestrel
