/*
 * Runs the --ogf export. RunOgf reads the input once and decides by its bytes: glTF content goes
 * to WriteOgfFromGltf with the texture-folder and shader options, and anything else is passed
 * through as an OGF model with its edits by WriteOgf. Every edit must change something, or the run
 * is refused before a file is written. Repair warnings are buffered and printed only after the
 * file is written, so a failed run shows just one line. Each exception becomes one "rigbridge:"
 * line and kExitFailed.
 */
#include "converter/OgfCommand.h"

#include <algorithm>
#include <new>
#include <sstream>

#include "converter/CommandText.h"
#include "converter/Converter.h"
#include "converter/OgfFromGltf.h"
#include "converter/model/InputFile.h"
#include "converter/model/OgfEdits.h"
#include "ogf/FormatError.h"
#include "ogf/Level.h"
#include "ogf/OutputError.h"

namespace rigbridge {

namespace {

void WriteOgf(const InputFile& file, const ExportRequest& request, std::ostream& warnings) {
    OgfEditSet edits = request.ogfEdits;
    LoadUserData(edits);
    // A level is refused before the pass, whatever edits were given.
    if (ogf::LooksLikeLevel(file.Bytes())) {
        throw ogf::FormatError(file.Name() + ": a game level: --ogf writes models");
    }
    const ogf::PassResult result = ogf::PassModel(file.Bytes(), file.Name(), edits.edits);
    // A typo in an edit never passes silently.
    const std::vector<bool> applied = AppliedEdits(result, edits);
    for (std::size_t i = 0; i < applied.size(); ++i) {
        if (!applied[i]) throw ogf::FormatError(UnappliedReason(result, edits, i, file.Name()));
    }
    // For a bare "out.ogf" the parent path is empty, meaning the current folder, so only a named
    // folder is checked. The error_code keeps is_directory from throwing, so a folder that cannot
    // be checked counts as missing.
    const std::filesystem::path folder = request.output.parent_path();
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
        throw ogf::OutputError(request.output.string() + ": no such folder: " + folder.string());
    }
    WriteOgfFile(result.bytes, request.output);
    // Reached only after WriteOgfFile returned, so a failed write reports no repairs.
    for (const std::string& line : result.repairs) warnings << "warning: " << OneLine(line) << '\n';
}

// A texture folder as the model stores names below it: backslashes, one at the end.
std::string GltfTextureFolder(std::string folder) {
    // Example: "act/weapons" becomes "act\weapons", then gets a trailing backslash:
    // "act\weapons\". An empty name stays empty.
    std::replace(folder.begin(), folder.end(), '/', '\\');
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder;
}

}  // namespace

bool LooksLikeGltf(ogf::Bytes bytes) {
    // A binary .glb container begins with the four bytes "glTF".
    if (bytes.size() >= 4 && std::to_integer<char>(bytes[0]) == 'g' &&
        std::to_integer<char>(bytes[1]) == 'l' && std::to_integer<char>(bytes[2]) == 'T' &&
        std::to_integer<char>(bytes[3]) == 'F') {
        return true;
    }
    // A JSON document starts with its object, after white space (and perhaps a UTF-8 mark).
    std::size_t i = 0;
    if (bytes.size() >= 3 && bytes[0] == std::byte{0xEF} && bytes[1] == std::byte{0xBB} &&
        bytes[2] == std::byte{0xBF}) {
        i = 3;
    }
    while (i < bytes.size()) {
        const char c = std::to_integer<char>(bytes[i]);
        // The first byte that is not white space decides. If it is not '{', or if the input is
        // empty or all white space, the bytes are not glTF and take the OGF path.
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return c == '{';
        ++i;
    }
    return false;
}

int RunOgf(const ExportRequest& request, std::ostream& err) {
    try {
        const InputFile file = InputFile::Read(request.model);
        if (LooksLikeGltf(file.Bytes())) {
            // Edits belong to the OGF pass. With glTF input they are refused rather than silently
            // dropped.
            if (!request.ogfEdits.Empty()) {
                throw ogf::FormatError(file.Name() +
                                       ": glTF input takes no edits; they go with OGF input");
            }
            // WriteOgfFromGltf reports its own failures on err and returns the status itself, so
            // those failures never reach the catch clauses below.
            OgfFromGltfRequest gltf{request.model, request.output, &err, {}};
            if (request.gltfTextureFolder)
                gltf.options.textureFolder = GltfTextureFolder(*request.gltfTextureFolder);
            if (request.gltfShader) gltf.options.shader = *request.gltfShader;
            return WriteOgfFromGltf(gltf);
        }
        // The reverse case: options that only a glTF import uses are refused for OGF input.
        if (request.gltfTextureFolder || request.gltfShader) {
            throw ogf::FormatError(
                file.Name() +
                ": --texture-folder and --shader NAME go with glTF input; an OGF "
                "model takes --shader OLD=NEW");
        }
        // Warnings are held back until the output is whole: a refusal stays one line.
        std::ostringstream warnings;
        WriteOgf(file, request, warnings);
        err << warnings.str();
        return kExitOk;
    } catch (const std::bad_alloc&) {
        // Listed before std::exception, which it derives from, so an allocation failure names the
        // input file instead of printing the library's text.
        err << "rigbridge: " << OneLine(request.model.string()) << ": out of memory\n";
    } catch (const std::exception& e) {
        err << "rigbridge: " << OneLine(e.what()) << '\n';
    }
    return kExitFailed;
}

}  // namespace rigbridge
