#include "viewer/picture/PictureCommand.h"

#include <QImage>
#include <QSaveFile>
#include <QString>
#include <charconv>
#include <exception>
#include <string_view>

#include "viewer/anim/ModelAnimation.h"
#include "viewer/core/CommandLine.h"
#include "viewer/core/ModelFraming.h"
#include "viewer/core/ModelOpening.h"
#include "viewer/core/MotionOpening.h"
#include "viewer/core/ProfileFile.h"
#include "viewer/core/ProfileValues.h"
#include "viewer/core/SettingsFile.h"
#include "viewer/core/UiPort.h"
#include "viewer/core/ViewerState.h"
#include "viewer/model/TOGFModel.h"
#include "viewer/viewport/GlTextureBackend.h"
#include "viewer/viewport/ModelDrawing.h"
#include "viewer/viewport/OffscreenContext.h"
#include "viewer/viewport/RenderFrame.h"
#include "viewer/viewport/SceneGL.h"

namespace kestrel {

namespace {

constexpr std::string_view kOutputOption = "--output";
constexpr std::string_view kSizeOption = "--size";
constexpr std::string_view kMotionOption = "--motion";
constexpr std::string_view kFrameOption = "--frame";
constexpr std::string_view kOmfOption = "--omf";
constexpr int kMaxSide = 16384;

// The core's view of a window that is not there: the first message is kept to be printed as the
// one line of the failure; questions are answered as cancelled.
class ConsoleUi final : public UiPort {
  public:
    void ShowMessage(std::string_view, std::string_view text, MessageIcon icon) override {
        if (icon == MessageIcon::Error && firstError.empty()) firstError = text;
    }
    std::optional<std::string> AskOpenFile(std::string_view, std::string_view) override {
        return std::nullopt;
    }
    std::optional<std::string> AskSaveFile(std::string_view, std::string_view,
                                           std::string_view) override {
        return std::nullopt;
    }
    std::optional<std::string> AskFolder(std::string_view) override { return std::nullopt; }
    std::optional<std::uint32_t> AskColor(std::uint32_t) override { return std::nullopt; }
    void SetCommandEnabled(std::string_view, bool) override {}
    bool IsCommandEnabled(std::string_view) const override { return false; }
    void SetStatusText(int, std::string_view) override {}
    std::string StatusText(int) const override { return {}; }

    std::string firstError;
};

std::optional<int> Side(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxSide) {
        return std::nullopt;
    }
    return value;
}

// A message of the core may hold line breaks (the message boxes' "\r"); the console gets one line.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return text;
}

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

bool WritePng(const std::vector<std::uint8_t>& rgba, int width, int height,
              const std::filesystem::path& output, std::string& error) {
    const QImage image(rgba.data(), width, height, width * 4, QImage::Format_RGBA8888);
    QSaveFile file(QString::fromStdString(output.string()));
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString().toStdString();
        return false;
    }
    // The picture is opaque: the buffer's alpha is whatever the drawing left.
    if (!image.convertToFormat(QImage::Format_RGB32).save(&file, "PNG") || !file.commit()) {
        error = file.errorString().toStdString();
        return false;
    }
    return true;
}

bool AsksForPicture(const std::vector<std::string>& parameters) {
    for (const std::string& p : parameters) {
        if (p == kOutputOption) return true;
    }
    return false;
}

PictureParse ParsePictureArguments(const std::vector<std::string>& parameters) {
    PictureRequest request;
    bool haveOutput = false;
    bool haveFrame = false;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const std::string& p = parameters[i];
        if (p == kOutputOption || p == kSizeOption || p == kMotionOption || p == kFrameOption ||
            p == kOmfOption) {
            if (i + 1 >= parameters.size()) return {std::nullopt, p + " needs a value"};
            const std::string& value = parameters[++i];
            if (p == kMotionOption) {
                request.motion = value;
                continue;
            }
            if (p == kOmfOption) {
                request.omf = value;
                continue;
            }
            if (p == kFrameOption) {
                const auto [end, error] =
                    std::from_chars(value.data(), value.data() + value.size(), request.frame);
                if (error != std::errc() || end != value.data() + value.size()) {
                    return {std::nullopt,
                            "--frame takes a frame number from 0, not \"" + value + "\""};
                }
                haveFrame = true;
                continue;
            }
            if (p == kOutputOption) {
                request.output = value;
                haveOutput = true;
                continue;
            }
            const std::size_t x = value.find_first_of("xX");
            const auto w =
                x == std::string::npos ? std::nullopt : Side(std::string_view(value).substr(0, x));
            const auto h =
                x == std::string::npos ? std::nullopt : Side(std::string_view(value).substr(x + 1));
            if (!w || !h) {
                return {std::nullopt, "--size takes WIDTHxHEIGHT, 1 to " +
                                          std::to_string(kMaxSide) + " pixels a side, not \"" +
                                          value + "\""};
            }
            request.width = *w;
            request.height = *h;
            continue;
        }
        rest.push_back(p);
    }
    if (!haveOutput || request.output.empty()) return {std::nullopt, "--output needs a file name"};
    request.model = JoinCommandLine(rest);
    if (request.model.empty()) return {std::nullopt, "no model file named"};
    if (!request.motion && (haveFrame || !request.omf.empty())) {
        return {std::nullopt, "--frame and --omf need --motion NAME"};
    }
    return {request, {}};
}

int DrawPicture(const PictureRequest& request, const FileLocations& locations, std::ostream& errors,
                std::string_view program) {
    const auto fail = [&](const std::string& what) {
        errors << program << ": " << OneLine(what) << "\n";
        return 1;
    };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(request.model, ec)) {
        return fail(request.model + ": " +
                    (std::filesystem::is_directory(request.model, ec)
                         ? "is a folder, not a model file"
                         : "no such file"));
    }
    try {
        ViewerState state(locations);
        const ProfileFile config = ProfileFile::Load(state.ConfigPath());
        TControlSettings controls;
        ReadSettings(config, SystemDecimalSeparator(), state.ViewerSettings, controls);
        state.ViewerSettings.textures = ReadTexturesFolder(config);
        SplitSettingsColors(state.ViewerSettings);

        OffscreenContext context(request.width, request.height);
        // The window's start-up state of GL, from the same settings.
        SetInitialGLState(request.width, request.height, false);
        if (controls.blend_Checked) ApplyBlend(true);
        if (controls.notequal_Checked) ApplyNotEqual(true);
        SetProjection(controls.FOV_Value);
        if (controls.Smoothing) EnableSmoothing();
        SetClearColor(state.ViewerSettings.bk_rgb);

        GlTextureBackend textures(CurrentGlMaxTextureSide());
        ConsoleUi ui;
        ModelOpeningHooks picture;
        picture.ForWindow = false;
        ModelOpening opening(state, ui, textures, picture);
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
        FrameView view;
        view.clientWidth = request.width;
        view.clientHeight = request.height;
        view.blendChecked = controls.blend_Checked;
        FrameHooks hooks;
        hooks.DrawModel = [&] {
            // A mesh without its texture is shaded, so that its shape reads in the picture.
            DrawModel(
                *state.CurrentModel,
                state.Animation ? state.Animation->Posed(false) : std::span<const PosedMesh>{},
                UntexturedLook::kShaded);
        };
        RenderFrame(state, view, fps, hooks);

        std::string writeError;
        if (!WritePng(context.ReadRgba(), request.width, request.height, request.output,
                      writeError)) {
            return fail(request.output.string() + ": " + writeError);
        }
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return 0;
}

}  // namespace kestrel
