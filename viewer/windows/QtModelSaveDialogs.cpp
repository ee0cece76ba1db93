/*
 * Shows the two questions a model save asks as Qt dialogs: a save-file dialog that opens at a
 * proposed name, and a yes/no box. Both are modal over `owner_` and return plain strings or
 * booleans, so the save code never touches Qt types.
 */
#include "viewer/windows/QtModelSaveDialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace kestrel {

namespace {

// A string_view need not end in a null byte, so the length is passed explicitly rather than
// relying on a terminator.
QString Text(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

std::optional<std::string> QtModelSaveDialogs::AskModelFile(std::string_view title,
                                                            std::string_view proposed) {
    QFileDialog dialog(owner_, Text(title), {}, "S.T.A.L.K.E.R Models (*.ogf)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The save says itself what it does with a file that exists (it keeps it as .bak).
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix("ogf");
    // The proposed path is decoded with the file system's encoding, matching `encodeName` on the
    // way back, so a name that is not valid UTF-8 survives the round trip.
    dialog.selectFile(
        QFile::decodeName(QByteArray(proposed.data(), static_cast<qsizetype>(proposed.size()))));
    // A cancelled dialog, or one accepted with nothing selected, both mean "no file", and the save
    // does not go ahead.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return QFile::encodeName(dialog.selectedFiles().front()).toStdString();
}

bool QtModelSaveDialogs::ConfirmReplace(std::string_view caption, std::string_view text) {
    QString message = Text(text);
    // The text uses '\r' as its line break; "line one\rline two" becomes two lines in the box.
    message.replace('\r', '\n');
    // No is the default button, so pressing Enter does not replace anything.
    return QMessageBox::question(owner_, Text(caption), message, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace kestrel
