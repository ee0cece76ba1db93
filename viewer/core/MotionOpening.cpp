/*
 * Loads motion files into the open model's animation, either a file the user names or those the
 * model's own motion references point to. ReadMotionBytes turns a read failure into a short
 * reason. OpenMotionFile needs a loaded model with an animation, shows each failure in an error
 * box and selects the first motion it added. AddReferencedMotions passes over failures without a
 * word.
 */
#include "viewer/core/MotionOpening.h"

#include "ogf/FileBytes.h"
#include "textures/MotionFiles.h"
#include "viewer/anim/ModelAnimation.h"
#include "viewer/core/MessageTexts.h"
#include "viewer/core/TextUtil.h"
#include "viewer/core/UiPort.h"
#include "viewer/core/ViewerState.h"
#include "viewer/model/PathParts.h"

namespace kestrel {

namespace {

// The bytes of a motion file, or why they cannot be had.
std::optional<ogf::FileBytes> ReadMotionBytes(const std::string& path, std::string& why) {
    ogf::FileReadError error{};
    int systemError = 0;
    ogf::FileBytes bytes = ogf::FileBytes::Read(path, error, systemError);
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
            // A nonzero system code gives the system's own text; without one only a generic phrase
            // is left.
            why = systemError != 0 ? std::generic_category().message(systemError)
                                   : "the file cannot be read";
            break;
    }
    return std::nullopt;
}

}  // namespace

bool HasMotionExtension(std::string_view name) {
    // Only the last four characters are compared, ignoring ASCII case, so "walk.OMF" matches and a
    // name shorter than four characters never does.
    return name.size() >= 4 && EqualsNoCase(name.substr(name.size() - 4), ".omf");
}

bool OpenMotionFile(ViewerState& state, UiPort& ui, const std::string& path) {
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
    const std::size_t first = animation.Motions().size();
    // A returned text means AddMotionFile refused the file, and that text goes into the message.
    if (const auto mismatch =
            animation.AddMotionFile(std::move(*bytes), FileNamePart(path), path)) {
        ui.ShowMessage(kErrorCaption,
                       LocalMessage(state, msg::kMotionFileMismatch, {path, *mismatch}),
                       MessageIcon::Error);
        return false;
    }
    // The count taken before adding is the index of the first motion past the old ones; a file
    // that added no motion leaves the selection as it was.
    if (animation.Motions().size() > first) animation.Select(int(first));
    return true;
}

void AddReferencedMotions(ViewerState& state) {
    if (!state.Animation) return;
    ModelAnimation& animation = *state.Animation;
    for (const std::string& reference : animation.Model().motionRefs) {
        const std::string file = FindMotionFile(state.ViewerSettings.meshes, reference);
        // References with no file found, or whose file name the animation already has as a source,
        // are skipped, so a second call adds no duplicates.
        if (file.empty() || animation.HasSource(FileNamePart(file))) continue;
        std::string why;
        // Unreadable files and AddMotionFile's result are ignored here, and no message is shown.
        if (std::optional<ogf::FileBytes> bytes = ReadMotionBytes(file, why)) {
            animation.AddMotionFile(std::move(*bytes), FileNamePart(file), file);
        }
    }
}

}  // namespace kestrel
