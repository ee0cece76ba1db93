#pragma once

#include <QPointer>
#include <functional>
#include <string_view>

#include "viewer/core/export/ConverterRun.h"
#include "viewer/core/messages/MessageTexts.h"

class QProgressDialog;
class QWidget;

namespace kestrel {

// The progress of an export: a dialog naming the model, modal for the whole application so
// no other command runs meanwhile, whose cancel button stops the converter. It is shown, not
// executed: the export's own event loop keeps it live.
class QtExportProgress : public ExportProgress {
  public:
    // The dialog's texts come from `texts` (the language file the settings name; none: Russian);
    // `title` and `text` name the export (the SMD one unless given).
    explicit QtExportProgress(QWidget* owner, std::function<MessageSource()> texts = {},
                              MessageText title = msg::kExportProgressTitle,
                              MessageText text = msg::kExportProgressText);
    ~QtExportProgress() override;
    QtExportProgress(const QtExportProgress&) = delete;
    QtExportProgress& operator=(const QtExportProgress&) = delete;

    void Show(std::string_view modelName, std::function<void()> cancel) override;
    void Hide() override;
    // A bar of `total` steps with `done` filled, the current model under the text.
    void Advance(std::size_t done, std::size_t total, std::string_view current) override;

    // The dialog while it is shown, else nullptr.
    QProgressDialog* Dialog() const;

  private:
    QWidget* owner_;
    std::function<MessageSource()> texts_;
    MessageText title_;
    MessageText text_;
    QPointer<QProgressDialog> dialog_;
    QString label_;  // the text naming the export, above the current model
};

}  // namespace kestrel
