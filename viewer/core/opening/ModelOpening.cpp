/*
 * Turns a model path into a loaded, displayed model and keeps the state, status bar and command
 * enablement in step with it. Every entry point (dialog, command line, drop, next/previous,
 * reload) funnels into OpenModelFile. OpenModelFile resets the shared ViewerState, calls the
 * loader, and then either hands the result to TakeModel or hands a refusal to RefusalText and
 * LeaveEmpty. The folder list built by ListModelFolder, in NaturalLess order, is what Next and
 * Previous walk, matched by CurrentModelPath. OpenKeepingMotion wraps an opening so that the
 * selected motion's playback survives it when the new model has a motion of the same name.
 */
#include "viewer/core/opening/ModelOpening.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

#include "ogf/AsciiCase.h"
#include "viewer/anim/ModelAnimation.h"
#include "viewer/core/camera/ModelFraming.h"
#include "viewer/core/messages/MessageTexts.h"
#include "viewer/core/opening/MotionOpening.h"
#include "viewer/core/opening/TextureRefusalText.h"
#include "viewer/core/state/UiPort.h"
#include "viewer/core/state/ViewerState.h"
#include "viewer/model/ModelError.h"
#include "viewer/model/ModelLoader.h"
#include "viewer/model/PathParts.h"
#include "viewer/model/TOGFModel.h"
#include "viewer/model/TextureLoading.h"

namespace kestrel {

namespace fs = std::filesystem;

namespace {

// The commands that act on a loaded model.
constexpr Command kModelCommands[] = {Command::ExportMenu,      Command::ReloadModel,
                                      Command::CopyToClipboard, Command::ModelInfo,
                                      Command::ReplaceTextures, Command::FitToView};

using ogf::FoldAscii;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Returns -1, 0 or 1. Each run of digits is compared as a number and every other byte is compared
// after FoldAscii, so "file2" sorts before "File10".
int NaturalCompare(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            std::size_t ie = i, je = j;
            while (ie < a.size() && IsDigit(a[ie])) ++ie;
            while (je < b.size() && IsDigit(b[je])) ++je;
            while (i + 1 < ie && a[i] == '0') ++i;
            while (j + 1 < je && b[j] == '0') ++j;
            // Once zeros are stripped, a shorter run is a smaller number: "2" (length 1) is less
            // than "10" (length 2).
            if (ie - i != je - j) return ie - i < je - j ? -1 : 1;
            // Runs of equal length compare lexically, which for digits is the same as comparing
            // their values.
            if (const int c = a.substr(i, ie - i).compare(b.substr(j, je - j)); c != 0) {
                return c < 0 ? -1 : 1;
            }
            i = ie;
            j = je;
            continue;
        }
        // Casts to unsigned char so that bytes above 127 order after ASCII instead of as negative
        // values.
        const auto x = static_cast<unsigned char>(FoldAscii(a[i]));
        const auto y = static_cast<unsigned char>(FoldAscii(b[j]));
        if (x != y) return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    // When one name is a prefix of the other, the one with less left over comes first; "a" sorts
    // before "a1".
    const std::size_t restA = a.size() - i, restB = b.size() - j;
    return restA == restB ? 0 : (restA < restB ? -1 : 1);
}

bool HasModelExtension(std::string_view name) {
    // The extension is whatever follows the last dot, so "x.ogf.bak" is not a model and a name
    // without a dot never is.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string ext(name.substr(dot));
    std::transform(ext.begin(), ext.end(), ext.begin(), FoldAscii);
    return ext == ".ogf";
}

// Only the exact file name "level" matches; letter case is not folded here.
bool IsLevelFileName(std::string_view path) {
    return FileNamePart(path) == kLevelFileName;
}

}  // namespace

bool OpensFramed(bool level, bool openFramed, const OpeningView& view, float zoom) {
    // For example, a level always gives true. With open_framed set, a kept camera (resetCamera
    // false) and zoom 2, the result is false.
    return level || (openFramed && (view.resetCamera || zoom == 0));
}

bool NaturalLess(std::string_view a, std::string_view b) {
    const int c = NaturalCompare(a, b);
    // NaturalCompare treats "007" and "7" as equal, so byte order breaks the tie ("007" first).
    // This keeps the order strict for std::sort.
    return c != 0 ? c < 0 : a < b;
}

std::vector<std::string> ListModelFolder(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // An empty folder is listed as ".", but the names below are still prefixed with the empty
    // string, so they stay relative.
    const fs::path listed = folder.empty() ? fs::path(".") : fs::path(folder);
    // An error when opening or advancing the iterator just ends the listing, so an unreadable
    // folder yields whatever was read so far, possibly nothing.
    for (fs::directory_iterator it(listed, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::error_code kind;
        // If the directory check itself fails, the entry counts as a file.
        if (HasModelExtension(name) && !it->is_directory(kind)) names.push_back(std::move(name));
    }
    // The list is sorted by bare name before the folder is prepended, so the order depends on file
    // names only.
    std::sort(names.begin(), names.end(), NaturalLess);
    for (std::string& name : names) name = folder + name;
    return names;
}

ModelOpening::ModelOpening(ViewerState& state, UiPort& ui, ModelOpeningHooks hooks)
    : state_(state), ui_(ui), hooks_(std::move(hooks)) {}

void ModelOpening::OpenModelFile(const std::string& path) {
    std::error_code ec;
    // Checked before anything is reset, so choosing a folder leaves the current model, path and
    // lists untouched.
    if (fs::is_directory(path, ec)) {
        // Nothing changes: a folder is no model, whatever its name.
        ui_.ShowMessage(kLoaderErrorCaption, LocalMessage(state_, msg::kModelIsFolder, {path}),
                        MessageIcon::Error);
        return;
    }
    ResetModelInfo(state_.CurrentModelInfo, state_.TextureNameList, state_.BoneNameList,
                   state_.MotionNameList);
    state_.CurrentModelInfo.FileName = path;
    // Replaced texture paths survive only a reopening of the same path (Reload). Any other file
    // drops them.
    if (path != state_.CurrentModelPath) state_.UseReplacedPaths = false;
    state_.CurrentModelPath = path;
    state_.LoadedTextureFiles.Clear();

    // The folder list is rebuilt only when the folder changes. Stepping within a folder keeps its
    // list, and windowless use never builds one.
    const std::string folder = FolderPart(path);
    if (folder != state_.ModelFolder && hooks_.ForWindow) RebuildFolderList(folder);
    ui_.SetCommandEnabled(Command::PreviousModel, true);
    ui_.SetCommandEnabled(Command::NextModel, true);
    state_.ModelFolder = folder;
    // Clears the texture line, because TakeModel appends each decoded texture's status to it.
    ui_.SetStatusText(1, "");

    // The loaded flag and the animation are cleared before the old model is destroyed. The fresh
    // empty model then exists before ModelCreated runs and before loading.
    state_.ModelLoaded = false;
    state_.Animation.reset();
    state_.CurrentModel.reset();
    state_.CurrentModel = std::make_unique<TOGFModel>();
    if (hooks_.ModelCreated) hooks_.ModelCreated();
    ModelLoadResult loaded;
    try {
        // The user's replacement path table is given to the loader only while UseReplacedPaths
        // holds. Otherwise the loader resolves textures itself.
        loaded = LoadModel({path, state_.ViewerSettings.textures,
                            state_.UseReplacedPaths ? &state_.TexturePathTable : nullptr,
                            state_.MaxTextureSide});
    } catch (const std::exception& e) {
        // The loader changes nothing before it refuses a file, so the new model is still empty.
        // Its own reason is for engineers (English); the user reads the language file's text.
        const auto* refusal = dynamic_cast<const ModelError*>(&e);
        // Any exception that is not a ModelError is reported as a malformed file with a null
        // refusal, so RefusalText falls back to the generic text.
        const ModelErrorKind kind =
            refusal != nullptr ? refusal->kind() : ModelErrorKind::kMalformed;
        const std::string text = RefusalText(refusal, kind, path);
        ui_.ShowMessage(kLoaderErrorCaption, text, MessageIcon::Error);
        // CurrentModelPath and ModelFolder are already updated at this point, so Next and Previous
        // step on from the refused file.
        LeaveEmpty();
        return;
    }
    TakeModel(loaded);
    const MessageSource texts = MessagesOf(state_);
    // Loader warnings become text in the user's language and are kept for the model information
    // window.
    for (const ogf::Warning& w : loaded.Warnings) {
        state_.CurrentModelInfo.Warnings.push_back(WarningText(texts, w));
    }
    for (const BrokenVertex& v : loaded.BrokenVertices) {
        // For example, a broken normal in mesh 2, vertex 15 fills kVertexNotFinite with "2", "15"
        // and the localized field name.
        const MessageText& field = v.What == BrokenVertex::Field::kPosition ? msg::kFieldPosition
                                   : v.What == BrokenVertex::Field::kNormal ? msg::kFieldNormal
                                                                            : msg::kFieldUv;
        state_.CurrentModelInfo.Warnings.push_back(
            texts(msg::kVertexNotFinite,
                  {std::to_string(v.Mesh), std::to_string(v.Vertex), texts(field)}));
    }
    // The model is marked loaded only after TakeModel has filled it, and the animation is moved in
    // before AddReferencedMotions, which needs it.
    state_.ModelLoaded = true;
    state_.Animation = std::move(loaded.Animation);
    AddReferencedMotions(state_);

    for (const Command command : kModelCommands) ui_.SetCommandEnabled(command, true);
    // Framing comes after TakeModel because the bounds are computed from the materials it moved
    // into the model.
    FrameIfAsked();

    if (hooks_.ForWindow && state_.CurrentModel->Level == nullptr) {
        std::error_code ignored;
        // Errors are ignored, so a failed copy leaves the open model usable; only export would
        // lack its work copy.
        fs::create_directories(state_.Locations().WorkFolder, ignored);
        fs::copy_file(path, state_.Locations().WorkFolder / "model.ogf",
                      fs::copy_options::overwrite_existing, ignored);
    }
    std::string status = "Model: " + FileNamePart(path);
    if (!state_.CurrentModelInfo.Warnings.empty()) {
        // The model opened without what was damaged: the note sends the user to the details.
        status += " - " + LocalMessage(state_, msg::kModelWarningsNote,
                                       {std::to_string(state_.CurrentModelInfo.Warnings.size())});
    }
    ui_.SetStatusText(0, status);
}

void ModelOpening::FrameIfAsked() {
    // Without a View hook nothing is framed and the camera stays as it was.
    if (!hooks_.View) return;
    const OpeningView view = hooks_.View();
    if (!OpensFramed(state_.CurrentModel->Level != nullptr, state_.ViewerSettings.open_framed, view,
                     state_.CameraState.Zoom)) {
        return;
    }
    state_.CameraState =
        FrameWholeModel(BoundsOf(*state_.CurrentModel), view.fieldOfView, view.width, view.height);
}

// The message for a refused file, in the words of the language file: what the file is, and why.
std::string ModelOpening::RefusalText(const ModelError* refusal, ModelErrorKind kind,
                                      const std::string& path) const {
    switch (kind) {
        case ModelErrorKind::kNoGeometry: {
            // What a file without geometry lacks tells the user where the model really is.
            std::string text = LocalMessage(state_, msg::kModelNothingToDraw, {path});
            // Each missing part of the file is added as its own line, since "\r" is the line break
            // in message text.
            for (const ogf::Lack lack : refusal->lacks()) {
                text += '\r';
                text += LocalMessage(state_, LackMessage(lack));
            }
            return text;
        }
        case ModelErrorKind::kGameLevel:
            return LocalMessage(state_, msg::kModelIsLevel, {path});
        case ModelErrorKind::kUnreadable:
            // A level's geometry is a file of its own: the message names the one that failed.
            return LocalMessage(
                state_, msg::kModelUnreadable,
                {refusal != nullptr && !refusal->file().empty() ? refusal->file() : path});
        case ModelErrorKind::kMalformed:
            break;
    }
    // A file that is no model at all is not called damaged.
    if (refusal != nullptr && refusal->fault() == ogf::Fault::kEmptyFile) {
        return LocalMessage(state_, msg::kModelEmptyFile, {path});
    }
    if (refusal != nullptr && refusal->fault() == ogf::Fault::kNotOgf) {
        return LocalMessage(state_, msg::kModelNotOgf, {path});
    }
    std::string text = LocalMessage(state_, msg::kModelRefused, {path});
    if (refusal != nullptr) {
        text += '\r';
        // The generic refusal adds a line that locates the fault inside the file.
        text += FaultPlaceText(MessagesOf(state_), refusal->path(), refusal->fault());
    }
    return text;
}

// Copies what the loader read into the state, reports the textures it decoded and decides which
// commands the model allows.
void ModelOpening::TakeModel(ModelLoadResult& loaded) {
    TOGFModel& model = *state_.CurrentModel;
    model.FileBytes = std::move(loaded.FileBytes);  // the meshes' views point into these bytes
    model.Level = std::move(loaded.Level);          // and a level's into these
    // Cleared for every model, so an ordinary model never shows a previous level's counts.
    state_.CurrentModelInfo.LevelFacts.clear();
    // LevelFacts is set only for a level. Five count lines are followed by one indented line per
    // missing texture.
    if (const auto& counts = loaded.LevelFacts) {
        const MessageSource texts = MessagesOf(state_);
        std::vector<std::string>& facts = state_.CurrentModelInfo.LevelFacts;
        facts.push_back(texts(msg::kLevelVisuals, {std::to_string(counts->Visuals)}));
        facts.push_back(texts(msg::kLevelTriangles, {std::to_string(counts->Triangles)}));
        facts.push_back(texts(msg::kLevelVertexBuffers, {std::to_string(counts->VertexBuffers)}));
        facts.push_back(texts(msg::kLevelTextures, {std::to_string(counts->Textures)}));
        facts.push_back(
            texts(msg::kLevelMissingTextures, {std::to_string(counts->MissingTextures.size())}));
        for (const std::string& name : counts->MissingTextures) {
            // Indented under the count (the language files keep no leading spaces).
            facts.push_back("  " + texts(msg::kLevelMissingTexture, {name}));
        }
    }
    bool hasGeometry = false;
    // Textures whose file is not there (or cannot be read): named apart from those that loaded,
    // each once.
    std::vector<std::string> missing;
    // With replaced paths, the user's table and the texture name list are left as they are.
    // Otherwise the table gets one slot per mesh, filled in mesh order.
    if (!state_.UseReplacedPaths) state_.TexturePathTable.assign(loaded.Meshes.size(), {});
    for (std::size_t k = 0; k < loaded.Meshes.size(); ++k) {
        LoadedMesh& mesh = loaded.Meshes[k];
        if (!state_.UseReplacedPaths) {
            state_.TextureNameList.push_back(mesh.TextureName);
            state_.TexturePathTable[k] = mesh.TexturePath;
        }
        // A level's mesh that shares an earlier mesh's texture was reported with that one.
        if (!mesh.TextureOfMesh) {
            const bool found = mesh.Texture.Exists && mesh.TextureLoad.error == 0;
            const std::string name = FileNamePart(mesh.Texture.File);
            // A texture counts as missing when its file is absent or failed to read. Missing names
            // are compared by file name alone, so two meshes with the same file name are listed
            // once.
            if (!found && std::find(missing.begin(), missing.end(), name) == missing.end()) {
                missing.push_back(name);
            } else if (found) {
                // Each texture that was found appends its own status text to the texture line,
                // including a decoder refusal worded in the user's language.
                ui_.SetStatusText(
                    1, ui_.StatusText(1) +
                           TextureStatusText(
                               mesh.Texture.File, mesh.TextureLoad,
                               [&](const std::string& file, const DdsRefusal& refusal) {
                                   return TextureRefusalText(MessagesOf(state_), file, refusal);
                               }));
            }
            // Every texture the model names is recorded, whether or not it was found.
            state_.LoadedTextureFiles.Add(mesh.Texture.File);
        }
        TextureState& shown = state_.CurrentModelInfo.TextureStates.emplace_back();
        const LoadedMesh& owner = mesh.TextureOfMesh ? loaded.Meshes[*mesh.TextureOfMesh] : mesh;
        // Missing wins over refused: a file that failed to read shows as missing even if it also
        // carries a refusal.
        shown = !owner.Texture.Exists || owner.TextureLoad.error != 0 ? TextureState::kMissing
                : owner.TextureLoad.refusal                           ? TextureState::kRefused
                                                                      : TextureState::kLoaded;
        if (mesh.Texture.Exists) ui_.SetCommandEnabled(Command::TextureViewer, true);

        state_.CurrentModelInfo.VertCount += mesh.Material.VertexCount;
        // Triangles are whole index triples, so 7 indices give 2 triangles. A model has geometry
        // only if some mesh has at least one triangle.
        state_.CurrentModelInfo.PolyCount += mesh.Material.IndexCount / 3;
        hasGeometry = hasGeometry || mesh.Material.IndexCount >= 3;
        // The material is moved into the model, so the loaded mesh must not be used for it
        // afterwards.
        model.Materials.push_back(std::move(mesh.Material));
    }
    if (!missing.empty()) {
        std::string names;
        // The names are joined as "a.dds, b.dds" with no separator before the first.
        for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
        // Set off from the names of those that loaded.
        const std::string loadedNames = ui_.StatusText(1);
        // "| " is added only when decoded texture names already precede the missing list.
        ui_.SetStatusText(1, loadedNames + (loadedNames.empty() ? "" : "| ") +
                                 LocalMessage(state_, msg::kTexturesMissing, {names}));
    }
    state_.CurrentModelInfo.MeshCount = static_cast<std::int32_t>(loaded.Meshes.size());
    state_.CurrentModelInfo.TypeText = LocalMessage(state_, ModelTypeMessage(loaded.Type));
    state_.CurrentModelInfo.Type = loaded.Type;
    // The converter reads every kind of model that has geometry. A level is exported by the
    // converter's command line: its work copy would lack the level.geom beside it.
    const bool exportable = hasGeometry && model.Level == nullptr;
    ui_.SetCommandEnabled(Command::ExportSmd, exportable);
    ui_.SetCommandEnabled(Command::ExportObj, exportable);
    ui_.SetCommandEnabled(Command::ExportGltf, exportable);
    for (std::string& name : loaded.BoneNames) state_.BoneNameList.push_back(std::move(name));
    for (std::string& name : loaded.MotionNames) state_.MotionNameList.push_back(std::move(name));
}

// After a refused file: nothing is drawn and nothing acts on a model, but the folder list stays,
// so the user can step past the file.
void ModelOpening::LeaveEmpty() {
    // The empty model made before loading stays in place. Only the flag, the animation, the lists
    // and the commands are cleared; path and folder list are kept.
    state_.ModelLoaded = false;
    state_.Animation.reset();
    ResetModelInfo(state_.CurrentModelInfo, state_.TextureNameList, state_.BoneNameList,
                   state_.MotionNameList);
    // The export and texture commands are enabled outside kModelCommands, so they are disabled
    // separately.
    for (const Command command : kModelCommands) ui_.SetCommandEnabled(command, false);
    ui_.SetCommandEnabled(Command::TextureViewer, false);
    ui_.SetCommandEnabled(Command::ExportSmd, false);
    ui_.SetCommandEnabled(Command::ExportObj, false);
    ui_.SetCommandEnabled(Command::ExportGltf, false);
    ui_.SetStatusText(0, "");
    ui_.SetStatusText(1, "");
}

void ModelOpening::RebuildFolderList(const std::string& folder) {
    state_.ModelFolderList = ListModelFolder(folder);
}

void ModelOpening::OpenFromCommandLine(const std::string& path) {
    if (path.empty()) return;
    std::error_code ec;
    // If the existence check fails with an error, the path is reported as not found rather than
    // opened.
    if (fs::exists(path, ec)) {
        OpenModelFile(path);
    } else {
        ui_.SetStatusText(0, LocalMessage(state_, msg::kModelNotFound, {path}));
    }
}

void ModelOpening::OpenModelClick() {
    // Cleared first, so a cancelled dialog leaves no stale name behind.
    state_.LoadModelFileName.clear();
    // The filter is made of description|pattern pairs: models by extension, then level files by
    // the exact name "level".
    const std::string filter = std::string(kModelFileFilter) + "|" +
                               LocalMessage(state_, msg::kLevelsFilter) + "|" +
                               std::string(kLevelFileName);
    const std::optional<std::string> chosen = ui_.AskOpenFile("", filter);
    if (!chosen || chosen->empty()) return;
    state_.LoadModelFileName = *chosen;
    OpenModelFile(*chosen);
}

void ModelOpening::DropFiles(const std::vector<std::string>& files) {
    if (files.empty()) return;
    // Only the first dropped file is considered. A motion file is checked first and never opened
    // as a model.
    if (HasMotionExtension(files.front())) {
        OpenMotionFile(state_, ui_, files.front());
        return;
    }
    if (!HasModelExtension(files.front()) && !IsLevelFileName(files.front())) return;
    OpenModelFile(files.front());
}

void ModelOpening::OpenKeepingMotion(const std::string& path) {
    struct Kept {
        std::string name;
        std::uint32_t frame = 0;
        bool playing = false;
        float speed = 1;
        bool loop = true;
    };
    std::optional<Kept> kept;
    // Current() below zero means no motion is selected, and then nothing is kept.
    if (const ModelAnimation* a = state_.Animation.get(); a != nullptr && a->Current() >= 0) {
        const Playback& p = a->Play();
        kept = Kept{a->Motions()[std::size_t(a->Current())].name, p.Frame(), p.Playing(), p.Speed(),
                    p.Loop()};
    }
    OpenModelFile(path);
    // Playback is restored only when the new model has a motion with the kept name. Otherwise the
    // new model's own default stays.
    if (!kept || !state_.Animation || !state_.Animation->SelectByName(kept->name)) return;
    Playback& p = state_.Animation->Play();
    p.SetSpeed(kept->speed);
    p.SetLoop(kept->loop);
    p.SetFrame(kept->frame);
    p.SetPlaying(kept->playing);
}

void ModelOpening::Next() {
    const auto& list = state_.ModelFolderList;
    // If the current path is not in the list (for example when the list was never built or the
    // model came from elsewhere), nothing happens.
    const auto at = std::find(list.begin(), list.end(), state_.CurrentModelPath);
    if (at == list.end() || at + 1 == list.end()) return;
    OpenKeepingMotion(*(at + 1));
}

void ModelOpening::Previous() {
    const auto& list = state_.ModelFolderList;
    const auto at = std::find(list.begin(), list.end(), state_.CurrentModelPath);
    if (at == list.end() || at == list.begin()) return;
    OpenKeepingMotion(*(at - 1));
}

void ModelOpening::Reload() {
    // The path is unchanged, so OpenModelFile keeps UseReplacedPaths and the user's replaced
    // textures.
    OpenKeepingMotion(state_.CurrentModelPath);
}

// Unlike LeaveEmpty, this also clears the folder list, the folder, the texture path table and
// replaced paths, and disables Previous and Next.
void ModelOpening::CloseAll() {
    state_.ModelLoaded = false;
    state_.Animation.reset();
    ui_.SetStatusText(0, "");
    ui_.SetStatusText(1, "");
    ui_.SetCommandEnabled(Command::ExportMenu, false);
    ui_.SetCommandEnabled(Command::TextureViewer, false);
    state_.LoadedTextureFiles.Clear();
    state_.TexturePathTable.clear();
    state_.ModelFolderList.clear();
    state_.ModelFolder.clear();
    for (const Command command : {Command::PreviousModel, Command::NextModel, Command::ReloadModel,
                                  Command::CopyToClipboard, Command::ModelInfo,
                                  Command::ReplaceTextures, Command::FitToView}) {
        ui_.SetCommandEnabled(command, false);
    }
    ResetModelInfo(state_.CurrentModelInfo, state_.TextureNameList, state_.BoneNameList,
                   state_.MotionNameList);
    state_.UseReplacedPaths = false;
}

}  // namespace kestrel
