/*
 * Opens the main window's tool windows. Each Show method builds its window on the stack with the
 * shared state and UI port, then hands it to `Run`. `Run` sets the fade, optionally centres the
 * window over the main window, and blocks in `exec` until the window closes, so each window lives
 * exactly as long as its modal run.
 */
#include "viewer/windows/ToolWindows.h"

#include <QWidget>

#include "viewer/core/state/ViewerState.h"
#include "viewer/lang/Multilang.h"
#include "viewer/lang/QtTranslations.h"
#include "viewer/windows/AboutWindow.h"
#include "viewer/windows/HotKeysWindow.h"
#include "viewer/windows/OptionsWindow.h"
#include "viewer/windows/fReplTextures.h"
#include "viewer/windows/fTexViewer.h"

namespace kestrel {

ToolWindows::ToolWindows(ViewerState& state, UiPort& ui, QWidget& mainForm, OpenModel openModel)
    : state_(state), ui_(ui), mainForm_(mainForm), openModel_(std::move(openModel)) {}

template <class Window>
void ToolWindows::Run(Window& window, bool centre) {
    // The fade length is only passed on where the platform supports fading; elsewhere the window
    // keeps its own default.
    if (FadingDialog::PlatformCanFade()) window.setFadeDuration(fadeMs_);
    if (centre) window.CentreOver(mainForm_);
    // `exec` is modal and returns only after the window closes, so the stack-allocated window
    // stays valid throughout.
    window.exec();
}

void ToolWindows::ShowAbout() {
    AboutWindow window(&mainForm_);
    Run(window, true);
}

void ToolWindows::ShowHotKeys() {
    HotKeysWindow window(&mainForm_);
    Run(window, true);
}

void ToolWindows::ShowOptions() {
    OptionsWindow window(state_, ui_, &mainForm_, &mainForm_);
    Run(window, true);
}

void ToolWindows::ShowTextureViewer() {
    TfTexView window(state_, ui_, &mainForm_);
    // Not centred: per the header, the texture viewer places itself at its saved bounds.
    Run(window, false);
}

void ToolWindows::ShowModelInfo() {
    // `facts_` is a member passed in by reference, so what one information window learns is
    // available to the next.
    TfModelInf window(state_, ui_, facts_, &mainForm_);
    Run(window, true);
}

void ToolWindows::ShowReplaceTextures() {
    TfReplTex window(state_, ui_, openModel_, &mainForm_);
    Run(window, true);
}

void ToolWindows::RelabelMainForm() {
    Multilang lang(state_.Locations().LanguageFolder, ui_);
    Relabel(lang, state_.ViewerSettings.lng_file, LanguageWindow::MainForm, mainForm_);
    // Besides the main window's own texts, the same language file also sets Qt's translations.
    ApplyQtTranslations(lang, state_.ViewerSettings.lng_file);
}

}  // namespace kestrel
