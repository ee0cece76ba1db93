#pragma once

#include <functional>
#include <string>

#include "viewer/windows/ModelInf.h"

class QWidget;

namespace kestrel {

class UiPort;
class ViewerState;

// The main window's commands that open the tool windows: each makes a new window, places it
// (centred over the main window; the texture viewer at its saved bounds) and shows it modally.
// Also relabels the main window from the current language file.
class ToolWindows {
  public:
    using OpenModel = std::function<void(const std::string& path)>;
    ToolWindows(ViewerState& state, UiPort& ui, QWidget& mainForm, OpenModel openModel);

    void ShowAbout();            // N4
    void ShowHotKeys();          // N5, tbHotKeys
    void ShowOptions();          // N13, tbSettings
    void ShowTextureViewer();    // N12
    void ShowModelInfo();        // N19
    void ShowReplaceTextures();  // N20

    // OpenLanguageFile(lng_file) and the main window's apply: at start-up, and after the options
    // window applied a newly chosen language.
    void RelabelMainForm();

    // Fade-out length of the windows opened from now on (0: they close at once).
    void setFadeDuration(int ms) { fadeMs_ = ms; }

  private:
    template <class Window>
    void Run(Window& window, bool centre);

    ViewerState& state_;
    UiPort& ui_;
    QWidget& mainForm_;
    OpenModel openModel_;
    ModelFileFacts facts_;  // kept from one information window to the next
    int fadeMs_ = 500;
};

}  // namespace kestrel
