#pragma once

#include <functional>
#include <string>
#include <vector>

#include "viewer/windows/ToolWindow.h"

class QPushButton;
class QTableWidget;

namespace kestrel {

class ModelSaveDialogs;
class UiPort;
class ViewerState;

// The texture replacement window: the model's texture paths by slot, edited in place; Apply,
// which reopens the model with the edited paths, and Save, which writes the model with them as
// its texture names (ModelSave).
class TfReplTex : public ToolWindow {
    Q_OBJECT
  public:
    // openModel opens a model file as the main window's opening command does.
    using OpenModel = std::function<void(const std::string& path)>;
    TfReplTex(ViewerState& state, UiPort& ui, OpenModel openModel, QWidget* parent = nullptr);

    // The grid's rows: slot number and path.
    int RowCount() const;
    QString RowKey(int row) const;
    QString RowValue(int row) const;
    void SetRowValue(int row, const QString& path);
    // The browse button of a row's Path cell.
    QPushButton* BrowseButton(int row) const;
    // The edited path of each slot, by slot number (empty for a slot without a row).
    std::vector<std::string> SlotPaths() const;
    // Where Save asks its questions; none: Qt's dialogs.
    void SetSaveDialogs(ModelSaveDialogs* dialogs) { saveDialogs_ = dialogs; }

    QTableWidget* VLEtex;
    QPushButton* save;
    QPushButton* apply;
    QPushButton* cancel;

  public slots:
    void saveClick();
    void applyClick();
    void cancelClick();
    void BrowseClick(int row);

  private:
    void FormCreate();

    OpenModel openModel_;
    ModelSaveDialogs* saveDialogs_ = nullptr;
};

}  // namespace kestrel
