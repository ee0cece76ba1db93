/*
 * Saves the open model as an .ogf file, optionally with changed mesh textures. SaveTextures maps
 * each requested texture path to its name relative to the textures folder. SaveRepairedCopy passes
 * no texture edits. Both go through Save, which rereads the source file and runs it through
 * ogf::PassModel before asking for a target. It backs up an existing target to ".bak" once the
 * user confirms, then writes through ogf::ReplacingFile. Every failure is shown in one error
 * message and returns no path; a successful save returns the target path.
 */
#include "viewer/core/export/ModelSave.h"

#include <filesystem>
#include <utility>

#include "ogf/FileBytes.h"
#include "ogf/FormatError.h"
#include "ogf/Model.h"
#include "ogf/ModelPass.h"
#include "ogf/OutputError.h"
#include "ogf/ReplacingFile.h"
#include "textures/TextureFiles.h"
#include "viewer/core/messages/MessageTexts.h"
#include "viewer/core/state/UiPort.h"
#include "viewer/core/state/ViewerState.h"

namespace kestrel {

namespace fs = std::filesystem;

// Gives the name a model stores for a texture: relative to the textures folder, without extension,
// with parts joined by backslashes. For example, folder "C:/tex/" and path "C:/tex/act/body.dds"
// give "act\body". The folder itself, or a path outside it, gives nothing.
std::optional<std::string> StoredTextureName(const std::string& texturesFolder,
                                             const std::string& path) {
    if (texturesFolder.empty() || path.empty()) return std::nullopt;
    const fs::path folder = fs::path(texturesFolder).lexically_normal();
    const fs::path relative = fs::path(path).lexically_normal().lexically_relative(
        folder.has_filename() ? folder : folder.parent_path());
    // An empty result means the two paths share no base, for example one relative and one
    // absolute. A leading ".." means the path lies outside the folder.
    if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") {
        return std::nullopt;
    }
    std::string name;
    const fs::path stem = relative.parent_path() / relative.stem();
    for (const fs::path& part : stem) {
        if (part.empty() || part == ".") continue;
        if (!name.empty()) name += '\\';
        name += part.string();
    }
    // The folder's own path comes out as "." only, which is skipped and leaves the name empty.
    if (name.empty()) return std::nullopt;
    return name;
}

ModelSave::ModelSave(ViewerState& state, UiPort& ui, ModelSaveDialogs& dialogs)
    : state_(state), ui_(ui), dialogs_(dialogs) {}

void ModelSave::Fail(const std::string& reason) {
    ui_.ShowMessage(LocalMessage(state_, msg::kErrorCaptionText),
                    LocalMessage(state_, msg::kModelNotSaved, {reason}), MessageIcon::Error);
}

std::optional<std::string> ModelSave::SaveTextures(const std::vector<std::string>& paths) {
    if (!state_.ModelLoaded || state_.CurrentModelPath.empty()) return std::nullopt;
    ogf::FileReadError error = ogf::FileReadError::kNone;
    int systemError = 0;
    // The read's error is not checked here. Save reads the file again and reports any failure
    // there.
    const ogf::FileBytes bytes = ogf::FileBytes::Read(state_.CurrentModelPath, error, systemError);
    std::vector<std::optional<std::string>> textures(paths.size());
    try {
        const ogf::Model model = ogf::ReadModel(bytes.Bytes(), state_.CurrentModelPath);
        const std::vector<const ogf::Visual*> meshes = ogf::DrawableMeshes(model);
        const std::string& folder = state_.ViewerSettings.textures;
        // paths[k] belongs to the k-th drawable mesh, and paths beyond the mesh count are ignored.
        // An empty path, or one equal to the mesh's current texture, leaves that entry nullopt.
        for (std::size_t k = 0; k < paths.size() && k < meshes.size(); ++k) {
            const std::string& path = paths[k];
            if (path.empty() || path == ModelTexturePath(folder, meshes[k]->texture)) continue;
            textures[k] = StoredTextureName(folder, path);
            // The first path outside the textures folder stops the whole save with a message,
            // before any dialog opens.
            if (!textures[k]) {
                Fail(LocalMessage(state_, msg::kTextureOutsideFolder, {path, folder}));
                return std::nullopt;
            }
        }
    } catch (const ogf::FormatError&) {
        // Save says why the model cannot be written.
    }
    return Save(textures);
}

std::optional<std::string> ModelSave::SaveRepairedCopy() {
    if (!state_.ModelLoaded || state_.CurrentModelPath.empty()) return std::nullopt;
    return Save({});
}

std::optional<std::string> ModelSave::Save(
    const std::vector<std::optional<std::string>>& textures) {
    const std::string& source = state_.CurrentModelPath;
    ogf::FileReadError error = ogf::FileReadError::kNone;
    int systemError = 0;
    const ogf::FileBytes bytes = ogf::FileBytes::Read(source, error, systemError);
    if (error != ogf::FileReadError::kNone) {
        // The read's system error number is turned into text through the generic category.
        Fail(source + ": " + std::error_code(systemError, std::generic_category()).message());
        return std::nullopt;
    }
    ogf::ModelEdits edits;
    edits.meshTextures = textures;
    ogf::PassResult result;
    try {
        // The model is passed before the target is asked for, so a model that cannot be written
        // fails before any dialog opens.
        result = ogf::PassModel(bytes.Bytes(), source, edits);
    } catch (const ogf::FormatError& e) {
        Fail(e.what());
        return std::nullopt;
    }

    const std::optional<std::string> target =
        dialogs_.AskModelFile(LocalMessage(state_, msg::kSaveModelTitle), source);
    // A cancelled or empty choice returns no path, shows no message and writes nothing.
    if (!target || target->empty()) return std::nullopt;
    std::error_code ec;
    if (fs::exists(*target, ec)) {
        const std::string backup = *target + ".bak";
        if (!dialogs_.ConfirmReplace(
                LocalMessage(state_, msg::kSaveModelTitle),
                LocalMessage(state_, msg::kReplaceModelFile, {*target, backup}))) {
            return std::nullopt;
        }
        // An earlier backup with the same name is replaced. If this copy fails, the target is left
        // untouched.
        fs::copy_file(*target, backup, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            Fail(backup + ": " + ec.message());
            return std::nullopt;
        }
    }
    try {
        // The bytes are committed only after the whole result has been written to the stream.
        ogf::ReplacingFile file{fs::path(*target)};
        file.stream().write(reinterpret_cast<const char*>(result.bytes.data()),
                            static_cast<std::streamsize>(result.bytes.size()));
        file.Commit();
    } catch (const ogf::OutputError& e) {
        Fail(e.what());
        return std::nullopt;
    }
    return target;
}

}  // namespace kestrel
