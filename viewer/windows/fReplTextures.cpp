/*
 * Lists each non-empty entry of the viewer state's texture path table as a grid row keyed by its
 * slot number, with the path in an editable cell that also offers a DDS file picker. SlotPaths
 * gathers the edited paths back into slot order, and both buttons start from it. Apply writes the
 * paths into the state's table, turns on the replaced-path flag and reopens the current model
 * through the supplied callback. Save hands the paths to ModelSave. Cells keep the table's
 * original bytes, so rows left untouched give back exactly what was read.
 */
#include "viewer/windows/fReplTextures.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "viewer/core/export/ModelSave.h"
#include "viewer/core/profile/TextUtil.h"
#include "viewer/core/state/UiPort.h"
#include "viewer/core/state/ViewerState.h"
#include "viewer/windows/QtModelSaveDialogs.h"

namespace kestrel {
namespace {

// The Path cell: the path, edited in place, and a button that picks a DDS file for it.
class PathCell : public QWidget {
  public:
    // Keeps the path's original bytes next to the text it displays, so Path() can tell an
    // untouched cell from an edited one.
    PathCell(const std::string& path, QWidget* parent)
        : QWidget(parent), original(path), shown(QString::fromStdString(DisplayText(path))) {
        edit = new QLineEdit(shown, this);
        edit->setFrame(false);
        browse = new QPushButton("...", this);
        browse->setFixedWidth(22);
        auto* layout = new QHBoxLayout(this);
        // Zero margins and spacing let the editor and the button fill the grid cell between them.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(edit, 1);
        layout->addWidget(browse);
    }
    // The path as bytes: a cell left as it was gives back the table's bytes unchanged.
    std::string Path() const {
        return edit->text() == shown ? original : edit->text().toStdString();
    }

    // original is the table entry as read; shown is its display form and the editor's starting
    // text.
    std::string original;
    QString shown;
    QLineEdit* edit;
    QPushButton* browse;
};

// Column 1 of each row holds the PathCell that FormCreate put there, and the static_cast relies on
// it.
PathCell* CellAt(const QTableWidget* grid, int row) {
    return static_cast<PathCell*>(grid->cellWidget(row, 1));
}

}  // namespace

TfReplTex::TfReplTex(ViewerState& state, UiPort& ui, OpenModel openModel, QWidget* parent)
    : ToolWindow(state, ui, LanguageWindow::ReplTex, parent), openModel_(std::move(openModel)) {
    setObjectName("fReplTex");
    setWindowTitle(QString::fromUtf8("Замена текстур"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);

    VLEtex = new QTableWidget(0, 2, this);
    VLEtex->setObjectName("VLEtex");
    VLEtex->setHorizontalHeaderLabels({"ID", "Path"});
    VLEtex->verticalHeader()->hide();
    VLEtex->setColumnWidth(0, 51);
    VLEtex->setColumnWidth(1, 280);
    VLEtex->horizontalHeader()->setStretchLastSection(true);
    VLEtex->setMinimumSize(337, 105);

    save = new QPushButton(QString::fromUtf8("Сохранить"), this);
    save->setObjectName("save");
    apply = new QPushButton(QString::fromUtf8("Применить"), this);
    apply->setObjectName("apply");
    cancel = new QPushButton(QString::fromUtf8("Отмена"), this);
    cancel->setObjectName("cancel");
    for (QPushButton* b : {save, apply, cancel}) b->setMinimumSize(75, 25);
    connect(save, &QPushButton::clicked, this, &TfReplTex::saveClick);
    connect(apply, &QPushButton::clicked, this, &TfReplTex::applyClick);
    connect(cancel, &QPushButton::clicked, this, &TfReplTex::cancelClick);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(save);
    buttons->addWidget(apply);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);  // as designed: the grid fills the width but 8 pixels
    layout->setSpacing(4);
    layout->addWidget(VLEtex, 1);
    layout->addLayout(buttons);

    FormCreate();
    setFixedSize(353, 153);  // the designed client area; the contents fit in it
}

void TfReplTex::FormCreate() {
    // Empty table entries get no row, so row and slot numbers can differ: a table of "a", "" and
    // "b" gives rows 0 and 1 keyed 0 and 2. The key column maps a row back to its slot.
    for (std::size_t slot = 0; slot < state_.TexturePathTable.size(); ++slot) {
        const std::string& path = state_.TexturePathTable[slot];
        if (path.empty()) continue;
        const int row = VLEtex->rowCount();
        VLEtex->insertRow(row);
        auto* key = new QTableWidgetItem(QString::number(slot));
        key->setFlags(Qt::ItemIsEnabled);  // keys are fixed
        VLEtex->setItem(row, 0, key);
        auto* cell = new PathCell(path, VLEtex);
        // The row index is captured by value, so each browse button writes into its own row.
        connect(cell->browse, &QPushButton::clicked, this, [this, row] { BrowseClick(row); });
        VLEtex->setCellWidget(row, 1, cell);
    }
}

int TfReplTex::RowCount() const {
    return VLEtex->rowCount();
}

QString TfReplTex::RowKey(int row) const {
    return VLEtex->item(row, 0)->text();
}

QString TfReplTex::RowValue(int row) const {
    return CellAt(VLEtex, row)->edit->text();
}

void TfReplTex::SetRowValue(int row, const QString& path) {
    CellAt(VLEtex, row)->edit->setText(path);
}

QPushButton* TfReplTex::BrowseButton(int row) const {
    return CellAt(VLEtex, row)->browse;
}

void TfReplTex::BrowseClick(int row) {
    // A cancelled dialog returns no value and leaves the cell as it was.
    if (const auto path = ui_.AskOpenFile("", "DDS(*.dds)|*.dds")) {
        SetRowValue(row, QString::fromStdString(*path));
    }
}

std::vector<std::string> TfReplTex::SlotPaths() const {
    const int rows = RowCount();
    // Sized by the row count; each index is filled from the row whose key equals it, and stays
    // empty if no row has that key.
    std::vector<std::string> paths(static_cast<std::size_t>(rows));
    for (int slot = 0; slot < rows; ++slot) {
        for (int row = 0; row < rows; ++row) {
            if (RowKey(row) == QString::number(slot)) {
                // Path() returns the original bytes for a cell left unedited, and the editor's
                // text otherwise.
                paths[std::size_t(slot)] = CellAt(VLEtex, row)->Path();
                break;
            }
        }
    }
    return paths;
}

void TfReplTex::saveClick() {
    QtModelSaveDialogs qtDialogs(this);
    // The Qt dialogs object on the stack is used only when no dialogs were set through
    // SetSaveDialogs, and it lives for the whole save.
    ModelSave(state_, ui_, saveDialogs_ != nullptr ? *saveDialogs_ : qtDialogs)
        .SaveTextures(SlotPaths());
}

void TfReplTex::applyClick() {
    const std::vector<std::string> paths = SlotPaths();
    // The table is only grown here, so entries past the edited ones keep their values.
    if (state_.TexturePathTable.size() < paths.size()) state_.TexturePathTable.resize(paths.size());
    for (std::size_t slot = 0; slot < paths.size(); ++slot) {
        state_.TexturePathTable[slot] = paths[slot];
    }
    // Set before the reopen, so the callback runs with the flag already on. Without a callback the
    // state still changes, but nothing is reopened.
    state_.UseReplacedPaths = true;
    if (openModel_) openModel_(state_.CurrentModelPath);
}

void TfReplTex::cancelClick() {
    reject();
}

}  // namespace kestrel
