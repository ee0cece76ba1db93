#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "viewer/core/state/UiPort.h"

class QWidget;

namespace kestrel {

// Core bytes to Qt text (UTF-8 when valid, else Windows-1251) and back (UTF-8).
QString ToQt(std::string_view bytes);
std::string FromQt(const QString& text);

// The Qt dialogs behind the main window's UiPort, owned by `owner`.
void QtShowMessage(QWidget* owner, std::string_view caption, std::string_view text,
                   MessageIcon icon);
std::optional<std::string> QtAskOpenFile(QWidget* owner, std::string_view title,
                                         std::string_view filter);
std::optional<std::string> QtAskSaveFile(QWidget* owner, std::string_view title,
                                         std::string_view filter,
                                         std::string_view defaultExtension);
std::optional<std::string> QtAskFolder(QWidget* owner, std::string_view title);
std::optional<std::uint32_t> QtAskColor(QWidget* owner, std::uint32_t current);

// "Description|pattern|..." to Qt's "Description (pattern);;..." form; a description that ends in
// its own patterns ("Text File(*.txt)|*.txt") is taken as it is, so they show once.
QString QtFilter(std::string_view filter);

// The extension a Qt name filter stands for ("Windows Bitmap(*.bmp)" gives "bmp"): its first
// pattern of the form "*.ext"; empty when it has none ("All files (*)").
QString QtFilterSuffix(const QString& nameFilter);

}  // namespace kestrel
