#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace kestrel {

// The commands whose availability the core decides, named by what they do. The core enables and
// disables them by role; the main window maps each to its controls (a menu item, and where there
// is one, its tool or side-panel button), so the component names the language files address stay
// a matter of the window alone.
enum class Command {
    ExportMenu,       // the export submenu
    ExportSmd,        // the open model as SMD
    ExportObj,        // the open model as OBJ
    ExportGltf,       // the open model as glTF
    ReloadModel,      // the open model read again from its file
    CopyToClipboard,  // the model file onto the clipboard
    ModelInfo,        // the model information window
    ReplaceTextures,  // the texture replacement window
    TextureViewer,    // the texture viewer
    PreviousModel,    // the previous model file of the folder
    NextModel,        // the next model file of the folder
    FitToView,        // the whole model framed
    OpenMotion,       // motion files opened for the model's skeleton
    PlayMotion,       // the selected motion played or paused
    MotionBack,       // one frame back
    MotionForward,    // one frame forward
};

inline constexpr std::array kAllCommands = {
    Command::ExportMenu,    Command::ExportSmd,       Command::ExportObj,  Command::ExportGltf,
    Command::ReloadModel,   Command::CopyToClipboard, Command::ModelInfo,  Command::ReplaceTextures,
    Command::TextureViewer, Command::PreviousModel,   Command::NextModel,  Command::FitToView,
    Command::OpenMotion,    Command::PlayMotion,      Command::MotionBack, Command::MotionForward,
};

static_assert(kAllCommands.size() == static_cast<std::size_t>(Command::MotionForward) + 1,
              "every command is listed once");

// The role's name, for test failure messages and logs.
constexpr std::string_view CommandRoleName(Command c) {
    switch (c) {
        case Command::ExportMenu:
            return "ExportMenu";
        case Command::ExportSmd:
            return "ExportSmd";
        case Command::ExportObj:
            return "ExportObj";
        case Command::ExportGltf:
            return "ExportGltf";
        case Command::ReloadModel:
            return "ReloadModel";
        case Command::CopyToClipboard:
            return "CopyToClipboard";
        case Command::ModelInfo:
            return "ModelInfo";
        case Command::ReplaceTextures:
            return "ReplaceTextures";
        case Command::TextureViewer:
            return "TextureViewer";
        case Command::PreviousModel:
            return "PreviousModel";
        case Command::NextModel:
            return "NextModel";
        case Command::FitToView:
            return "FitToView";
        case Command::OpenMotion:
            return "OpenMotion";
        case Command::PlayMotion:
            return "PlayMotion";
        case Command::MotionBack:
            return "MotionBack";
        case Command::MotionForward:
            return "MotionForward";
    }
    return "?";
}

}  // namespace kestrel
