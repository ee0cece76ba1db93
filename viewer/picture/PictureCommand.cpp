/*
 * Makes one picture without a window. It reads the settings the window would read, checks the
 * model path, and opens the model with the window's own opening code while a ConsoleUi keeps its
 * first error. It then frames the camera on the whole model, poses a motion frame if one was asked
 * for, draws into an off-screen buffer and writes that as PNG. Every failure, thrown exceptions
 * included, leaves through `fail` as one line on `errors` and exit code 1.
 */
#include "viewer/picture/PictureCommand.h"

#include <exception>

#include "viewer/anim/ModelAnimation.h"
#include "viewer/core/camera/ModelFraming.h"
#include "viewer/core/messages/MessageTexts.h"
#include "viewer/core/opening/ModelOpening.h"
#include "viewer/core/opening/MotionOpening.h"
#include "viewer/core/profile/ProfileFile.h"
#include "viewer/core/profile/ProfileValues.h"
#include "viewer/core/settings/SettingsFile.h"
#include "viewer/core/state/ViewerState.h"
#include "viewer/model/TOGFModel.h"
#include "viewer/picture/ConsoleUi.h"
#include "viewer/viewport/OffscreenContext.h"
#include "viewer/viewport/ViewerFrame.h"

namespace kestrel {

namespace {

// Puts the model shown into frame N of the motion asked for; why not, when it cannot, in the
// interface's language.
std::optional<std::string> ShowMotionFrame(ViewerState& state, ConsoleUi& ui,
                                           const PictureRequest& request) {
    const MessageSource texts = MessagesOf(state);
    const std::string& motion = *request.motion;
    // A model without animation data has no skeleton to pose, so a motion cannot be shown.
    if (!state.Animation) return texts(msg::kPictureNoSkeleton, {request.model});
    // When the .omf cannot be opened, the reason given is whatever the opening reported first
    // through `ui`.
    if (!request.omf.empty() && !OpenMotionFile(state, ui, request.omf)) return ui.firstError;
    ModelAnimation& animation = *state.Animation;
    if (!animation.SelectByName(motion)) {
        // Motions damaged part way stop at the damage: a motion asked for past it is damaged,
        // not missing, and the reason says where.
        if (animation.Damage()) {
            const ogf::Warning damage{ogf::Part::kMotions, animation.DamagePath(),
                                      animation.DamageFault(), *animation.Damage()};
            return texts(msg::kPictureMotionDamaged,
                         {request.model, motion, WarningText(texts, damage)});
        }
        return texts(msg::kPictureNoMotion, {request.model, motion});
    }
    const std::uint32_t frames = animation.Play().Length();
    // Frames count from 0. With a length of 30, frames 0 to 29 are accepted; 30 is refused with
    // "30", "29" and "30". With a length of 0, every frame is refused and the last frame is shown
    // as 0 rather than wrapping below zero.
    if (request.frame >= frames) {
        return texts(msg::kPictureNoFrame,
                     {request.model, motion, std::to_string(frames),
                      std::to_string(frames == 0 ? 0 : frames - 1), std::to_string(request.frame)});
    }
    animation.Play().SetFrame(request.frame);
    return std::nullopt;
}

}  // namespace

int DrawPicture(const PictureRequest& request, const FileLocations& locations, std::ostream& errors,
                std::string_view program) {
    // Prefixes the program's name, flattens line breaks and returns 1, so each call site can
    // `return fail(...)`.
    const auto fail = [&](const std::string& what) {
        errors << program << ": " << OneLine(what) << "\n";
        return 1;
    };
    // The filesystem queries that take `ec` report errors through it instead of throwing.
    // is_regular_file then returns false, so a path that cannot be examined is reported as missing
    // or as a folder.
    std::error_code ec;
    try {
        ViewerState state(locations);
        const ProfileFile config = ProfileFile::Load(state.ConfigPath());
        TControlSettings controls;
        ReadSettings(config, SystemDecimalSeparator(), state.ViewerSettings, controls);
        state.ViewerSettings.textures = ReadTexturesFolder(config);
        SplitSettingsColors(state.ViewerSettings);
        // In the interface's language, as the opening's own refusals below: "FILE: reason", the
        // file as given without its ".." steps.
        const std::string shown = ShownPath(request.model);
        // Only a regular file goes on to the opening; a folder and a missing path get separate
        // texts.
        if (!std::filesystem::is_regular_file(request.model, ec)) {
            return fail(LocalMessage(state,
                                     std::filesystem::is_directory(request.model, ec)
                                         ? msg::kPictureIsFolder
                                         : msg::kPictureNoSuchFile,
                                     {shown}));
        }

        // The context is declared before `frame`, so it is destroyed after it.
        OffscreenContext context(request.width, request.height);
        // The window's frame set-up from the same settings; a mesh without its texture is
        // shaded, so that its shape reads in the picture.
        const FrameSwitches switches = SwitchesFromSettings(controls);
        ViewerFrame frame(state);
        frame.SetUp(request.width, request.height, switches);
        ConsoleUi ui;
        ModelOpeningHooks picture;
        picture.ForWindow = false;
        ModelOpening opening(state, ui, picture);
        // The opening is given the absolute, normalised path, so ReasonAfterPath below strips that
        // same form from its messages.
        const std::string opened =
            std::filesystem::absolute(request.model, ec).lexically_normal().string();
        opening.OpenModelFile(opened);
        // Both flags must hold. When the opening failed without showing an error, a generic "not
        // opened" text is used.
        if (!state.ModelLoaded || !state.CurrentModel) {
            return fail(ui.firstError.empty()
                            ? LocalMessage(state, msg::kPictureNotOpened, {shown})
                            : shown + ": " + ReasonAfterPath(ui.firstError, opened));
        }
        // The framing is taken from the unposed model before any motion frame is set, so pictures
        // of different frames of one motion share the camera.
        state.CameraState =
            FrameWholeModel(BoundsOf(*state.CurrentModel), static_cast<float>(controls.FOV_Value),
                            request.width, request.height);
        if (request.motion) {
            if (const auto why = ShowMotionFrame(state, ui, request)) return fail(*why);
        }

        FrameRateCounter fps = FrameRateCounter::Steady();
        frame.Draw(request.width, request.height, switches, fps);

        // The pixels are read after Draw and before Release.
        const std::vector<std::uint8_t> pixels = context.ReadRgba();
        frame.Release();
        std::string writeError;
        // A write failure names the output file, followed by the reason WritePng gives.
        if (!WritePng(pixels, request.width, request.height, request.output, writeError)) {
            return fail(request.output.string() + ": " + writeError);
        }
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    // Reached only after WritePng succeeded.
    return 0;
}

}  // namespace kestrel
