#include "viewer/windows/ToolWindow.h"

#include "viewer/core/state/ViewerState.h"

namespace kestrel {

ToolWindow::ToolWindow(ViewerState& state, UiPort& ui, LanguageWindow language, QWidget* parent)
    : FadingDialog(parent), state_(state), ui_(ui), language_(language) {}

void ToolWindow::setVisible(bool visible) {
    // Only a hidden window is shown anew, and it shows with its new texts. A restore from the
    // minimised state sends a show event but does not pass here.
    if (visible && isHidden()) RelabelSelf();
    FadingDialog::setVisible(visible);
}

void ToolWindow::RelabelSelf() {
    Multilang lang(state_.Locations().LanguageFolder, ui_);
    Relabel(lang, state_.ViewerSettings.lng_file, language_, *this);
}

}  // namespace kestrel
