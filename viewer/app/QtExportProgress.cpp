/*
 * Shows an export's progress in a Qt progress dialog that Show creates, Advance updates and Hide
 * deletes. dialog_ is a QPointer, so it reads null once the dialog is gone; Advance and Dialog
 * rely on that. The texts are fetched through texts_ on each Show, so a language chosen between
 * exports is used.
 */
#include "viewer/app/QtExportProgress.h"

#include <QProgressDialog>

#include "viewer/app/QtDialogs.h"

namespace kestrel {

QtExportProgress::QtExportProgress(QWidget* owner, std::function<MessageSource()> texts,
                                   MessageText title, MessageText text)
    : owner_(owner), texts_(std::move(texts)), title_(title), text_(text) {}

QtExportProgress::~QtExportProgress() {
    Hide();
}

void QtExportProgress::Show(std::string_view modelName, std::function<void()> cancel) {
    // Hiding first makes a second Show replace the earlier dialog rather than leave it open.
    Hide();
    dialog_ = new QProgressDialog(owner_);
    dialog_->setObjectName("ExportProgress");
    const MessageSource texts = texts_ ? texts_() : MessageSource{};
    dialog_->setWindowTitle(ToQt(texts(title_)));
    label_ = ToQt(texts(text_, {modelName}));
    dialog_->setLabelText(label_);
    dialog_->setCancelButtonText(ToQt(texts(msg::kExportProgressCancel)));
    // A 0..0 range stays a busy bar until Advance sets a real range.
    dialog_->setRange(0, 0);  // the converter reports no progress: a busy bar
    dialog_->setWindowModality(Qt::ApplicationModal);
    // Without these, reaching the maximum would close or reset the dialog; only Hide removes it.
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setMinimumDuration(0);
    QObject::connect(dialog_, &QProgressDialog::canceled, dialog_,
                     [cancel = std::move(cancel)] { cancel(); });
    dialog_->show();
}

void QtExportProgress::Advance(std::size_t done, std::size_t total, std::string_view current) {
    if (!dialog_) return;
    // The bar counts in int; a tree of more models is shown in proportion.
    const double scale = total > 1000000 ? 1000000.0 / static_cast<double>(total) : 1.0;
    dialog_->setRange(0, static_cast<int>(static_cast<double>(total) * scale));
    dialog_->setValue(static_cast<int>(static_cast<double>(done) * scale));
    dialog_->setLabelText(label_ + QStringLiteral("\n") + ToQt(current));
}

QProgressDialog* QtExportProgress::Dialog() const {
    return dialog_;
}

void QtExportProgress::Hide() {
    // Deleting a null pointer does nothing, and the QPointer clears itself once the dialog is
    // deleted.
    delete dialog_.data();
}

}  // namespace kestrel
