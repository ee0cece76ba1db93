// One whole converter run on one input: the bytes become model.ogf in a scratch folder, and
// rigbridge's command converts it there. Besides the sanitizers, the target holds the run to its
// promises: nothing on standard output; success leaves reference.smd and every motion file whole
// (ending in "end"); failure is exit code 1 with exactly one line on standard error and no file in
// "smd".

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "converter/Converter.h"
#include "fuzz/FuzzCheck.h"
#include "tests/support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

bool EndsWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    const std::streamoff size = in.tellg();
    if (!in || size < 4) return false;
    char tail[4];
    in.seekg(size - 4);
    in.read(tail, 4);
    return std::string_view(tail, 4) == "end\n";
}

std::size_t FilesIn(const fs::path& folder) {
    std::error_code ec;
    if (!fs::exists(folder, ec)) return 0;
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const kestrel::testing::ScratchFolder scratch("kestrel-fuzz-converter");
    // The converter works in its current directory; libFuzzer reads its corpus relative to ours.
    const fs::path home = fs::current_path();
    fs::current_path(scratch.path());
    {
        std::ofstream model("model.ogf", std::ios::binary | std::ios::trunc);
        model.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    const std::string_view args[] = {"model.ogf"};
    std::ostringstream out, err;
    const int code = rigbridge::Run(args, out, err);

    FUZZ_CHECK(out.str().empty());
    const std::string message = err.str();
    if (code == rigbridge::kExitOk) {
        // A success prints only the damage policy's warnings, one line each.
        std::istringstream lines(message);
        for (std::string line; std::getline(lines, line);) {
            FUZZ_CHECK(line.rfind("warning: ", 0) == 0);
        }
        FUZZ_CHECK(fs::is_regular_file("smd/reference.smd"));
        for (const fs::directory_entry& e : fs::directory_iterator("smd")) {
            FUZZ_CHECK(EndsWhole(e.path()));
        }
    } else {
        FUZZ_CHECK(code == rigbridge::kExitFailed);
        FUZZ_CHECK(!message.empty() && message.back() == '\n');
        FUZZ_CHECK(std::count(message.begin(), message.end(), '\n') == 1);
        FUZZ_CHECK(FilesIn("smd") == 0);
    }
    fs::remove_all("smd");
    fs::current_path(home);
    return 0;
}
