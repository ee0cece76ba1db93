// The main window as the core's port: messages and dialogs (to the test's port when one is given),
// commands enabled by their component names, the status panels.
#include <QAction>
#include <QLabel>
#include <algorithm>
#include <vector>

#include "viewer/app/QtDialogs.h"
#include "viewer/app/TMainForm.h"
#include "viewer/core/messages/MessageTexts.h"

namespace kestrel {

// A string_view need not end in a null, so its length goes along. findChild searches all
// descendants and gives the first object with that name, or null.
QObject* TMainForm::Component(std::string_view name) const {
    return findChild<QObject*>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

void TMainForm::ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon) {
    // With a dialog port set, every message and dialog goes to it and no Qt window opens;
    // returning the port's void call just passes it through.
    if (options_.dialogs != nullptr) return options_.dialogs->ShowMessage(caption, text, icon);
    QtShowMessage(this, DisplayedCaption(state_, caption, icon == MessageIcon::Error), text, icon);
}

std::optional<std::string> TMainForm::AskOpenFile(std::string_view title, std::string_view filter) {
    if (options_.dialogs != nullptr) return options_.dialogs->AskOpenFile(title, filter);
    return QtAskOpenFile(this, title, filter);
}

std::optional<std::string> TMainForm::AskSaveFile(std::string_view title, std::string_view filter,
                                                  std::string_view defaultExtension) {
    if (options_.dialogs != nullptr) {
        return options_.dialogs->AskSaveFile(title, filter, defaultExtension);
    }
    return QtAskSaveFile(this, title, filter, defaultExtension);
}

std::optional<std::string> TMainForm::AskFolder(std::string_view title) {
    if (options_.dialogs != nullptr) return options_.dialogs->AskFolder(title);
    return QtAskFolder(this, title);
}

std::optional<std::uint32_t> TMainForm::AskColor(std::uint32_t current) {
    if (options_.dialogs != nullptr) return options_.dialogs->AskColor(current);
    return QtAskColor(this, current);
}

// Sets each control found for the command, telling actions from widgets; any other object is left
// alone. Controls not built yet are not found and keep their built state.
void TMainForm::SetCommandEnabled(Command command, bool enabled) {
    for (QObject* c : CommandControls(command)) {
        if (auto* action = qobject_cast<QAction*>(c)) {
            action->setEnabled(enabled);
        } else if (auto* widget = qobject_cast<QWidget*>(c)) {
            widget->setEnabled(enabled);
        }
    }
}

bool TMainForm::IsCommandEnabled(Command command) const {
    const std::vector<QObject*> controls = CommandControls(command);
    const auto enabled = [](QObject* c) {
        if (auto* action = qobject_cast<QAction*>(c)) return action->isEnabled();
        if (auto* widget = qobject_cast<QWidget*>(c)) return widget->isEnabled();
        return false;
    };
    // A command with no control found reads as disabled; one with two controls is enabled only
    // when both are.
    return !controls.empty() && std::all_of(controls.begin(), controls.end(), enabled);
}

// Out-of-range panel numbers are ignored. The tool tip repeats the whole text, which the panel may
// not have room to show.
void TMainForm::SetStatusText(int panel, std::string_view text) {
    if (panel < 0 || panel >= static_cast<int>(statusPanels_.size())) return;
    QLabel* label = statusPanels_[static_cast<std::size_t>(panel)];
    label->setText(ToQt(text));
    label->setToolTip(label->text());
}

std::string TMainForm::StatusText(int panel) const {
    // An out-of-range panel reads as empty text.
    if (panel < 0 || panel >= static_cast<int>(statusPanels_.size())) return {};
    return FromQt(statusPanels_[static_cast<std::size_t>(panel)]->text());
}

}  // namespace kestrel
