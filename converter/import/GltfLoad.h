#pragma once

// A glTF document (.gltf JSON with external or embedded buffers, or .glb) read into the glTF
// library's model, with the library's file access replaced by ours: a buffer URI names a file
// inside the document's own folder and nothing else. An absolute path, a `..` that leads out of
// the folder, a folder link that leads out of it and any URI scheme are refused; data URIs are
// base64 (the library decodes no other kind); no path is expanded. Images are never read: only
// their names are used.

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>

#include "converter/export/TinyGltf.h"

namespace rigbridge::gltfin {

// Reads the file at `path`. Throws GltfError naming the file and the fault.
tinygltf::Model LoadGltfFile(const std::filesystem::path& path);

// A document in memory (JSON or binary, told apart by the binary container's magic), named
// `name` in messages; relative buffer URIs are looked up in `folder`, none at all when `folder`
// is empty. Throws GltfError.
tinygltf::Model LoadGltfBytes(std::span<const std::byte> bytes, const std::string& name,
                              const std::filesystem::path& folder);

// Whether `relative` (a buffer URI after percent decoding) stays inside its document's folder;
// when it does not, `why` says how it leaves.
bool InsideFolder(const std::string& relative, std::string& why);

}  // namespace rigbridge::gltfin
