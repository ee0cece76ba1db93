/*
 * Loads a glTF or binary glTF document through the glTF library while sending all of the library's
 * file access through callbacks that read only regular files inside the document's folder. The
 * loader is handed a marker string as its base folder. Every path the library then asks about must
 * carry that marker, pass the text checks in InsideFolder, and, once links are followed, still lie
 * under the real folder. A refused path leaves its reason in the shared FileAccess so that the
 * final error can say why a buffer was missing. Every write fails, and images are accepted without
 * being decoded.
 */
#include "converter/import/GltfLoad.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <system_error>
#include <vector>

#include "converter/import/GltfError.h"
#include "ogf/FileBytes.h"

namespace rigbridge::gltfin {

namespace {

// The library joins every relative URI to the base folder it is given and then to ".". It is given
// this mark instead of a folder, so a path without the mark (the "." search) is never a file, and
// a path with it is checked and resolved against the real folder by the callbacks below.
constexpr std::string_view kFolderMark =
    "\x1f"
    "document-folder/";

// Shared by every callback through the library's user pointer; it lives on the stack of
// LoadGltfBytes for one load.
struct FileAccess {
    // Empty for a document read from memory, in which case every relative file is refused.
    std::filesystem::path folder;
    // Each later refusal overwrites this, so it names the last path refused.
    std::string refusal;  // why the last URI was refused, for the message
};

// The file a library path stands for, or nothing (with the reason kept) when it stands for none
// we read.
std::optional<std::filesystem::path> Resolve(const std::string& path, FileAccess& access) {
    // Paths without the mark come from the library's fallback search. They are refused without a
    // reason, so they never overwrite a useful one.
    if (path.compare(0, kFolderMark.size(), kFolderMark) != 0) return std::nullopt;
    const std::string relative = path.substr(kFolderMark.size());
    std::string why;
    if (access.folder.empty()) {
        why = "a file beside a document read from memory";
    } else if (InsideFolder(relative, why)) {
        std::error_code ec;
        const std::filesystem::path file = access.folder / std::filesystem::path(relative);
        // canonical follows links, so the prefix test below sees where a link really leads.
        const std::filesystem::path real = std::filesystem::canonical(file, ec);
        const std::filesystem::path home = std::filesystem::canonical(access.folder, ec);
        if (ec || !std::filesystem::is_regular_file(real, ec)) {
            why = "no such file in the document's folder";
        } else {
            // The file is inside when every part of the real folder leads its path. With folder
            // /d/m, the path /d/m/bin/a.bin passes, while /d/x/a.bin stops at x and is refused.
            const auto [h, r] = std::mismatch(home.begin(), home.end(), real.begin(), real.end());
            if (h == home.end()) return real;
            why = "a link that leads out of the document's folder";
        }
    }
    // Quoted with its reason; LoadGltfBytes puts this after "buffer" in its message.
    access.refusal = "\"" + relative + "\": " + why;
    return std::nullopt;
}

// Answering by the same rules as ReadWhole means a refused file looks absent to the library.
bool Exists(const std::string& path, void* user) {
    return Resolve(path, *static_cast<FileAccess*>(user)).has_value();
}

// No expansion of any kind: the path is used as written.
std::string Unexpanded(const std::string& path, void*) {
    return path;
}

bool ReadWhole(std::vector<unsigned char>* out, std::string* err, const std::string& path,
               void* user) {
    const std::optional<std::filesystem::path> file =
        Resolve(path, *static_cast<FileAccess*>(user));
    // A refusal already holds its reason, so err is left for real read failures.
    if (!file) return false;
    ogf::FileReadError error = ogf::FileReadError::kNone;
    int systemError = 0;
    const ogf::FileBytes bytes = ogf::FileBytes::Read(*file, error, systemError);
    if (error != ogf::FileReadError::kNone) {
        // Appended, so any earlier lines in err stay.
        if (err) *err += "cannot read " + file->filename().string() + "\n";
        return false;
    }
    // Copied because the library wants its own vector, and the FileBytes buffer ends with this
    // function.
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.Bytes().data());
    out->assign(data, data + bytes.size());
    return true;
}

// Every write request fails with a line in err.
bool NoWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "writing is not allowed\n";
    return false;
}

// Images are named, never decoded.
bool KeepImageUndecoded(tinygltf::Image*, const int, std::string*, std::string*, int, int,
                        const unsigned char*, int, void*) {
    // Returning true reports success, so loading goes on without any pixel data.
    return true;
}

// The library's first error line, or `fallback`.
std::string FirstLine(const std::string& text, const std::string& fallback) {
    // Trailing carriage returns and spaces are trimmed, so "bad JSON \r\nmore" gives "bad JSON".
    const std::size_t end = text.find('\n');
    std::string line = text.substr(0, end);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line.empty() ? fallback : line;
}

}  // namespace

// Judges the text alone, before any disk access. Resolve later checks where links lead.
bool InsideFolder(const std::string& relative, std::string& why) {
    if (relative.empty()) {
        why = "an empty file name";
        return false;
    }
    if (relative.front() == '/') {
        why = "an absolute path";
        return false;
    }
    // A colon is a URI scheme (or a drive letter), a backslash a folder separator elsewhere.
    if (relative.find(':') != std::string::npos) {
        why = "a URI scheme other than data: (or a drive)";
        return false;
    }
    if (relative.find('\\') != std::string::npos || relative.find('\0') != std::string::npos) {
        why = "a backslash or NUL in the path";
        return false;
    }
    // depth counts folders below the document's folder as parts are read left to right. "a/../b"
    // goes 1, 0, 1 and passes, while "a/../../b" reaches -1 at the second ".." and is refused.
    int depth = 0;
    std::size_t start = 0;
    // The <= lets the part after the last slash be read, including an empty part after a trailing
    // slash; start then passes the end and ends the loop.
    while (start <= relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        const std::string_view part(relative.data() + start, end - start);
        if (part == "..") {
            if (--depth < 0) {
                why = "a path that leads out of the document's folder";
                return false;
            }
        } else if (!part.empty() && part != ".") {
            // Only a named part goes one folder deeper; empty parts from doubled slashes and "."
            // change nothing.
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

tinygltf::Model LoadGltfBytes(std::span<const std::byte> bytes, const std::string& name,
                              const std::filesystem::path& folder) {
    FileAccess access{folder, {}};
    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks({&Exists, &Unexpanded, &ReadWhole, &NoWrite, &access});
    loader.SetImageLoader(&KeepImageUndecoded, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // The binary container starts with the four bytes glTF; anything else is parsed as JSON text.
    const bool binary = bytes.size() >= 4 && std::memcmp(data, "glTF", 4) == 0;
    // The library takes the size as an unsigned int, so larger input is refused before the cast.
    if (bytes.size() > 0xffffffffu) throw GltfError(name + ": larger than 4 GiB");
    const auto size = static_cast<unsigned int>(bytes.size());
    // Given without its final slash: the library's join adds one back, so the paths the callbacks
    // see start with the whole mark.
    const std::string base(kFolderMark.substr(0, kFolderMark.size() - 1));
    bool ok = false;
    try {
        ok = binary ? loader.LoadBinaryFromMemory(&model, &err, &warn, data, size, base)
                    : loader.LoadASCIIFromString(&model, &err, &warn,
                                                 reinterpret_cast<const char*>(data), size, base);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        throw GltfError(name + ": " + FirstLine(e.what(), "not a glTF document"));
    }
    if (!ok) {
        // When a refusal was kept, it explains a failed load better than the library's own text.
        if (!access.refusal.empty()) throw GltfError(name + ": buffer " + access.refusal);
        throw GltfError(name + ": " + FirstLine(err, "not a glTF document"));
    }
    return model;
}

tinygltf::Model LoadGltfFile(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    ogf::FileReadError error = ogf::FileReadError::kNone;
    int systemError = 0;
    const ogf::FileBytes bytes = ogf::FileBytes::Read(path, error, systemError);
    // Handled like any other allocation failure rather than as an unreadable file.
    if (error == ogf::FileReadError::kNoMemory) throw std::bad_alloc();
    if (error != ogf::FileReadError::kNone) {
        throw GltfError(path.string() + ": cannot read the file: " +
                        (error == ogf::FileReadError::kIsFolder
                             ? std::string("a folder")
                             : std::generic_category().message(systemError)));
    }
    std::filesystem::path folder = path.parent_path();
    // A bare file name has an empty parent. LoadGltfBytes would take that as a memory document and
    // refuse every buffer, so "." keeps the files beside it reachable.
    if (folder.empty()) folder = ".";
    return LoadGltfBytes(bytes.Bytes(), name, folder);
}

}  // namespace rigbridge::gltfin
