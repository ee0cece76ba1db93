#include "viewer/picture/PictureCommand.h"

#include <exception>

#include "viewer/anim/ModelAnimation.h"
#include "viewer/core/MessageTexts.h"
#include "viewer/core/ModelFraming.h"
#include "viewer/core/ModelOpening.h"
#include "viewer/core/MotionOpening.h"
#include "viewer/core/ProfileFile.h"
#include "viewer/core/ProfileValues.h"
#include "viewer/core/SettingsFile.h"
#include "viewer/core/ViewerState.h"
#include "viewer/model/TOGFModel.h"
#include "viewer/picture/ConsoleUi.h"
#include "viewer/viewport/OffscreenContext.h"
#include "viewer/viewport/ViewerFrame.h"

namespace kestrel {

namespace {

// Puts the model shown into frame N of the motion asked for; why not, when it cannot.
std::optional<std::string> ShowMotionFrame(ViewerState& state, ConsoleUi& ui,
                                           const PictureRequest& request) {
    if (!state.Animation) return request.model + ": the model has no skeleton to move";
    if (!request.omf.empty() && !OpenMotionFile(state, ui, request.omf)) return ui.firstError;
    ModelAnimation& animation = *state.Animation;
    if (!animation.SelectByName(*request.motion)) {
        // Motions damaged part way stop at the damage: a motion asked for past it is damaged,
        // not missing, and the reason says where.
        if (const auto& damage = animation.Damage()) {
            return request.model + ": the motion \"" + *request.motion +
                   "\" cannot be read: the motions are damaged: " + *damage;
        }
        return request.model + ": no motion named \"" + *request.motion + "\"";
    }
    const std::uint32_t frames = animation.Play().Length();
    if (request.frame >= frames) {
        return "the motion \"" + *request.motion + "\" has " + std::to_string(frames) +
               " frames (0 to " + std::to_string(frames == 0 ? 0 : frames - 1) + "), not frame " +
               std::to_string(request.frame);
    }
    animation.Play().SetFrame(request.frame);
    return std::nullopt;
}

}  // namespace

int DrawPicture(const PictureRequest& request, const FileLocations& locations, std::ostream& errors,
                std::string_view program) {
    const auto fail = [&](const std::string& what) {
        errors << program << ": " << OneLine(what) << "\n";
        return 1;
    };
    std::error_code ec;
    try {
        ViewerState state(locations);
        const ProfileFile config = ProfileFile::Load(state.ConfigPath());
        TControlSettings controls;
        ReadSettings(config, SystemDecimalSeparator(), state.ViewerSettings, controls);
        state.ViewerSettings.textures = ReadTexturesFolder(config);
        SplitSettingsColors(state.ViewerSettings);
        // In the interface's language, as the opening's own refusals below.
        if (!std::filesystem::is_regular_file(request.model, ec)) {
            return fail(LocalMessage(state,
                                     std::filesystem::is_directory(request.model, ec)
                                         ? msg::kPictureIsFolder
                                         : msg::kPictureNoSuchFile,
                                     {request.model}));
        }

        OffscreenContext context(request.width, request.height);
        // The window's frame set-up from the same settings; a mesh without its texture is
        // shaded, so that its shape reads in the picture.
        const FrameSwitches switches = SwitchesFromSettings(controls);
        ViewerFrame frame(state, UntexturedLook::kShaded);
        frame.SetUp(request.width, request.height, switches);
        ConsoleUi ui;
        ModelOpeningHooks picture;
        picture.ForWindow = false;
        ModelOpening opening(state, ui, picture);
        opening.OpenModelFile(std::filesystem::absolute(request.model, ec).string());
        if (!state.ModelLoaded || !state.CurrentModel) {
            return fail(ui.firstError.empty() ? request.model + ": the model cannot be opened"
                                              : ui.firstError);
        }
        state.CameraState =
            FrameWholeModel(BoundsOf(*state.CurrentModel), static_cast<float>(controls.FOV_Value),
                            request.width, request.height);
        if (request.motion) {
            if (const auto why = ShowMotionFrame(state, ui, request)) return fail(*why);
        }

        FrameRateCounter fps = FrameRateCounter::Steady();
        frame.Draw(request.width, request.height, switches, fps);

        const std::vector<std::uint8_t> pixels = context.ReadRgba();
        frame.Release();
        std::string writeError;
        if (!WritePng(pixels, request.width, request.height, request.output, writeError)) {
            return fail(request.output.string() + ": " + writeError);
        }
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return 0;
}

}  // namespace kestrel
