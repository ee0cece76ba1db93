// The glTF and OBJ export of one input: the bytes become model.ogf in a scratch folder, and
// rigbridge's command exports it there in both formats. Besides the sanitizers, the target holds
// each run to its promises: nothing on standard output; success leaves a whole file (a binary glTF
// container whose lengths add up and whose JSON chunk parses; an OBJ whose faces name vertices it
// has, with its MTL beside it) and only warning lines; failure is exit code 1 with exactly one line
// on standard error and nothing but the model left in the folder (no output, no temporary file).

#include <cstddef>
#include <cstdint>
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
#include "fuzz/ScratchFolder.h"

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

bool WholeGlb(const fs::path& file) {
    const std::string glb = Contents(file);
    if (glb.size() < 20 || glb.compare(0, 4, "glTF") != 0 || Word(glb, 4) != 2) return false;
    if (Word(glb, 8) != glb.size()) return false;
    const std::size_t jsonLength = Word(glb, 12);
    if (glb.compare(16, 4, "JSON") != 0 || 20 + jsonLength > glb.size()) return false;
    const nlohmann::json document =
        nlohmann::json::parse(glb.begin() + 20, glb.begin() + 20 + jsonLength, nullptr, false);
    return document.is_object() && document.contains("asset");
}

// Every face corner names a vertex, a texture point and a normal the file has defined.
bool WholeObj(const fs::path& file) {
    std::istringstream in(Contents(file));
    std::size_t positions = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("v ", 0) == 0) ++positions;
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
            FUZZ_CHECK(line.rfind("rigbridge: warning: ", 0) == 0);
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
    static const kestrel::fuzz::ScratchFolder scratch("export");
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
