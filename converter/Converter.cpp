/*
 * Dispatches the converter's command line, checking in turn for --help and --version, the
 * motion-file command, and the export options through ParseExport. What is left is the bare
 * "MODEL.ogf" form, which Convert turns into SMD files under ./smd. OGF output is handed whole to
 * RunOgf. Every other export runs inside one try block that turns an exception into a single line
 * on `err` and exit 1. Warnings are held in a string stream and printed only when the output was
 * written.
 */
#include "converter/Converter.h"

#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <sstream>
#include <string>

#include "KestrelVersion.h"
#include "converter/BatchCommand.h"
#include "converter/CommandText.h"
#include "converter/ExportCommand.h"
#include "converter/OgfCommand.h"
#include "converter/OgfFromGltf.h"
#include "converter/model/BrokenValues.h"
#include "converter/model/InputFile.h"
#include "converter/model/ModelReader.h"
#include "converter/smd/SmdWriters.h"
#include "ogf/Level.h"
#include "ogf/OutputError.h"

namespace rigbridge {

namespace {

constexpr std::string_view kUsage =
    "usage: rigbridge MODEL.ogf  (writes smd/reference.smd and smd/<motion>.smd in the current "
    "directory)\n";
constexpr std::string_view kExportUsage =
    "usage: rigbridge --gltf OUT.glb [--textures DIR] [--omf FILE.omf]... MODEL.ogf  |  "
    "rigbridge --obj OUT.obj [--textures DIR] MODEL.ogf  |  rigbridge --ogf OUT.ogf [--texture "
    "OLD=NEW]... [--shader OLD=NEW]... [--motion-refs a,b,c] [--user-data FILE] MODEL.ogf  |  "
    "rigbridge --ogf OUT.ogf [--texture-folder NAME] [--shader NAME] IN.gltf|IN.glb  |  rigbridge "
    "--omf-out OUT.omf --skeleton MODEL.ogf IN.gltf|IN.glb\n";
// --help: the usage lines (a model to SMD, to glTF or OBJ, and whole folders), then every option
// in words.
constexpr std::string_view kOptions =
    "\n"
    "  MODEL.ogf            the model; alone, its SMD files are written into ./smd\n"
    "  --gltf OUT.glb       write the model, its skeleton and motions as binary glTF\n"
    "  --obj OUT.obj        write the model's meshes as OBJ (with OUT.mtl beside it)\n"
    "  --textures DIR       the textures folder the model's texture names are looked up in\n"
    "  --omf FILE.omf       motions of a separate file, added to the glTF (may repeat)\n"
    "  --ogf OUT.ogf        write the model as OGF: byte for byte but for repairs (each one a\n"
    "                       warning) and the edits below; glTF input is written as a model\n"
    "  --texture OLD=NEW    (--ogf) meshes textured OLD (any letter case) get NEW (may repeat)\n"
    "  --shader OLD=NEW     (--ogf) the same for shader names (may repeat)\n"
    "  --motion-refs a,b,c  (--ogf) the motion files the skeleton plays (replaces the old ones)\n"
    "  --user-data FILE     (--ogf) the text of FILE as the model's user data\n"
    "  --texture-folder NAME  (--ogf, glTF input) the folder texture names go below (act\\)\n"
    "  --shader NAME        (--ogf, glTF input) every mesh's shader (default models\\model)\n"
    "  --omf-out OUT.omf    write the glTF's animations as a motion file for --skeleton MODEL.ogf\n"
    "                       (bones matched by name)\n"
    "  --gltf-dir OUT       write every model of the PATHs (files, or folders searched for\n"
    "  --obj-dir OUT        *.ogf) below OUT at its path relative to its PATH: as glTF, OBJ,\n"
    "  --smd-dir OUT        or SMD files in a folder a model; up-to-date outputs are skipped\n"
    "  --ogf-dir OUT        (with the --ogf edits) every model as OGF, edited and repaired\n"
    "  --meshes DIR         (folder runs) the meshes folder the models' motion files lie in\n"
    "  -j N                 (folder runs) models converted side by side (default: one a core)\n"
    "  -h, --help           print this text and exit\n"
    "  --version            print the version and exit\n"
    "  --                   every argument after it is a file name, even one starting with -\n"
    "\n"
    "Exit status: 0 done, 1 the model could not be read or an output not written, 2 a usage "
    "error.\n";

// Throws on every failure. The model is read and checked in full before the folder is created, so
// a refused model leaves nothing on disk.
void Convert(const std::filesystem::path& modelPath, std::ostream& err) {
    const InputFile file = InputFile::Read(modelPath);
    // A level has no skeleton for SMD files; its geometry goes to glTF or OBJ.
    if (ogf::LooksLikeLevel(file.Bytes())) {
        throw ogf::FormatError(file.Name() + ": a game level: export it with --gltf or --obj");
    }
    // Everything is read and checked first, so a malformed model leaves no files behind.
    std::vector<ogf::Warning> warnings;
    const ConverterModel model = ReadModel(file.Bytes(), file.Name(), &warnings);
    // Throws before the folder exists, so broken values also leave no files.
    RefuseBrokenValues(model, WrittenParts::kGeometryAndFirstLinks, file.Name());
    PrintWarnings(warnings, err);

    // A relative path, resolved against the current directory.
    const std::filesystem::path folder = "smd";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Covers both a failed create and a file named "smd" standing where the folder should be.
    if (ec || !std::filesystem::is_directory(folder)) {
        throw ogf::OutputError(folder.string() + ": cannot create the folder: " +
                               (ec ? ec.message() : "a file of that name is in the way"));
    }
    WriteSmdFiles(model, folder);
}

}  // namespace

int Run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    // Checked before anything else, so "--help" before any "--" wins over errors in the other
    // arguments.
    switch (AskedForInformation(args)) {
        case Information::kHelp:
            out << kUsage << kExportUsage << BatchUsage() << kOptions;
            return kExitOk;
        case Information::kVersion:
            out << "rigbridge " << kestrel::kVersion << '\n';
            return kExitOk;
        case Information::kNone:
            break;
    }
    if (IsMotionFileCommand(args)) return RunMotionFileCommand(args, err);
    std::string usageError;
    const std::optional<ExportRequest> request = ParseExport(args, usageError);
    // Tested on usageError rather than on `request`: ParseExport returns nothing both when no
    // export option is present (no error) and when the options are malformed.
    if (!usageError.empty()) {
        err << "rigbridge: " << OneLine(usageError) << "; " << kExportUsage;
        return kExitUsage;
    }
    // "--" before the model lets a file name start with a dash.
    const std::span<const std::string_view> plain =
        !request && !args.empty() && args[0] == "--" ? args.subspan(1) : args;
    if (!request && (plain.size() != 1 || plain[0].empty())) {
        err << "rigbridge: " << (plain.empty() ? "no model file given" : "expected one model file")
            << "; " << kUsage;
        return kExitUsage;
    }
    // Equal sizes mean no "--" was dropped, so a lone "-v" is an unknown option here, while after
    // "--" it would be a file name.
    if (!request && plain.size() == args.size() && IsOption(args[0])) {
        err << "rigbridge: unknown option " << OneLine(args[0]) << "; " << kUsage;
        return kExitUsage;
    }
    // OGF output runs entirely in RunOgf, which returns its own exit code outside this try block.
    if (request && request->format == ExportFormat::kOgf) return RunOgf(*request, err);
    // Kept so the out-of-memory line can still name the model.
    const std::string_view modelArg =
        request ? std::string_view(request->model.native()) : plain[0];
    try {
        // Warnings are held back until the output is whole: a refusal stays one line.
        std::ostringstream warnings;
        if (request) {
            Export(*request, warnings);
        } else {
            Convert(std::filesystem::path(modelArg), warnings);
        }
        err << warnings.str();
        return kExitOk;
    } catch (const std::bad_alloc&) {
        err << "rigbridge: " << OneLine(modelArg) << ": out of memory\n";
    } catch (const std::exception& e) {
        err << "rigbridge: " << OneLine(e.what()) << '\n';
    }
    // Both catch branches fall through to exit 1, and the buffered warnings are dropped.
    return kExitFailed;
}

}  // namespace rigbridge
