/*
 * Builds and saves screenshots. ScreenshotArea cuts the viewport region out of a capture of the
 * main window's client area, and ScreenshotBaseName and ScreenshotFolder decide where it goes.
 * SaveScreenshot encodes the picture as JPEG or BMP and writes the file in a single replace. Every
 * failure comes out as ScreenshotError.
 */
#include "viewer/viewport/Screenshot.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "viewer/core/state/ViewerSettings.h"
#include "viewer/viewport/JpegWriter.h"

namespace kestrel {

QImage ScreenshotArea(const QImage& client, int toolBarHeight, QSize panelSize) {
    const int cw = client.width();
    const int ch = client.height();
    const int top = toolBarHeight + 3;
    QImage picture(panelSize.width(), panelSize.height() + 29, QImage::Format_RGB32);
    // Columns past the client width and rows past its height stay black.
    picture.fill(Qt::black);
    const QImage source = client.convertToFormat(QImage::Format_RGB32);
    const int columns = std::min(picture.width(), cw);
    // There is nothing to copy when the client is empty or the tool bar strip covers all of it.
    if (ch <= 0 || top >= ch || columns <= 0) return picture;
    // Row y of the picture shows client row top + y * (ch - top) / ch.
    for (int y = 0; y < std::min(picture.height(), ch); ++y) {
        // Example: ch of 600 and a tool bar of 27 give a top of 30. Row 0 reads row 30, and row
        // 599 reads 30 + 599 * 570 / 600 = 599, so the last row read stays inside the client.
        const int from = top + static_cast<int>(static_cast<long long>(y) * (ch - top) / ch);
        std::copy_n(reinterpret_cast<const QRgb*>(source.constScanLine(from)), columns,
                    reinterpret_cast<QRgb*>(picture.scanLine(y)));
    }
    return picture;
}

std::string ScreenshotBaseName(const QDateTime& now) {
    // Digits only, whatever the locale: the user's own formats glued time and date together and
    // brought month names, spaces and slashes ("04.11.0314 Dec 2026").
    return now.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")).toStdString();
}

std::filesystem::path ScreenshotFolder() {
    const QFileInfo current(QDir::currentPath());
    if (current.isDir() && current.isWritable()) return QDir::currentPath().toStdString();
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty()) pictures = QDir::homePath();
    // mkpath also makes any missing parent folders. If it fails, opening the file later fails and
    // throws ScreenshotError.
    QDir().mkpath(pictures);
    return pictures.toStdString();
}

QByteArray EncodeBmp(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP")) {
        throw ScreenshotError("The picture could not be encoded as BMP.");
    }
    return bytes;
}

std::filesystem::path SaveScreenshot(const QImage& picture, TViewerSettings& settings,
                                     const std::filesystem::path& folder,
                                     const std::string& baseName) {
    QByteArray bytes;
    std::filesystem::path file;
    if (settings.ident_format_screen == "jpeg") {
        if (settings.jpeg_quality > 100 || settings.jpeg_quality < 1) settings.jpeg_quality = 100;
        try {
            bytes = EncodeJpeg(picture, settings.jpeg_quality);
        } catch (const ImageEncodeError& e) {
            // Encoder errors are rethrown as ScreenshotError so callers need catch only one type.
            throw ScreenshotError(e.what());
        }
        file = folder / (baseName + ".jpeg");
    } else {
        bytes = EncodeBmp(picture);
        file = folder / (baseName + ".bmp");
    }
    // QSaveFile writes to a temporary file and commit then replaces the target, so a failed write
    // leaves any earlier file of that name untouched.
    QSaveFile out(QString::fromStdString(file.string()));
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        throw ScreenshotError("Cannot write the screenshot \"" + file.string() +
                              "\": " + out.errorString().toStdString());
    }
    return file;
}

}  // namespace kestrel
