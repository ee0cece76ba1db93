#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "viewer/core/state/Command.h"

namespace kestrel {

enum class MessageIcon { Error, Warning, Information };

// The core's narrow view of the windows. The main window implements it with Qt; tests use a
// recording fake (viewer/core/testing/RecordingUiPort.h). Texts are bytes, UTF-8 where valid.
class UiPort {
  public:
    virtual ~UiPort() = default;

    // A modal message box with one OK button, owned by the main window.
    virtual void ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon) = 0;

    // File dialogs. filter is "Description|pattern[|Description|pattern...]" (patterns separated
    // by ';'). nullopt when the user cancels.
    virtual std::optional<std::string> AskOpenFile(std::string_view title,
                                                   std::string_view filter) = 0;
    virtual std::optional<std::string> AskSaveFile(std::string_view title, std::string_view filter,
                                                   std::string_view defaultExtension) = 0;
    // A file-system folder, without a trailing separator; nullopt when cancelled.
    virtual std::optional<std::string> AskFolder(std::string_view title) = 0;
    // A colour as 0x00BBGGRR, the dialog opening at the current one; nullopt when cancelled.
    virtual std::optional<std::uint32_t> AskColor(std::uint32_t current) = 0;

    // Enables or disables the command: every control of the window that gives it (menu item, tool
    // button, side-panel button).
    virtual void SetCommandEnabled(Command command, bool enabled) = 0;
    virtual bool IsCommandEnabled(Command command) const = 0;

    // The status bar's panels, numbered from 0.
    virtual void SetStatusText(int panel, std::string_view text) = 0;
    virtual std::string StatusText(int panel) const = 0;
};

// The caption of the viewer's own error messages.
inline constexpr std::string_view kErrorCaption = "Ошибка!";

}  // namespace kestrel
