/*
 * Wraps the drawn RGBA buffer in a QImage and saves it through QSaveFile. QSaveFile writes to a
 * temporary file and puts it in place only on commit.
 */
#include "viewer/picture/PngFile.h"

#include <QImage>
#include <QSaveFile>
#include <QString>

namespace kestrel {

bool WritePng(const std::vector<std::uint8_t>& rgba, int width, int height,
              const std::filesystem::path& output, std::string& error) {
    // Rows are width*4 bytes apart, so `rgba` must hold width*height*4 bytes.
    const QImage image(rgba.data(), width, height, width * 4, QImage::Format_RGBA8888);
    QSaveFile file(QString::fromStdString(output.string()));
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString().toStdString();
        return false;
    }
    // The picture is opaque: the buffer's alpha is whatever the drawing left.
    if (!image.convertToFormat(QImage::Format_RGB32).save(&file, "PNG") || !file.commit()) {
        error = file.errorString().toStdString();
        return false;
    }
    return true;
}

}  // namespace kestrel
