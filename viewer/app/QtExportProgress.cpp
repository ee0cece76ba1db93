#include "viewer/app/QtExportProgress.h"

#include <QProgressDialog>

#include "viewer/app/QtDialogs.h"

namespace kestrel {

QtExportProgress::QtExportProgress(QWidget* owner) : owner_(owner) {}

QtExportProgress::~QtExportProgress() {
    Hide();
}

void QtExportProgress::Show(std::string_view modelName, std::function<void()> cancel) {
    Hide();
    dialog_ = new QProgressDialog(owner_);
    dialog_->setObjectName("ExportProgress");
    dialog_->setWindowTitle("Экспорт в SMD");
    dialog_->setLabelText("Модель " + ToQt(modelName) + " преобразуется в SMD...");
    dialog_->setCancelButtonText("Отмена");
    dialog_->setRange(0, 0);  // the converter reports no progress: a busy bar
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setMinimumDuration(0);
    QObject::connect(dialog_, &QProgressDialog::canceled, dialog_,
                     [cancel = std::move(cancel)] { cancel(); });
    dialog_->show();
}

QProgressDialog* QtExportProgress::Dialog() const {
    return dialog_;
}

void QtExportProgress::Hide() {
    delete dialog_.data();
}

}  // namespace kestrel
