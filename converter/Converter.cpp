#include "converter/Converter.h"

#include <exception>
#include <filesystem>
#include <new>

#include "converter/ModelReader.h"
#include "converter/SmdText.h"
#include "converter/SmdWriters.h"
#include "converter/engine/IReader.h"

namespace rigbridge {

namespace {

constexpr std::string_view kUsage =
    "usage: rigbridge MODEL.ogf  (writes smd/reference.smd and smd/<motion>.smd in the current "
    "directory)\n";

void Convert(const std::filesystem::path& modelPath) {
    const std::unique_ptr<engine::FileReader> file = engine::r_open(modelPath);
    // Everything is read and checked first, so a malformed model leaves no files behind.
    const ConverterModel model = ReadModel(file->reader());

    const std::filesystem::path folder = "smd";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder)) {
        throw OutputError(folder.string() + ": cannot create the folder: " +
                          (ec ? ec.message() : "a file of that name is in the way"));
    }
    WriteSmdFiles(model, folder);
}

}  // namespace

int Run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage;
        return kExitOk;
    }
    if (args.size() != 1 || args[0].empty()) {
        err << "rigbridge: " << (args.empty() ? "no model file given" : "expected one model file")
            << "; " << kUsage;
        return kExitUsage;
    }
    try {
        Convert(std::filesystem::path(args[0]));
        return kExitOk;
    } catch (const std::bad_alloc&) {
        err << "rigbridge: " << args[0] << ": out of memory\n";
    } catch (const std::exception& e) {
        err << "rigbridge: " << e.what() << '\n';
    }
    return kExitFailed;
}

}  // namespace rigbridge
