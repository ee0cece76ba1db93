#include "converter/ExportCommand.h"

#include <algorithm>
#include <filesystem>

#include "converter/ModelReader.h"
#include "converter/engine/IReader.h"
#include "converter/export/ExportScene.h"
#include "converter/export/GltfExport.h"
#include "converter/export/ObjExport.h"

namespace rigbridge {

std::optional<ExportRequest> ParseExport(std::span<const std::string_view> args,
                                         std::string& usageError) {
    const bool exporting = std::any_of(args.begin(), args.end(), [](std::string_view a) {
        return a == "--gltf" || a == "--obj" || a == "--textures" || a == "--omf";
    });
    if (!exporting) return std::nullopt;

    ExportRequest request;
    bool haveFormat = false, haveModel = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        const bool takesValue = a == "--gltf" || a == "--obj" || a == "--textures" || a == "--omf";
        if (takesValue) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                usageError = std::string(a) + " needs a value";
                return std::nullopt;
            }
            const std::filesystem::path value(args[++i]);
            if (a == "--gltf" || a == "--obj") {
                if (haveFormat) {
                    usageError = "one output file only (--gltf or --obj, once)";
                    return std::nullopt;
                }
                haveFormat = true;
                request.format = a == "--gltf" ? ExportFormat::kGltf : ExportFormat::kObj;
                request.output = value;
            } else if (a == "--textures") {
                if (request.textures) {
                    usageError = "--textures given twice";
                    return std::nullopt;
                }
                request.textures = value;
            } else {
                request.motionFiles.push_back(value);
            }
        } else if (a.starts_with("-") && a.size() > 1) {
            usageError = "unknown option " + std::string(a);
            return std::nullopt;
        } else {
            if (haveModel || a.empty()) {
                usageError = "expected one model file";
                return std::nullopt;
            }
            haveModel = true;
            request.model = std::filesystem::path(a);
        }
    }
    if (!haveFormat) {
        usageError = "--textures and --omf go with --gltf or --obj";
    } else if (!haveModel) {
        usageError = "no model file given";
    } else if (request.format == ExportFormat::kObj && !request.motionFiles.empty()) {
        usageError = "--omf goes with --gltf (OBJ holds no motions)";
    }
    if (!usageError.empty()) return std::nullopt;
    return request;
}

void Export(const ExportRequest& request, std::ostream& warnings) {
    const std::unique_ptr<engine::FileReader> file = engine::r_open(request.model);
    engine::IReader& in = file->reader();
    // Everything is read and checked before a byte is written.
    const ogf::Model source = ogf::ReadModel(in.data(), in.name());
    const ConverterModel model =
        ToConverterModel(source, std::filesystem::path(in.name()).stem().string(), in.name());
    const ExportScene scene = MakeExportScene(source, model, request.textures, warnings);
    if (request.format == ExportFormat::kObj) {
        WriteObj(scene, request.output);
        return;
    }
    std::vector<const Motion*> motions;
    for (const Motion& m : model.Motions) motions.push_back(&m);
    WriteGltf(model, scene, motions, request.output);
}

}  // namespace rigbridge
