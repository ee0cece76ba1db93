/*
 * Parses the single-model export options into an ExportRequest and runs one export. ParseExport
 * stays silent unless some export option appears anywhere. When one does, it walks the arguments
 * once, takes each option's value from the next argument and checks which options go together at
 * the end. Export reads the input and sends a level to ExportLevel. Otherwise it reads and checks
 * the model, builds the scene and, for glTF, reads and matches every .omf before WriteGltf writes
 * a byte.
 */
#include "converter/ExportCommand.h"

#include <algorithm>
#include <filesystem>

#include "converter/CommandText.h"
#include "converter/export/ExportScene.h"
#include "converter/export/GltfExport.h"
#include "converter/export/LevelExport.h"
#include "converter/export/ObjExport.h"
#include "converter/model/BrokenValues.h"
#include "converter/model/InputFile.h"
#include "converter/model/ModelReader.h"
#include "ogf/FormatError.h"
#include "ogf/Level.h"
#include "ogf/Motion.h"
#include "ogf/OutputError.h"

namespace rigbridge {

bool IsOption(std::string_view arg) {
    // A lone "-" and the empty string are not options, so "-" can be a file name or a value.
    return arg.size() > 1 && arg.front() == '-';
}

Information AskedForInformation(std::span<const std::string_view> args) {
    for (const std::string_view a : args) {
        // Stops at "--", so a file named "--help" after it is taken as a name.
        if (a == "--") break;  // file names follow
        if (a == "--help" || a == "-h") return Information::kHelp;
        if (a == "--version") return Information::kVersion;
    }
    return Information::kNone;
}

std::optional<ExportRequest> ParseExport(std::span<const std::string_view> args,
                                         std::string& usageError) {
    // Any mention of these options, even after "--", makes this an export command.
    const bool exporting = std::any_of(args.begin(), args.end(), [](std::string_view a) {
        return a == "--gltf" || a == "--obj" || a == "--ogf" || a == "--textures" || a == "--omf" ||
               a == "--texture-folder" || IsOgfEditOption(a);
    });
    if (!exporting) return std::nullopt;

    ExportRequest request;
    bool haveFormat = false, haveModel = false, namesOnly = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        // Only the first "--" switches to names; a later one is taken as the model.
        if (!namesOnly && a == "--") {
            namesOnly = true;
            continue;
        }
        const bool takesValue =
            !namesOnly && (a == "--gltf" || a == "--obj" || a == "--ogf" || a == "--textures" ||
                           a == "--omf" || a == "--texture-folder" || IsOgfEditOption(a));
        if (takesValue) {
            // An option in the value's place is a forgotten value, never a file to write.
            if (i + 1 >= args.size() || args[i + 1].empty() || IsOption(args[i + 1])) {
                usageError = std::string(a) + " needs a value";
                if (i + 1 < args.size() && IsOption(args[i + 1])) {
                    usageError += ", not the option " + std::string(args[i + 1]);
                }
                return std::nullopt;
            }
            const std::filesystem::path value(args[++i]);
            // args[i] is now the value. "--shader NAME" without '=' is the shader for glTF input,
            // while "--shader a=b" goes to the edits as OLD=NEW.
            if (a == "--texture-folder" ||
                (a == "--shader" && args[i].find('=') == std::string_view::npos)) {
                std::optional<std::string>& name =
                    a == "--shader" ? request.gltfShader : request.gltfTextureFolder;
                if (name) {
                    usageError = std::string(a) + " given twice";
                    return std::nullopt;
                }
                name = std::string(args[i]);
            } else if (IsOgfEditOption(a)) {
                if (!AddOgfEdit(a, args[i], request.ogfEdits, usageError)) return std::nullopt;
            } else if (a == "--gltf" || a == "--obj" || a == "--ogf") {
                if (haveFormat) {
                    usageError = "one output file only (--gltf, --obj or --ogf, once)";
                    return std::nullopt;
                }
                haveFormat = true;
                request.format = a == "--gltf"  ? ExportFormat::kGltf
                                 : a == "--obj" ? ExportFormat::kObj
                                                : ExportFormat::kOgf;
                request.output = value;
            } else if (a == "--textures") {
                if (request.textures) {
                    usageError = "--textures given twice";
                    return std::nullopt;
                }
                request.textures = value;
            } else {
                // The only option left here is --omf; each repeat adds a file, kept in
                // command-line order.
                request.motionFiles.push_back(value);
            }
        } else if (!namesOnly && IsOption(a)) {
            usageError = "unknown option " + std::string(a);
            return std::nullopt;
        } else {
            // A second name or an empty one fails, so exactly one model is accepted.
            if (haveModel || a.empty()) {
                usageError = "expected one model file";
                return std::nullopt;
            }
            haveModel = true;
            request.model = std::filesystem::path(a);
        }
    }
    const bool ogfOut = request.format == ExportFormat::kOgf;
    if (!haveFormat) {
        // Without an output option the message depends on whether edits were given.
        usageError = request.ogfEdits.Empty()
                         ? "--textures and --omf go with --gltf or --obj"
                         : "the edits (--texture, --shader, --motion-refs, --user-data) go with "
                           "--ogf";
    } else if (!haveModel) {
        usageError = "no model file given";
    } else if (request.format == ExportFormat::kObj && !request.motionFiles.empty()) {
        usageError = "--omf goes with --gltf (OBJ holds no motions)";
    } else if (ogfOut && (request.textures || !request.motionFiles.empty())) {
        usageError = "--textures and --omf go with --gltf or --obj";
    } else if (!ogfOut && (request.gltfTextureFolder || request.gltfShader)) {
        usageError = "--texture-folder and --shader NAME go with --ogf and glTF input";
    } else if (!ogfOut && !request.ogfEdits.Empty()) {
        usageError = "the edits (--texture, --shader, --motion-refs, --user-data) go with --ogf";
    }
    if (!usageError.empty()) return std::nullopt;
    return request;
}

namespace {

// A level with the level.geom beside it; the damage that drawing does not need is one warning
// line each.
void ExportLevel(const ExportRequest& request, std::ostream& warnings) {
    // Refused before the level's files are read.
    if (!request.motionFiles.empty()) {
        throw ogf::FormatError(request.model.string() + ": a level has no skeleton for --omf");
    }
    // The level is read again by path, together with the geometry file beside it.
    const ogf::LevelFiles files = ogf::ReadLevelFiles(request.model);
    const ogf::Level level = ogf::ReadLevel(files.level.Bytes(), files.geometry.Bytes(),
                                            files.levelName, files.geometryName);
    PrintWarnings(level.warnings, warnings);
    const LevelExportRequest out{request.output, request.textures};
    // OBJ goes to WriteLevelObj; every other format is written as glTF.
    if (request.format == ExportFormat::kObj) {
        WriteLevelObj(level, out, warnings);
    } else {
        WriteLevelGltf(level, out, warnings);
    }
}

}  // namespace

void Export(const ExportRequest& request, std::ostream& warnings) {
    const InputFile file = InputFile::Read(request.model);
    // Level detection uses the bytes already read; the level path opens its files anew.
    if (ogf::LooksLikeLevel(file.Bytes())) {
        ExportLevel(request, warnings);
        return;
    }
    // Everything is read and checked before a byte is written.
    const ogf::Use use = request.format == ExportFormat::kObj ? ogf::Use::kObj : ogf::Use::kGltf;
    std::vector<ogf::Warning> found;
    const ConverterModel model = ReadModel(file.Bytes(), file.Name(), use, found);
    // Without bind poses the bones cannot be placed: the meshes are written without a skin.
    if (model.SkeletonLeftOut && use == ogf::Use::kGltf) {
        warnings << "warning: " << file.Name()
                 << ": the meshes are written without a skin (the bones have no bind pose)\n";
    }
    const bool obj = request.format == ExportFormat::kObj;
    // OBJ carries no skeleton, nor does a glTF file of a model without bones and motions or whose
    // skeleton is left out: only their geometry has to be whole.
    const bool skin = !obj && model.ExportsSkeleton();
    // Throws before any output is written; a model that writes no skin is checked for its geometry
    // only.
    RefuseBrokenValues(model, skin ? WrittenParts::kGeometryAndSkeleton : WrittenParts::kGeometry,
                       file.Name());
    PrintWarnings(found, warnings);
    const ExportScene scene = MakeExportScene(model, request.textures, warnings);
    // The folder as typed: the files written beside the output (.mtl) would otherwise be the ones
    // named in the error.
    const std::filesystem::path folder = request.output.parent_path();
    std::error_code ec;
    // With an error code, is_directory reports a missing or unreadable folder as false instead of
    // throwing. An empty parent means the current directory, which is not checked.
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
        throw ogf::OutputError(request.output.string() + ": no such folder: " + folder.string());
    }
    if (obj) {
        // OBJ stops here, since the parser refuses --omf together with --obj.
        WriteObj(scene, request.output);
        return;
    }
    // Each .omf must fit the model's bones; its key data stays in its file's bytes.
    const std::vector<std::string> boneNames = model.FileBoneNames();
    std::vector<InputFile> motionFiles;
    std::vector<ogf::MotionSet> motionSets;
    // Reserving both vectors means emplace_back and push_back never reallocate, so `omf` and each
    // file's bytes stay where they were read while the sets point into them.
    motionFiles.reserve(request.motionFiles.size());
    motionSets.reserve(request.motionFiles.size());
    for (const std::filesystem::path& path : request.motionFiles) {
        const InputFile& omf = motionFiles.emplace_back(InputFile::Read(path));
        ogf::MotionSet set = ogf::ReadMotionFile(omf.Bytes(), omf.Name());
        // Damage in a motion file refuses the whole export rather than becoming a warning.
        if (set.damage) throw ogf::FormatError(*set.damage);
        if (const std::optional<std::string> why = ogf::MotionFileMismatch(set, boneNames)) {
            throw ogf::FormatError(omf.Name() + ": does not fit the model: " + *why);
        }
        RefuseBrokenMotions(set.motions, model.Bones, omf.Name());
        motionSets.push_back(std::move(set));
    }
    // The model's own motions come first, then each .omf in command-line order. The pointers stay
    // valid while `model` and `motionSets` live, which is through WriteGltf.
    std::vector<const Motion*> motions;
    for (const Motion& m : model.Motions) motions.push_back(&m);
    for (const ogf::MotionSet& set : motionSets) {
        for (const Motion& m : set.motions) motions.push_back(&m);
    }
    WriteGltf(model, scene, motions, request.output);
}

}  // namespace rigbridge
