#include "converter/Converter.h"

#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <string>

#include "converter/ExportCommand.h"
#include "converter/ModelReader.h"
#include "converter/SmdText.h"
#include "converter/SmdWriters.h"
#include "converter/engine/IReader.h"
#include "ogf/Level.h"

namespace rigbridge {

namespace {

constexpr std::string_view kUsage =
    "usage: rigbridge MODEL.ogf  (writes smd/reference.smd and smd/<motion>.smd in the current "
    "directory)\n";
constexpr std::string_view kExportUsage =
    "usage: rigbridge --gltf OUT.glb [--textures DIR] [--omf FILE.omf]... MODEL.ogf  |  "
    "rigbridge --obj OUT.obj [--textures DIR] MODEL.ogf\n";

// Names read from the model end up in error messages; a line break or other control character in
// one must not split the one line of the report.
std::string OneLine(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return out;
}

void Convert(const std::filesystem::path& modelPath, std::ostream& err) {
    const std::unique_ptr<engine::FileReader> file = engine::r_open(modelPath);
    // A level has no skeleton for SMD files; its geometry goes to glTF or OBJ.
    if (ogf::LooksLikeLevel(file->reader().data())) {
        throw ogf::FormatError(file->reader().name() +
                               ": a game level: export it with --gltf or --obj");
    }
    // Everything is read and checked first, so a malformed model leaves no files behind.
    std::vector<ogf::Warning> warnings;
    const ConverterModel model = ReadModel(file->reader(), &warnings);
    PrintWarnings(warnings, err);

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

void PrintWarnings(const std::vector<ogf::Warning>& warnings, std::ostream& err) {
    for (const ogf::Warning& w : warnings) err << "warning: " << OneLine(w.Text()) << '\n';
}

int Run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage << kExportUsage;
        return kExitOk;
    }
    std::string usageError;
    const std::optional<ExportRequest> request = ParseExport(args, usageError);
    if (!usageError.empty()) {
        err << "rigbridge: " << OneLine(usageError) << "; " << kExportUsage;
        return kExitUsage;
    }
    if (!request && (args.size() != 1 || args[0].empty())) {
        err << "rigbridge: " << (args.empty() ? "no model file given" : "expected one model file")
            << "; " << kUsage;
        return kExitUsage;
    }
    const std::string_view modelArg = request ? std::string_view(request->model.native()) : args[0];
    try {
        if (request) {
            Export(*request, err);
        } else {
            Convert(std::filesystem::path(args[0]), err);
        }
        return kExitOk;
    } catch (const std::bad_alloc&) {
        err << "rigbridge: " << OneLine(modelArg) << ": out of memory\n";
    } catch (const std::exception& e) {
        err << "rigbridge: " << OneLine(e.what()) << '\n';
    }
    return kExitFailed;
}

}  // namespace rigbridge
