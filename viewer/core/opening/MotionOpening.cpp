/*
 * Loads .omf motion files into the animation of the model on show and words, in the interface's
 * language, why a file cannot be loaded. ReadMotionBytes turns a failed read into a short reason.
 * OpenMotionFile serves a file the user picks: it checks that a skeleton is loaded, reads the
 * bytes, passes them to ModelAnimation::AddMotionFile, reports any refusal through the UiPort and
 * selects the first new motion. AddReferencedMotions does the same without messages for the
 * model's own motion references and records those without a file in
 * ViewerState.MissingMotionFiles. MissingMotionFilesNote words that list, so it reflects the last
 * AddReferencedMotions call.
 */
#include "viewer/core/opening/MotionOpening.h"

#include "ogf/FileBytes.h"
#include "textures/MotionFiles.h"
#include "viewer/anim/ModelAnimation.h"
#include "viewer/core/messages/MessageTexts.h"
#include "viewer/core/profile/TextUtil.h"
#include "viewer/core/state/UiPort.h"
#include "viewer/core/state/ViewerState.h"
#include "viewer/model/PathParts.h"

namespace kestrel {

namespace {

// The bytes of a motion file, or why they cannot be had.
std::optional<ogf::FileBytes> ReadMotionBytes(const std::string& path, std::string& why) {
    ogf::FileReadError error{};
    int systemError = 0;
    ogf::FileBytes bytes = ogf::FileBytes::Read(path, error, systemError);
    // kNone hands back the bytes. A folder and a lack of memory get fixed wording. Any other error
    // uses std::generic_category's text for the system code when Read set one, and a general
    // sentence when the code stayed 0. `why` is written only on failure.
    switch (error) {
        case ogf::FileReadError::kNone:
            return bytes;
        case ogf::FileReadError::kIsFolder:
            why = "a folder, not a file";
            break;
        case ogf::FileReadError::kNoMemory:
            why = "not enough memory";
            break;
        default:
            why = systemError != 0 ? std::generic_category().message(systemError)
                                   : "the file cannot be read";
            break;
    }
    return std::nullopt;
}

}  // namespace

// The kind picks the message and its three figures. kBoneName leaves the switch, so it and any
// value outside the listed kinds get the bone-name wording from the final return.
std::string MotionMismatchText(const ViewerState& state, const ogf::MotionMismatch& m) {
    switch (m.kind) {
        case ogf::MotionMismatch::Kind::kBoneCount:
            return LocalMessage(state, msg::kMotionBoneCount,
                                {m.motion, std::to_string(m.count), std::to_string(m.modelBones)});
        case ogf::MotionMismatch::Kind::kBoneIndex:
            return LocalMessage(state, msg::kMotionBoneIndex,
                                {m.bone, std::to_string(m.index), std::to_string(m.modelBones)});
        case ogf::MotionMismatch::Kind::kBoneName:
            break;
    }
    return LocalMessage(state, msg::kMotionBoneName,
                        {std::to_string(m.index), m.bone, m.modelBone});
}

bool HasMotionExtension(std::string_view name) {
    // The size test comes first so that substr never starts before the string. "x.OMF" and ".omf"
    // itself match; "omf" and "a.omf.bak" do not.
    return name.size() >= 4 && EqualsNoCase(name.substr(name.size() - 4), ".omf");
}

bool OpenMotionFile(ViewerState& state, UiPort& ui, const std::string& path) {
    // Both are needed: a loaded model, and an animation object for AddMotionFile to go into.
    if (!state.ModelLoaded || !state.Animation) {
        ui.ShowMessage(kErrorCaption, LocalMessage(state, msg::kMotionNeedsSkeleton, {path}),
                       MessageIcon::Error);
        return false;
    }
    std::string why;
    std::optional<ogf::FileBytes> bytes = ReadMotionBytes(path, why);
    if (!bytes) {
        ui.ShowMessage(kErrorCaption, LocalMessage(state, msg::kMotionFileUnreadable, {path, why}),
                       MessageIcon::Error);
        return false;
    }
    ModelAnimation& animation = *state.Animation;
    // Motions are counted before the add, so index `first` is the first motion the file brings.
    // With 2 motions before and 3 added, motion 2 is selected.
    const std::size_t first = animation.Motions().size();
    std::optional<ogf::MotionMismatch> bones;
    if (const auto refusal =
            animation.AddMotionFile(std::move(*bytes), FileNamePart(path), path, &bones)) {
        // When AddMotionFile fills `bones`, the localized bone wording replaces its own refusal
        // text.
        const std::string why = bones ? MotionMismatchText(state, *bones) : *refusal;
        ui.ShowMessage(kErrorCaption, LocalMessage(state, msg::kMotionFileMismatch, {path, why}),
                       MessageIcon::Error);
        return false;
    }
    // A file that is accepted but adds no motions changes the selection in no way.
    if (animation.Motions().size() > first) animation.Select(int(first));
    return true;
}

void AddReferencedMotions(ViewerState& state) {
    // Cleared before the early return, so a model without animation leaves no names from the
    // previous model.
    state.MissingMotionFiles.clear();
    if (!state.Animation) return;
    ModelAnimation& animation = *state.Animation;
    for (const std::string& reference : animation.Model().motionRefs) {
        const std::string file = FindMotionFile(state.ViewerSettings.meshes, reference);
        if (file.empty()) state.MissingMotionFiles.push_back(reference);
        // A reference without a file is recorded and skipped. A file whose name part is already a
        // source is not added twice. AddMotionFile's refusal is ignored here.
        if (file.empty() || animation.HasSource(FileNamePart(file))) continue;
        std::string why;
        if (std::optional<ogf::FileBytes> bytes = ReadMotionBytes(file, why)) {
            animation.AddMotionFile(std::move(*bytes), FileNamePart(file), file);
        }
    }
}

std::string MissingMotionFilesNote(const ViewerState& state) {
    if (state.MissingMotionFiles.empty()) return {};
    std::string names;
    for (const std::string& reference : state.MissingMotionFiles) {
        // Each reference goes through DisplayText, gets ".omf" and is joined with ", ", with no
        // separator before the first.
        names += (names.empty() ? "" : ", ") + DisplayText(reference) + ".omf";
    }
    const std::string& folder = state.ViewerSettings.meshes;
    // An empty meshes setting is shown as "-" so the message still has its folder figure.
    return LocalMessage(state, msg::kMotionFilesNotFound, {folder.empty() ? "-" : folder, names});
}

}  // namespace kestrel
