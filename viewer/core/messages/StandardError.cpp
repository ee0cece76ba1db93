/*
 * Shows an error message box with the application's title and the error icon.
 */
#include "viewer/core/messages/StandardError.h"

#include "viewer/core/state/UiPort.h"

namespace kestrel {

void ShowStandardError(UiPort& ui, std::string_view text) {
    ui.ShowMessage(kApplicationTitle, text, MessageIcon::Error);
}

}  // namespace kestrel
