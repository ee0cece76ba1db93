#include "viewer/windows/ToolWindow.h"

#include "viewer/core/ViewerState.h"

namespace kestrel {

ToolWindow::ToolWindow(ViewerState& state, UiPort& ui, LanguageWindow language, QWidget* parent)
    : FadingDialog(parent), state_(state), ui_(ui), language_(language) {}

void ToolWindow::showEvent(QShowEvent* event) {
    FadingDialog::showEvent(event);
    RelabelSelf();
}

void ToolWindow::RelabelSelf() {
    Multilang lang(state_.Locations().LanguageFolder, ui_);
    Relabel(lang, state_.ViewerSettings.lng_file, language_, *this);
}

}  // namespace kestrel
