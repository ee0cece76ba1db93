#pragma once

#include <QDateTime>
#include <cstdint>
#include <string>

#include "viewer/core/opening/ModelReport.h"
#include "viewer/windows/ToolWindow.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace kestrel {

class ModelSaveDialogs;
class UiPort;
class ViewerState;

// Facts about the open model's file, kept from one information window to the next: a search that
// finds nothing leaves the previous values (all empty until a search has succeeded).
struct ModelFileFacts {
    std::uint64_t Size = 0;
    QDateTime CreateDate;  // local time; invalid when the file system does not keep it
    QDateTime ModifyDate;
    QDateTime AccessDate;
};

// Refreshes `facts` from the file system entry named `fileName` (any kind of entry). Returns
// whether the entry was found; when it is not, `facts` keep their values.
bool RefreshModelFileFacts(const std::string& fileName, ModelFileFacts& facts);

// The date part alone, in the short date format of the user's locale; empty for an invalid date.
QString ShortDate(const QDateTime& date);

// The model information window: file facts, texture, bone and animation names and counts of the
// model open when the window was made, and the report file.
class TfModelInf : public ToolWindow {
    Q_OBJECT
  public:
    TfModelInf(ViewerState& state, UiPort& ui, ModelFileFacts& facts, QWidget* parent = nullptr);

    // The report's contents as the window shows them now.
    ModelReportData ReportData() const;
    // The model type in the words of the interface's language now.
    std::string TypeText() const;

    QGroupBox* GBfile;
    QLabel* lblfile;
    QLabel* lblcreate;
    QLabel* lblmod;
    QLabel* lblacc;
    QLabel* lblsize;
    QGroupBox* GBtex;
    QListWidget* ListBoxTex;
    QGroupBox* GBbones;
    QListWidget* ListBoxBones;
    QGroupBox* GBanims;
    QListWidget* ListBoxAnims;
    QGroupBox* GBother;
    QGroupBox* GBlevel;  // shown only for a game level: its counts and missing textures
    QListWidget* ListBoxLevel;
    QGroupBox* GBwarn;  // shown only for a model read with damaged parts left out
    QListWidget* ListBoxWarn;
    QLabel* lblvert;
    QLabel* lblpoly;
    QLabel* lbltri;
    QLabel* lblmeshes;
    QLabel* lbltype;
    QPushButton* save_info;
    QPushButton* save_repaired;  // shown only for a model read with warnings
    QPushButton* btOK;

    // Where "Save repaired copy" asks its questions; none: Qt's dialogs.
    void SetSaveDialogs(ModelSaveDialogs* dialogs) { saveDialogs_ = dialogs; }

  public slots:
    void save_infoClick();
    void save_repairedClick();

  private:
    void FormCreate();

    ModelFileFacts& facts_;
    ModelSaveDialogs* saveDialogs_ = nullptr;
};

}  // namespace kestrel
