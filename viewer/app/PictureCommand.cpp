/*
 * Renders one model to a PNG file without a window. ParsePictureRequest turns the command-line
 * parameters into a PictureRequest. RunPictureCommand then makes an off-screen GL context, reads
 * the same settings file the window uses and applies its GL start-up state. It opens the model
 * through ModelOpening with a windowless UiPort, frames it, draws one frame and reads the pixels
 * back. Any std::exception or reported failure inside RunPictureCommand ends as one line on
 * standard error and exit code 1.
 */
#include "viewer/app/PictureCommand.h"

#include <cstdio>
#include <map>
#include <stdexcept>
#include <system_error>

#include "viewer/core/Framing.h"
#include "viewer/core/ModelOpening.h"
#include "viewer/core/ProfileFile.h"
#include "viewer/core/ProfileValues.h"
#include "viewer/core/SettingsFile.h"
#include "viewer/core/UiPort.h"
#include "viewer/core/ViewerState.h"
#include "viewer/model/TOGFModel.h"
#include "viewer/viewport/DevilTextureBackend.h"
#include "viewer/viewport/ModelDrawing.h"
#include "viewer/viewport/OffscreenContext.h"
#include "viewer/viewport/RenderFrame.h"
#include "viewer/viewport/SceneGL.h"

namespace kestrel {

namespace {

// The largest side a picture may have: GL's renderbuffers go no further on the software driver.
constexpr int kMaxPictureSide = 16384;

// The opening's port without a window: the first message is kept for the error line, commands
// and status panels are only remembered.
class PictureUi final : public UiPort {
  public:
    // Only the first message is kept, so later messages from the same opening cannot replace the
    // one that came first.
    void ShowMessage(std::string_view, std::string_view text, MessageIcon) override {
        if (!message) message = std::string(text);
    }
    // With no window there is nobody to ask, so each question here is answered as if cancelled.
    std::optional<std::string> AskOpenFile(std::string_view, std::string_view) override {
        return std::nullopt;
    }
    std::optional<std::string> AskSaveFile(std::string_view, std::string_view,
                                           std::string_view) override {
        return std::nullopt;
    }
    std::optional<std::string> AskFolder(std::string_view) override { return std::nullopt; }
    std::optional<std::uint32_t> AskColor() override { return std::nullopt; }
    void SetCommandEnabled(std::string_view name, bool enabled) override {
        commands[std::string(name)] = enabled;
    }
    // A command that was never set counts as disabled.
    bool IsCommandEnabled(std::string_view name) const override {
        const auto it = commands.find(std::string(name));
        return it != commands.end() && it->second;
    }
    void SetStatusText(int panel, std::string_view text) override {
        status[panel] = std::string(text);
    }
    // A panel that was never set reads as empty text.
    std::string StatusText(int panel) const override {
        const auto it = status.find(panel);
        return it == status.end() ? std::string() : it->second;
    }

    std::optional<std::string> message;
    std::map<std::string, bool> commands;
    std::map<int, std::string> status;
};

// A message of several lines as the one line the command prints.
std::string OneLine(std::string text) {
    // Line breaks become spaces so the text fits the single "kestrel: ..." line; "a\r\nb" becomes
    // "a  b", with two spaces.
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

// Prints the reason and gives 1, which callers return as the exit code.
int Fail(const std::string& why) {
    std::fprintf(stderr, "kestrel: %s\n", OneLine(why).c_str());
    return 1;
}

// Splits at the first x or X, so "640x480" gives {640, 480}.
std::pair<int, int> ParseSize(const std::string& text) {
    const std::size_t x = text.find_first_of("xX");
    std::size_t used1 = 0, used2 = 0;
    int w = 0, h = 0;
    try {
        // A missing separator goes through the same catch, so it gets the format message.
        if (x == std::string::npos) throw std::invalid_argument("");
        // std::stoi throws on no digits or overflow, and both are caught. used1 and used2 count
        // the characters it consumed, and these are checked below.
        w = std::stoi(text.substr(0, x), &used1);
        h = std::stoi(text.substr(x + 1), &used2);
    } catch (const std::exception&) {
        throw std::invalid_argument("--size wants WIDTHxHEIGHT, not \"" + text + "\"");
    }
    // Rejects text that stoi left unread: in "640x480px", used2 is 3 but 5 characters follow the
    // x. Sides that are zero, negative or above kMaxPictureSide are also rejected.
    if (used1 != x || used2 != text.size() - x - 1 || w < 1 || h < 1 || w > kMaxPictureSide ||
        h > kMaxPictureSide) {
        throw std::invalid_argument("--size wants WIDTHxHEIGHT from 1 to " +
                                    std::to_string(kMaxPictureSide) + ", not \"" + text + "\"");
    }
    return {w, h};
}

}  // namespace

// Only a list that starts with --output is a picture request. The loop then scans every parameter,
// that first one included. A repeated --output or --size keeps its last value.
std::optional<PictureRequest> ParsePictureRequest(const std::vector<std::string>& parameters) {
    if (parameters.empty() || parameters.front() != "--output") return std::nullopt;
    PictureRequest request;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const std::string& p = parameters[i];
        if (p == "--output" || p == "--size") {
            // A flag given as the last parameter has no value.
            if (i + 1 >= parameters.size()) throw std::invalid_argument(p + " wants a value");
            // The ++i consumes the value, so it is never taken as the model; "--output --size"
            // names a file "--size".
            const std::string& value = parameters[++i];
            if (p == "--output") {
                request.Output = value;
            } else {
                std::tie(request.Width, request.Height) = ParseSize(value);
            }
        } else if (request.Model.empty()) {
            request.Model = p;
        } else {
            throw std::invalid_argument("one model file at a time, not also \"" + p + "\"");
        }
    }
    // This is reached when the value given to --output is an empty string.
    if (request.Output.empty()) throw std::invalid_argument("--output wants a file name");
    if (request.Model.empty()) throw std::invalid_argument("no model file named");
    return request;
}

int RunPictureCommand(const PictureRequest& request, const std::filesystem::path& programFolder) {
    try {
        std::error_code ec;
        // This check runs before any context is made, so a missing file fails early. With an
        // error_code, a failed check reads as false instead of throwing.
        if (!std::filesystem::is_regular_file(request.Model, ec)) {
            return Fail("no model file " + request.Model);
        }
        // The context must exist before the GL calls below; CurrentGlMaxTextureSide reads its
        // limit further down.
        OffscreenContext context(request.Width, request.Height);
        InitImageLibrary();

        ViewerState state(programFolder);
        TControlSettings controls;
        ReadSettings(ProfileFile::Load(state.ConfigPath()), SystemDecimalSeparator(),
                     state.ViewerSettings, controls);
        SplitSettingsColors(state.ViewerSettings);

        // The window's start-up state, from the same settings.
        SetInitialGLState(request.Width, request.Height, false);
        // Only settings that differ from the start-up state are applied; the projection is set
        // only for a field of view other than 85.
        if (controls.blend_Checked) ApplyBlend(true);
        if (controls.notequal_Checked) ApplyNotEqual(true);
        if (controls.FOV_Value != 85) SetProjection(controls.FOV_Value);
        if (controls.Smoothing) EnableSmoothing();
        SetClearColor(state.ViewerSettings.bk_rgb);

        PictureUi ui;
        DevilTextureBackend textures(CurrentGlMaxTextureSide());
        ModelOpening opening(state, ui, textures);
        opening.OpenModelFile(std::filesystem::absolute(request.Model, ec).string());
        // A message the opening showed is printed as the reason. Without one, a model that still
        // did not load gets a generic line.
        if (ui.message) return Fail(*ui.message);
        if (!state.ModelLoaded || !state.CurrentModel) return Fail("cannot open " + request.Model);

        // A model with no bounds keeps the camera as it is.
        if (const auto box = BoundsOf(*state.CurrentModel)) {
            FrameModel(*box, controls.FOV_Value, state.CameraState);
        }
        FrameRateCounter fps = FrameRateCounter::Steady();
        FrameHooks hooks;
        // RenderFrame calls this hook to draw the model within its frame.
        hooks.DrawModel = [&] { DrawModel(*state.CurrentModel); };
        RenderFrame(state, FrameView{request.Width, request.Height, controls.blend_Checked}, fps,
                    hooks);
        // ReadPixels comes after RenderFrame, so it reads the frame just drawn.
        WritePng(request.Output, context.ReadPixels(), request.Width, request.Height);
        return 0;
    } catch (const std::exception& e) {
        // Exceptions from context creation, settings, drawing or PNG writing all become the one
        // error line.
        return Fail(e.what());
    }
}

}  // namespace kestrel
