/*
 * The main window. The constructor builds menus, toolbar, render panel, side panel and status bar,
 * lays them out, and wires the panel's GL callbacks and signals. It also creates the export,
 * opening and tool-window helpers, each sharing state_ with this window as their UI. FormCreate
 * then runs start-up. Model commands delegate to modelOpening_ and then call AfterModelChange, and
 * export commands show their exporter's result in the status bar. Closing runs FormClose once,
 * then may fade the window out before closing for real.
 */
#include "viewer/app/TMainForm.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPropertyAnimation>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <system_error>

#include "viewer/anim/ModelAnimation.h"
#include "viewer/app/AnimationPanel.h"
#include "viewer/app/ElidingLabel.h"
#include "viewer/app/QtDialogs.h"
#include "viewer/app/QtExportProgress.h"
#include "viewer/app/SidePanel.h"
#include "viewer/app/Tray.h"
#include "viewer/core/CommandLine.h"
#include "viewer/core/camera/CameraControl.h"
#include "viewer/core/export/FileExport.h"
#include "viewer/core/export/FolderExport.h"
#include "viewer/core/export/SmdExport.h"
#include "viewer/core/messages/MessageTexts.h"
#include "viewer/core/opening/MotionOpening.h"
#include "viewer/core/profile/ProfileValues.h"
#include "viewer/core/settings/SettingsFile.h"
#include "viewer/core/state/ViewerState.h"
#include "viewer/model/TOGFModel.h"
#include "viewer/viewport/IdleLoop.h"
#include "viewer/viewport/RenderPanel.h"
#include "viewer/viewport/ViewerFrame.h"
#include "viewer/windows/AboutWindow.h"
#include "viewer/windows/ToolWindows.h"

namespace kestrel {

// A decimal separator of 0 in the options means the system's own separator is used.
TMainForm::TMainForm(ViewerState& state, TMainFormOptions options, QWidget* parent)
    : QMainWindow(parent),
      state_(state),
      options_(std::move(options)),
      decimalSeparator_(options_.decimalSeparator != 0 ? options_.decimalSeparator
                                                       : SystemDecimalSeparator()),
      frameRate_(FrameRateCounter::Steady()) {
    setObjectName("MainForm");
    setWindowTitle("Kestrel");
    resize(817, 599);

    BuildMenus();
    BuildToolBar();
    renderPanel_ = new RenderPanel(this);
    BuildSidePanel();
    BuildStatusBar();

    auto* central = new QWidget(this);
    auto* rows = new QVBoxLayout(central);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(controlBarTop_);
    auto* columns = new QHBoxLayout();
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    columns->addWidget(renderPanel_, 1);
    columns->addWidget(panelBar_);
    rows->addLayout(columns, 1);
    setCentralWidget(central);

    // These callbacks run later, once the panel has its GL context.
    renderPanel_->onInitialize = [this] { InitializeGL(); };
    renderPanel_->onPaint = [this] { PaintFrame(); };
    // Each progress dialog gets its texts through a function, so it uses the language in state_ at
    // the moment it is shown.
    exportProgress_ =
        std::make_unique<QtExportProgress>(this, [this] { return MessagesOf(state_); });
    smdExport_ = std::make_unique<SmdExport>(state_, *this, *exportProgress_);
    gltfProgress_ = std::make_unique<QtExportProgress>(
        this, [this] { return MessagesOf(state_); }, msg::kExportGltfProgressTitle,
        msg::kExportGltfProgressText);
    objProgress_ = std::make_unique<QtExportProgress>(
        this, [this] { return MessagesOf(state_); }, msg::kExportObjProgressTitle,
        msg::kExportObjProgressText);
    gltfExport_ =
        std::make_unique<FileExport>(state_, *this, *gltfProgress_, ExportFileFormat::Gltf);
    objExport_ = std::make_unique<FileExport>(state_, *this, *objProgress_, ExportFileFormat::Obj);
    // One progress dialog serves all three folder exporters below.
    folderProgress_ = std::make_unique<QtExportProgress>(
        this, [this] { return MessagesOf(state_); }, msg::kExportFolderProgressTitle,
        msg::kExportFolderProgressText);
    folderSmdExport_ =
        std::make_unique<FolderExport>(state_, *this, *folderProgress_, FolderExportFormat::Smd);
    folderObjExport_ =
        std::make_unique<FolderExport>(state_, *this, *folderProgress_, FolderExportFormat::Obj);
    folderGltfExport_ =
        std::make_unique<FolderExport>(state_, *this, *folderProgress_, FolderExportFormat::Gltf);

    connect(renderPanel_, &RenderPanel::MouseDown, this, &TMainForm::RenderPanelMouseDown);
    connect(renderPanel_, &RenderPanel::MouseMove, this, &TMainForm::RenderPanelMouseMove);
    connect(renderPanel_, &RenderPanel::MouseUp, this, &TMainForm::RenderPanelMouseUp);
    connect(renderPanel_, &RenderPanel::MouseLeave, this, &TMainForm::RenderPanelMouseLeave);
    // Frames are paced by their presentation: the next one is drawn once this one is shown.
    connect(renderPanel_, &RenderPanel::frameSwapped, this, [this] {
        // idleLoop_ is null before StartFramePacing and after destruction has begun, so a late
        // swap is ignored.
        if (idleLoop_ != nullptr) idleLoop_->FramePresented();
    });

    toTray_ = new TTray(this);
    toTray_->Image = QIcon(KestrelLogo(QSize(32, 32)));
    toTray_->Hint = "Kestrel";

    frame_ = std::make_unique<ViewerFrame>(state_);
    ModelOpeningHooks hooks;
    // After a model is created, the camera is reset when that option is checked, and then the view
    // is redrawn.
    hooks.ModelCreated = [this] {
        if (resetCamera_->isChecked()) ResetCamera1Click();
        RequestFrame();
    };
    // The view is read when the opening asks for it, so it uses the current field of view and
    // panel size.
    hooks.View = [this] {
        return OpeningView{resetCamera_->isChecked(), static_cast<float>(fovValue_->value()),
                           renderPanel_->width(), renderPanel_->height()};
    };
    modelOpening_ = std::make_unique<ModelOpening>(state_, *this, hooks);
    tools_ = std::make_unique<ToolWindows>(
        state_, *this, *this, [this](const std::string& path) { OpenModelFile(path); });
    // The tool windows fade out for the same time as the main window.
    tools_->setFadeDuration(options_.fadeOutMs);

    FormCreate();
}

TMainForm::~TMainForm() {
    // The frames stop first, then the panel's context goes with the panel.
    delete idleLoop_;
    idleLoop_ = nullptr;
    // The keyboard is freed after the frames have stopped.
    keyboard_.Free();
    // The model's GL textures go with the context they were made in.
    renderPanel_->WithContext([this] { frame_->Release(); });
    // The panel is a child and is destroyed after this body runs, so its callbacks must not point
    // back into this window.
    renderPanel_->onInitialize = nullptr;
    renderPanel_->onPaint = nullptr;
}

// Start-up, in the order the program has always come up.
void TMainForm::FormCreate() {
    // The textures folder, with a message when there is none, in the language the settings choose.
    const ProfileFile config = ProfileFile::Load(state_.ConfigPath());
    // These are read before the warning below, so the warning uses the language file the settings
    // name.
    state_.ViewerSettings.textures = ReadTexturesFolder(config);
    state_.ViewerSettings.lng_file = ReadLanguageFile(config);
    WarnIfNoTexturesFolder(state_, *this);

    // On keyboard failure, start-up stops here: there is no frame pacing, no settings in the
    // controls and no model.
    if (!InitDirectInput()) return;

    StartFramePacing();
    // The GL context comes with the panel when it is first shown; InitializeGL then sets up the
    // frame with what the settings put into the controls.
    ReadControlSettings();
    tools_->RelabelMainForm();

    SplitSettingsColors(state_.ViewerSettings);
    if (state_.ViewerSettings.get_debug_info) debugCaption_->start();

    // The model named on the command line opens at once: the opening needs no GL, the first
    // frame makes its textures. Absolute and normalised, so that the folder list of next and
    // previous can be built and a folder opened later through the dialog is recognised as the
    // same one.
    modelOpening_->OpenFromCommandLine(CommandLineModelPath(options_.parameters));
    // This runs even when the command line names no model.
    AfterModelChange();

    setAcceptDrops(true);
}

// The keyboard snapshot; without it the program cannot run and ends at once.
bool TMainForm::InitDirectInput() {
    if (keyboard_.Init()) return true;
    ShowMessage(kErrorCaption, LocalMessage(state_, msg::kKeyboardNotInitialised),
                MessageIcon::Error);
    keyboard_.Free();
    startFailed_ = true;
    return false;
}

// The first close sets closing_ and runs FormClose. With a fade, the close is ignored and the
// animation's finished signal calls close again, which is accepted at once, so FormClose runs only
// once.
void TMainForm::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    closing_ = true;
    FormClose();
    if (options_.fadeOutMs <= 0) {
        event->accept();
        return;
    }
    event->ignore();
    auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(options_.fadeOutMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    connect(fade, &QPropertyAnimation::finished, this, &QWidget::close);
    // The animation is a child of this window and deletes itself when it stops.
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    // Any drag with URLs is accepted here; non-local ones are dropped in dropEvent.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
    std::vector<std::string> files;
    for (const QUrl& url : event->mimeData()->urls()) {
        // Non-local URLs are skipped, so a drop of only such URLs passes an empty list on.
        if (url.isLocalFile()) files.push_back(FromQt(url.toLocalFile()));
    }
    event->acceptProposedAction();
    FormDropFiles(files);
}

// --- Commands ---------------------------------------------------------------------------------

void TMainForm::exit1Click() {
    close();
}

void TMainForm::nToolBarClick() {
    controlBarTop_->setVisible(nToolBar_->isChecked());
}

void TMainForm::nStatusBarClick() {
    statusBar()->setVisible(nStatusBar_->isChecked());
}

void TMainForm::textures1Click() {
    ChooseTexturesFolder(state_, *this);
    // The view is redrawn, since textures may now come from another folder.
    RequestFrame();
}

void TMainForm::meshes1Click() {
    ChooseMeshesFolder(state_, *this);
}

void TMainForm::SMD1Click() {
    ShowExportNote(smdExport_->SMD1Click());
}

void TMainForm::ExportGltfClick() {
    ShowExportNote(gltfExport_->Click());
}

void TMainForm::ExportObjClick() {
    ShowExportNote(objExport_->Click());
}

// An empty folder hides the open-folder button. Any text restarts the note timer, and empty text
// stops it.
void TMainForm::ShowStatusNote(const QString& text, const QString& folder) {
    statusNote_->SetNote(text);
    openFolder_->setProperty("folder", folder);
    openFolder_->setToolTip(folder);
    openFolder_->setVisible(!folder.isEmpty());
    if (text.isEmpty()) {
        statusNoteTimer_->stop();
    } else {
        statusNoteTimer_->start();
    }
}

// A note from the exporter wins. Otherwise the folder of the first file written is shown:
// "/out/a/b.smd" gives "/out/a".
void TMainForm::ShowExportNote(const ExportResult& result) {
    if (!result.note.empty()) {
        ShowStatusNote(ToQt(result.note));
        return;
    }
    if (result.written.empty()) return;
    const std::string folder = result.written.front().parent_path().string();
    ShowStatusNote(ToQt(LocalMessage(state_, msg::kExportWritten, {folder})), ToQt(folder));
}

void TMainForm::ExportFolderSmdClick() {
    ShowExportNote(folderSmdExport_->Click());
}

void TMainForm::ExportFolderObjClick() {
    ShowExportNote(folderObjExport_->Click());
}

void TMainForm::ExportFolderGltfClick() {
    ShowExportNote(folderGltfExport_->Click());
}

void TMainForm::OpenModelButtonClick() {
    OpenModelClick();
}

void TMainForm::tbHotKeysClick() {
    HotKeysClick();
}

void TMainForm::tbSettingsClick() {
    OptionsClick();
}

// --- Model opening and navigation ---------------------------------------------------------------

void TMainForm::OpenModelClick() {
    // Each model command below ends with AfterModelChange, so the window follows whatever the
    // opening did.
    modelOpening_->OpenModelClick();
    AfterModelChange();
}

void TMainForm::forwardbClick() {
    modelOpening_->Next();
    AfterModelChange();
}

void TMainForm::backClick() {
    modelOpening_->Previous();
    AfterModelChange();
}

void TMainForm::refresh_modelClick() {
    modelOpening_->Reload();
    AfterModelChange();
}

void TMainForm::close_allClick() {
    modelOpening_->CloseAll();
    AfterModelChange();
}

void TMainForm::OpenModelFile(const std::string& path) {
    modelOpening_->OpenModelFile(path);
    AfterModelChange();
}

void TMainForm::FormDropFiles(const std::vector<std::string>& files) {
    modelOpening_->DropFiles(files);
    AfterModelChange();
}

// Commands that arrive with the model, camera, export, screenshot and tool-window layers: present
// in the window, doing nothing yet.
void TMainForm::AboutClick() {
    // Each of these opens a tool window through tools_.
    tools_->ShowAbout();
}
void TMainForm::HotKeysClick() {
    tools_->ShowHotKeys();
}
void TMainForm::OptionsClick() {
    tools_->ShowOptions();
    RequestFrame();  // the options may have changed colours, lights or the grid
}
void TMainForm::TextureViewerClick() {
    tools_->ShowTextureViewer();
}
void TMainForm::ModelInfoClick() {
    tools_->ShowModelInfo();
}
void TMainForm::ReplaceTexturesClick() {
    tools_->ShowReplaceTextures();
}

}  // namespace kestrel
