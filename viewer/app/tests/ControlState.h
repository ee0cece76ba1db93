#pragma once

#include <QAction>
#include <QWidget>
#include <string_view>

#include "viewer/app/TMainForm.h"

namespace kestrel::testing {

// Whether the main window's control with this component name (a menu item, tool button or
// side-panel button) is enabled; false when there is no such control.
inline bool ControlEnabled(const TMainForm& form, std::string_view name) {
    QObject* c = form.Component(name);
    if (auto* action = qobject_cast<QAction*>(c)) return action->isEnabled();
    if (auto* widget = qobject_cast<QWidget*>(c)) return widget->isEnabled();
    return false;
}

}  // namespace kestrel::testing
