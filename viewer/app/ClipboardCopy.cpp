/*
 * Builds clipboard data through which file managers paste the model file itself, and places it on
 * the clipboard.
 */
#include "viewer/app/ClipboardCopy.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QList>
#include <QUrl>

namespace kestrel {

std::unique_ptr<QMimeData> ModelFileMimeData(const std::string& path) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    // The GNOME list starts with the operation word, and each URL follows on its own line.
    QByteArray gnome("copy");
    if (!path.empty()) {
        const QUrl url = QUrl::fromLocalFile(
            QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).absoluteFilePath());
        urls.append(url);
        gnome += "\n" + url.toEncoded();
    }
    data->setUrls(urls);
    data->setData("x-special/gnome-copied-files", gnome);
    return data;
}

void CopyModelFileToClipboard(const std::string& path) {
    // release hands the object to the clipboard, which owns it from then on.
    QGuiApplication::clipboard()->setMimeData(ModelFileMimeData(path).release());
}

}  // namespace kestrel
