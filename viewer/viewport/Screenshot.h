#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <filesystem>
#include <stdexcept>
#include <string>

class QDateTime;
class QLocale;

namespace kestrel {

struct TViewerSettings;

// The screenshot's picture from the picture of the main window's client area (below the menu):
// the client area without the tool bar strip and 3 more pixels, stretched vertically back to the
// client height (nearest rows, no horizontal stretch), cut to the viewport's width and its
// height + 29 pixels.
QImage ScreenshotArea(const QImage& client, int toolBarHeight, QSize panelSize);

// The file name without folder and extension: the local date and time to the second, as
// "2025-12-11 09.05.07" in every locale, so that screenshots sort by when they were taken; two in
// one second share the name (the second replaces the first). No ":", which some file systems
// cannot hold.
std::string ScreenshotBaseName(const QDateTime& now);

// The folder screenshots go to: the current folder when it is writable, else the user's pictures
// folder (made when missing).
std::filesystem::path ScreenshotFolder();

// A BMP file of the picture (24-bit).
QByteArray EncodeBmp(const QImage& picture);

// The screenshot could not be encoded or written.
class ScreenshotError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Writes the picture as folder/baseName + ".jpeg" when ident_format_screen is exactly "jpeg"
// (a jpeg_quality outside 1..100 is first set to 100 in the settings), else + ".bmp"; an existing
// file of that name is replaced. Returns the file written; throws ScreenshotError.
std::filesystem::path SaveScreenshot(const QImage& picture, TViewerSettings& settings,
                                     const std::filesystem::path& folder,
                                     const std::string& baseName);

}  // namespace kestrel
