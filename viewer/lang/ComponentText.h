#pragma once

#include <QString>
#include <optional>

#include "viewer/lang/LanguageTables.h"

class QObject;
class QWidget;

namespace kestrel {

// Reads and writes the text a language key addresses on a window, whatever kind of control
// carries it: menus and group boxes (title), actions, buttons and labels (text), tab and tool box
// pages (their tab's text), dialog holders (title), the window itself (window title); a hint is
// the tool tip. A component the window does not have reads as nullopt and is not written.
std::optional<QString> ComponentText(QWidget& window, const LanguageKey& key);
void SetComponentText(QWidget& window, const LanguageKey& key, const QString& text);

}  // namespace kestrel
