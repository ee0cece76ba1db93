// The glTF and OBJ export of one input: the bytes become model.ogf in a scratch folder, and
// rigbridge's command exports it there in both formats. Besides the sanitizers, the target holds
// each run to its promises: nothing on standard output; success leaves a whole, valid file (a
// binary glTF container whose lengths add up, whose JSON chunk parses and holds no null and no
// number that is not finite, whose float accessors hold finite numbers only, and whose skins'
// joints all reach one common root; an OBJ whose faces name vertices it has and whose numbers are
// all finite, with its MTL beside it) and only warning lines; failure is exit code 1 with exactly
// one line on standard error and nothing but the model left in the folder (no output, no
// temporary file).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "converter/Converter.h"
#include "fuzz/FuzzCheck.h"
#include "tests/support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::uint32_t Word(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, sizeof v);  // the test machines are little-endian
    return v;
}

// A number that is not finite is written as null by JSON writers; glTF has no null value.
bool AllFinite(const nlohmann::json& value) {
    if (value.is_null()) return false;
    if (value.is_number_float()) return std::isfinite(value.get<double>());
    if (value.is_structured()) {
        for (const nlohmann::json& item : value) {
            if (!AllFinite(item)) return false;
        }
    }
    return true;
}

std::size_t Index(const nlohmann::json& object, const char* key, std::size_t otherwise = 0) {
    const auto it = object.find(key);
    return it != object.end() && it->is_number_unsigned() ? it->get<std::size_t>() : otherwise;
}

// Every float of every float accessor, read from the binary chunk.
bool FiniteAccessors(const nlohmann::json& document, const std::string& binary) {
    if (!document.contains("accessors")) return true;
    const nlohmann::json& views = document.at("bufferViews");
    for (const nlohmann::json& a : document.at("accessors")) {
        if (Index(a, "componentType") != 5126) continue;  // FLOAT
        const std::string type = a.at("type").get<std::string>();
        const std::size_t components = type == "SCALAR" ? 1
                                       : type == "VEC2" ? 2
                                       : type == "VEC3" ? 3
                                       : type == "VEC4" ? 4
                                       : type == "MAT4" ? 16
                                                        : 0;
        if (components == 0) return false;
        const nlohmann::json& view = views.at(Index(a, "bufferView"));
        const std::size_t stride = Index(view, "byteStride", 4 * components);
        const std::size_t start = Index(view, "byteOffset") + Index(a, "byteOffset");
        const std::size_t count = Index(a, "count");
        if (count > 0 && start + stride * (count - 1) + 4 * components > binary.size()) {
            return false;
        }
        for (std::size_t i = 0; i < count; ++i) {
            for (std::size_t c = 0; c < components; ++c) {
                float v = 0;
                std::memcpy(&v, binary.data() + start + stride * i + 4 * c, sizeof v);
                if (!std::isfinite(v)) return false;
            }
        }
    }
    return true;
}

// Each node has at most one parent, and every joint of a skin reaches the same top node.
bool RootedSkins(const nlohmann::json& document) {
    if (!document.contains("skins")) return true;
    const std::size_t nodes = document.at("nodes").size();
    std::vector<std::size_t> parent(nodes, nodes);
    for (std::size_t n = 0; n < nodes; ++n) {
        const nlohmann::json& node = document.at("nodes").at(n);
        if (!node.contains("children")) continue;
        for (const nlohmann::json& child : node.at("children")) {
            const std::size_t c = child.get<std::size_t>();
            if (c >= nodes || parent[c] != nodes) return false;
            parent[c] = n;
        }
    }
    for (const nlohmann::json& skin : document.at("skins")) {
        std::size_t root = nodes;
        for (const nlohmann::json& joint : skin.at("joints")) {
            std::size_t top = joint.get<std::size_t>();
            if (top >= nodes) return false;
            for (std::size_t steps = 0; parent[top] != nodes; ++steps) {
                if (steps > nodes) return false;  // the parents go round in a circle
                top = parent[top];
            }
            if (root != nodes && top != root) return false;
            root = top;
        }
    }
    return true;
}

bool WholeGlb(const fs::path& file) {
    const std::string glb = Contents(file);
    if (glb.size() < 20 || glb.compare(0, 4, "glTF") != 0 || Word(glb, 4) != 2) return false;
    if (Word(glb, 8) != glb.size()) return false;
    const std::size_t jsonLength = Word(glb, 12);
    if (glb.compare(16, 4, "JSON") != 0 || 20 + jsonLength > glb.size()) return false;
    const nlohmann::json document =
        nlohmann::json::parse(glb.begin() + 20, glb.begin() + 20 + jsonLength, nullptr, false);
    if (!document.is_object() || !document.contains("asset")) return false;
    std::string binary;
    const std::size_t binaryAt = 20 + jsonLength;
    if (binaryAt + 8 <= glb.size()) {
        const std::size_t binaryLength = Word(glb, binaryAt);
        if (glb.compare(binaryAt + 4, 4, std::string("BIN\0", 4)) != 0 ||
            binaryAt + 8 + binaryLength > glb.size()) {
            return false;
        }
        binary = glb.substr(binaryAt + 8, binaryLength);
    }
    return AllFinite(document) && FiniteAccessors(document, binary) && RootedSkins(document);
}

// Every face corner names a vertex, a texture point and a normal the file has defined.
bool WholeObj(const fs::path& file) {
    std::istringstream in(Contents(file));
    std::size_t positions = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("v ", 0) == 0) ++positions;
        if (line.rfind("v ", 0) == 0 || line.rfind("vn ", 0) == 0 || line.rfind("vt ", 0) == 0) {
            std::istringstream numbers(line.substr(line.find(' ') + 1));
            for (std::string word; numbers >> word;) {
                if (!std::isfinite(std::strtod(word.c_str(), nullptr))) return false;
            }
        }
        if (line.rfind("f ", 0) != 0) continue;
        std::istringstream corners(line.substr(2));
        std::string corner;
        int count = 0;
        while (corners >> corner) {
            ++count;
            const std::size_t index = std::stoul(corner);
            if (index < 1 || index > positions) return false;
        }
        if (count != 3) return false;
    }
    return true;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::size_t FilesIn(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

void ExportOnce(std::string_view option, const fs::path& output) {
    const std::string_view args[] = {option, output.native(), "model.ogf"};
    std::ostringstream out, err;
    const int code = rigbridge::Run(args, out, err);
    FUZZ_CHECK(out.str().empty());
    const std::string message = err.str();
    if (code == rigbridge::kExitOk) {
        FUZZ_CHECK(fs::is_regular_file(output));
        FUZZ_CHECK(option == "--gltf" ? WholeGlb(output) : WholeObj(output));
        if (option == "--obj")
            FUZZ_CHECK(fs::is_regular_file(fs::path(output).replace_extension(".mtl")));
        for (const std::string& line : Lines(message)) {
            FUZZ_CHECK(line.rfind("warning: ", 0) == 0 ||
                       line.rfind("rigbridge: warning: ", 0) == 0);
        }
    } else {
        FUZZ_CHECK(code == rigbridge::kExitFailed);
        FUZZ_CHECK(!message.empty() && message.back() == '\n');
        FUZZ_CHECK(Lines(message).size() == 1);
        FUZZ_CHECK(FilesIn(".") == 1);  // the model alone
    }
    for (const fs::directory_entry& e : fs::directory_iterator(".")) {
        if (e.path().filename() != "model.ogf") fs::remove_all(e.path());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const kestrel::testing::ScratchFolder scratch("kestrel-fuzz-export");
    // The export works in the current directory; libFuzzer reads its corpus relative to ours.
    const fs::path home = fs::current_path();
    fs::current_path(scratch.path());
    {
        std::ofstream model("model.ogf", std::ios::binary | std::ios::trunc);
        model.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ExportOnce("--gltf", "model.glb");
    ExportOnce("--obj", "model.obj");
    fs::current_path(home);
    return 0;
}
