#include "viewer/app/QtDialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

#include "viewer/core/profile/TextUtil.h"

namespace kestrel {

QString ToQt(std::string_view bytes) {
    return QString::fromStdString(DisplayText(bytes));
}

std::string FromQt(const QString& text) {
    return text.toStdString();
}

QString QtFilter(std::string_view filter) {
    const QStringList parts = ToQt(filter).split('|');
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        // A description that already ends in its patterns ("Text File(*.txt)") is shown as it
        // is; Qt takes the patterns from its parentheses.
        if (parts[i].endsWith("(" + patterns + ")")) {
            entries << parts[i];
        } else {
            entries << parts[i] + " (" + patterns + ")";
        }
    }
    return entries.join(";;");
}

void QtShowMessage(QWidget* owner, std::string_view caption, std::string_view text,
                   MessageIcon icon) {
    QString body = ToQt(text);
    body.replace("\r\n", "\n");
    body.replace('\r', '\n');  // a lone carriage return separates lines in the messages
    const QMessageBox::Icon qtIcon = icon == MessageIcon::Error     ? QMessageBox::Critical
                                     : icon == MessageIcon::Warning ? QMessageBox::Warning
                                                                    : QMessageBox::Information;
    QMessageBox box(qtIcon, ToQt(caption), body, QMessageBox::Ok, owner);
    box.exec();
}

std::optional<std::string> QtAskOpenFile(QWidget* owner, std::string_view title,
                                         std::string_view filter) {
    const QString name = QFileDialog::getOpenFileName(owner, ToQt(title), {}, QtFilter(filter));
    if (name.isEmpty()) return std::nullopt;
    return FromQt(name);
}

QString QtFilterSuffix(const QString& nameFilter) {
    const int open = nameFilter.lastIndexOf('(');
    const int close = nameFilter.lastIndexOf(')');
    if (open < 0 || close < open) return {};
    for (const QString& pattern : nameFilter.mid(open + 1, close - open - 1).split(' ')) {
        if (pattern.startsWith("*.") && pattern.size() > 2 && pattern.indexOf('*', 1) < 0) {
            return pattern.mid(2);
        }
    }
    return {};
}

std::optional<std::string> QtAskSaveFile(QWidget* owner, std::string_view title,
                                         std::string_view filter,
                                         std::string_view defaultExtension) {
    QFileDialog dialog(owner, ToQt(title), {}, QtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The program's save commands never overwrite behind the user's back, nor ask: each says
    // what it does with a file that exists.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // A name typed without extension gets the one of the filter chosen (the first filter's at
    // first), as the format the user picked.
    const auto suffixFor = [defaultExtension](const QString& chosenFilter) {
        const QString suffix = QtFilterSuffix(chosenFilter);
        return suffix.isEmpty() ? ToQt(defaultExtension) : suffix;
    };
    dialog.setDefaultSuffix(suffixFor(dialog.selectedNameFilter()));
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog, suffixFor](const QString& f) { dialog.setDefaultSuffix(suffixFor(f)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return FromQt(dialog.selectedFiles().front());
}

std::optional<std::string> QtAskFolder(QWidget* owner, std::string_view title) {
    const QString folder =
        QFileDialog::getExistingDirectory(owner, ToQt(title), {}, QFileDialog::ShowDirsOnly);
    if (folder.isEmpty()) return std::nullopt;
    return FromQt(folder);
}

std::optional<std::uint32_t> QtAskColor(QWidget* owner, std::uint32_t current) {
    const QColor initial(current & 0xFF, (current >> 8) & 0xFF, (current >> 16) & 0xFF);
    const QColor c = QColorDialog::getColor(initial, owner);
    if (!c.isValid()) return std::nullopt;
    return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
           (static_cast<std::uint32_t>(c.blue()) << 16);
}

}  // namespace kestrel
