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
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "viewer/anim/ModelAnimation.h"
#include "viewer/app/AnimationPanel.h"
#include "viewer/app/ElidingLabel.h"
#include "viewer/app/PanelTextures.h"
#include "viewer/app/QtDialogs.h"
#include "viewer/app/QtExportProgress.h"
#include "viewer/app/SidePanel.h"
#include "viewer/app/Tray.h"
#include "viewer/core/CameraControl.h"
#include "viewer/core/CommandLine.h"
#include "viewer/core/FileExport.h"
#include "viewer/core/FolderExport.h"
#include "viewer/core/MessageTexts.h"
#include "viewer/core/MotionOpening.h"
#include "viewer/core/ProfileValues.h"
#include "viewer/core/SettingsFile.h"
#include "viewer/core/SmdExport.h"
#include "viewer/core/ViewerState.h"
#include "viewer/model/TOGFModel.h"
#include "viewer/viewport/IdleLoop.h"
#include "viewer/viewport/ModelDrawing.h"
#include "viewer/viewport/RenderPanel.h"
#include "viewer/viewport/SceneGL.h"
#include "viewer/windows/AboutWindow.h"
#include "viewer/windows/ToolWindows.h"

namespace kestrel {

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

    renderPanel_->onInitialize = [this] { InitializeGL(); };
    renderPanel_->onPaint = [this] { PaintFrame(); };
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
        if (idleLoop_ != nullptr) idleLoop_->FramePresented();
    });

    toTray_ = new TTray(this);
    toTray_->Image = QIcon(KestrelLogo(QSize(32, 32)));
    toTray_->Hint = "Kestrel";

    panelTextures_ = std::make_unique<PanelTextureBackend>(*renderPanel_);
    ModelOpeningHooks hooks;
    hooks.ModelCreated = [this] {
        if (resetCamera_->isChecked()) ResetCamera1Click();
        RequestFrame();
    };
    modelOpening_ = std::make_unique<ModelOpening>(state_, *this, *panelTextures_, hooks);
    tools_ = std::make_unique<ToolWindows>(
        state_, *this, *this, [this](const std::string& path) { OpenModelFile(path); });
    tools_->setFadeDuration(options_.fadeOutMs);

    FormCreate();
}

TMainForm::~TMainForm() {
    // The frames stop first, then the panel's context goes with the panel.
    delete idleLoop_;
    idleLoop_ = nullptr;
    keyboard_.Free();
    renderPanel_->onInitialize = nullptr;
    renderPanel_->onPaint = nullptr;
}

// Start-up, in the order the program has always come up.
void TMainForm::FormCreate() {
    // The textures folder, with a message when there is none.
    state_.ViewerSettings.textures = ReadTexturesFolder(ProfileFile::Load(state_.ConfigPath()));
    WarnIfNoTexturesFolder(state_, *this);

    if (!InitDirectInput()) return;

    // The render timer: a frame when one is asked for, then the keyboard poll, on each idle pass.
    renderTimer_.OnRender = [this] { TimerRender(); };
    renderTimer_.OnAppIdle = [this] { TimerAppIdle(); };
    renderTimer_.SetFPS(100);
    renderTimer_.SetMayRender(true);
    idleLoop_ = new IdleLoop(renderTimer_, this);
    // In debug mode the caption's frame rate falls to what is really drawn when the frames stop;
    // once a second is enough for a number shown once a second.
    debugCaption_ = new QTimer(this);
    debugCaption_->setInterval(1000);
    connect(debugCaption_, &QTimer::timeout, this, &TMainForm::RefreshDebugCaption);

    // The GL context comes with the panel when it is first shown; InitializeGL then sets the
    // initial state and applies what the settings below put into the controls.
    TControlSettings controls;
    ReadSettings(ProfileFile::Load(state_.ConfigPath()), decimalSeparator_, state_.ViewerSettings,
                 controls);
    blend_->setChecked(controls.blend_Checked);
    notequal_->setChecked(controls.notequal_Checked);
    resetCamera_->setChecked(controls.Reset_Camera_Checked);
    fovValue_->setValue(controls.FOV_Value);
    camInert_->setValue(controls.cam_inert);
    move(controls.left, controls.top);
    resize(controls.width, controls.height);
    // Never larger than the screen's room (a setting from a larger screen, or a damaged one).
    if (const QScreen* room = screen()) {
        const QSize most = room->availableGeometry().size();
        resize(std::min(width(), most.width()), std::min(height(), most.height()));
    }
    nToolBar_->setChecked(controls.show_ToolBar);
    nStatusBar_->setChecked(controls.show_StatusBar);
    n28_->setChecked(controls.Smoothing);

    controlBarTop_->setVisible(nToolBar_->isChecked());
    statusBar()->setVisible(nStatusBar_->isChecked());

    if (n28_->isChecked()) renderPanel_->WithContext([] { EnableSmoothing(); });

    tools_->RelabelMainForm();

    SplitSettingsColors(state_.ViewerSettings);
    if (state_.ViewerSettings.get_debug_info) debugCaption_->start();
    renderPanel_->WithContext([this] { SetClearColor(state_.ViewerSettings.bk_rgb); });

    // Absolute and normalised, so that the folder list of next and previous can be built and a
    // folder opened later through the dialog is recognised as the same one.
    const std::string path = CommandLineModelPath(options_.parameters);
    std::error_code ec;
    if (!path.empty() && std::filesystem::exists(path, ec)) OpenModelFile(path);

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

void TMainForm::InitializeGL() {
    SetInitialGLState(renderPanel_->width(), renderPanel_->height(), false);
    if (blend_->isChecked()) ApplyBlend(true);
    if (notequal_->isChecked()) ApplyNotEqual(true);
    if (fovValue_->value() != 85) SetProjection(fovValue_->value());
    if (showOnlyLine_->isChecked()) ApplyShowOnlyLine(true);
    if (n28_->isChecked()) EnableSmoothing();
    SetClearColor(state_.ViewerSettings.bk_rgb);
    if (toolButtonLight_->isChecked()) SetLights(true, state_.ViewerSettings.light_count);
    if (toolButtonFog_->isChecked()) SetFog(true, state_.ViewerSettings);
    // The model named on the command line opens once the context exists to take its textures.
    if (!pendingModelPath_.empty()) {
        QTimer::singleShot(0, this,
                           [this] { OpenModelFile(std::exchange(pendingModelPath_, {})); });
    }
}

TControlSettings TMainForm::ControlSettings() const {
    TControlSettings c;
    c.blend_Checked = blend_->isChecked();
    c.notequal_Checked = notequal_->isChecked();
    c.Reset_Camera_Checked = resetCamera_->isChecked();
    c.FOV_Value = fovValue_->value();
    c.cam_inert = camInert_->value();
    c.top = y();
    c.left = x();
    c.width = width();
    c.height = height();
    c.show_ToolBar = nToolBar_->isChecked();
    c.show_StatusBar = nStatusBar_->isChecked();
    c.Smoothing = n28_->isChecked();
    return c;
}

// Shutdown: every setting to config.cfg, the working copy of the model removed.
void TMainForm::FormClose() {
    const std::filesystem::path path = state_.ConfigPath();
    ProfileFile config = ProfileFile::Load(path);
    WriteSettings(config, decimalSeparator_, state_.ViewerSettings, ControlSettings());
    try {
        CreateFolderFor(path);
        config.Save(path);
    } catch (const ProfileWriteError&) {
        ShowMessage(kErrorCaption, LocalMessage(state_, msg::kSettingsNotSaved, {path.string()}),
                    MessageIcon::Error);
    }
    std::error_code ignored;
    std::filesystem::remove(state_.Locations().WorkFolder / "model.ogf", ignored);
}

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
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

bool TMainForm::IdlePassesRunning() const {
    return idleLoop_ != nullptr && idleLoop_->Running();
}

void TMainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && idleLoop_ != nullptr) {
        idleLoop_->SetWindowShown(isVisible() && !isMinimized());
    }
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (idleLoop_ != nullptr) idleLoop_->SetWindowShown(!isMinimized());
}

void TMainForm::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    if (idleLoop_ != nullptr) idleLoop_->SetWindowShown(false);
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
    std::vector<std::string> files;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) files.push_back(FromQt(url.toLocalFile()));
    }
    event->acceptProposedAction();
    FormDropFiles(files);
}

void TMainForm::RequestFrame() {
    if (idleLoop_ != nullptr) idleLoop_->RequestFrame();
}

void TMainForm::TimerRender() {
    renderPanel_->update();
}

void TMainForm::RefreshDebugCaption() {
    if (!state_.ViewerSettings.get_debug_info || !state_.ModelLoaded) return;
    if (CloseFrameWindow(frameRate_)) setWindowTitle(ToQt(DebugCaption(frameRate_.MeasuredFPS)));
}

// After every frame: the keyboard, then the arrow keys while a model is shown.
void TMainForm::TimerAppIdle() {
    if (keyboardLost_) return;
    if (!keyboard_.Poll()) {
        keyboardLost_ = true;  // the message box's own loop runs further idle passes
        ShowMessage(kErrorCaption, LocalMessage(state_, msg::kKeyboardLost), MessageIcon::Error);
        close();
        return;
    }
    if (!state_.ModelLoaded) return;
    ApplyArrowKeys(state_.CameraState, keyboard_.KeyState());
    // A held arrow key moves the camera on every pass: the frames go on until it is released.
    const TKeyState& keys = keyboard_.KeyState();
    for (std::uint8_t key : {kKeyUp, kKeyDown, kKeyLeft, kKeyRight}) {
        if (keys[key] == kKeyPressed) {
            RequestFrame();
            break;
        }
    }
}

void TMainForm::PaintFrame() {
    ++framesDrawn_;
    FrameView view;
    view.clientWidth = renderPanel_->width();
    view.clientHeight = renderPanel_->height();
    view.blendChecked = blend_->isChecked();
    FrameHooks hooks;
    hooks.ApplyDrags = [this] { ApplyDrags(state_.CameraState, state_.DragState); };
    hooks.SetCaption = [this](const std::string& caption) { setWindowTitle(ToQt(caption)); };
    hooks.DrawModel = [this] {
        if (!state_.CurrentModel) return;
        ModelAnimation* animation = state_.Animation.get();
        const bool lighting = toolButtonLight_->isChecked();
        DrawModel(*state_.CurrentModel,
                  animation != nullptr ? animation->Posed(lighting) : std::span<const PosedMesh>{});
        if (animation != nullptr && state_.ShowBones) DrawAnimationBones(*animation);
    };
    AdvanceMotion();
    RenderFrame(state_, view, frameRate_, hooks);
}

// --- UiPort -----------------------------------------------------------------------------------

QObject* TMainForm::Component(std::string_view name) const {
    return findChild<QObject*>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

void TMainForm::ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon) {
    if (options_.dialogs != nullptr) return options_.dialogs->ShowMessage(caption, text, icon);
    QtShowMessage(this, DisplayedCaption(state_, caption, icon == MessageIcon::Error), text, icon);
}

std::optional<std::string> TMainForm::AskOpenFile(std::string_view title, std::string_view filter) {
    if (options_.dialogs != nullptr) return options_.dialogs->AskOpenFile(title, filter);
    return QtAskOpenFile(this, title, filter);
}

std::optional<std::string> TMainForm::AskSaveFile(std::string_view title, std::string_view filter,
                                                  std::string_view defaultExtension) {
    if (options_.dialogs != nullptr) {
        return options_.dialogs->AskSaveFile(title, filter, defaultExtension);
    }
    return QtAskSaveFile(this, title, filter, defaultExtension);
}

std::optional<std::string> TMainForm::AskFolder(std::string_view title) {
    if (options_.dialogs != nullptr) return options_.dialogs->AskFolder(title);
    return QtAskFolder(this, title);
}

std::optional<std::uint32_t> TMainForm::AskColor(std::uint32_t current) {
    if (options_.dialogs != nullptr) return options_.dialogs->AskColor(current);
    return QtAskColor(this, current);
}

void TMainForm::SetCommandEnabled(std::string_view name, bool enabled) {
    QObject* c = Component(name);
    if (auto* action = qobject_cast<QAction*>(c)) {
        action->setEnabled(enabled);
    } else if (auto* widget = qobject_cast<QWidget*>(c)) {
        widget->setEnabled(enabled);
    }
}

bool TMainForm::IsCommandEnabled(std::string_view name) const {
    QObject* c = Component(name);
    if (auto* action = qobject_cast<QAction*>(c)) return action->isEnabled();
    if (auto* widget = qobject_cast<QWidget*>(c)) return widget->isEnabled();
    return false;
}

void TMainForm::SetStatusText(int panel, std::string_view text) {
    if (panel < 0 || panel >= static_cast<int>(statusPanels_.size())) return;
    statusPanels_[static_cast<std::size_t>(panel)]->setText(ToQt(text));
}

std::string TMainForm::StatusText(int panel) const {
    if (panel < 0 || panel >= static_cast<int>(statusPanels_.size())) return {};
    return FromQt(statusPanels_[static_cast<std::size_t>(panel)]->text());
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
    RequestFrame();
}

void TMainForm::meshes1Click() {
    ChooseMeshesFolder(state_, *this);
}

void TMainForm::BackgroundColorClick() {
    const std::optional<std::uint32_t> color = AskColor(state_.ViewerSettings.bk_color);
    if (!color) return;
    state_.ViewerSettings.bk_color = *color;
    state_.ViewerSettings.bk_rgb = SplitColor(*color);
    renderPanel_->WithContext([this] { SetClearColor(state_.ViewerSettings.bk_rgb); });
    RequestFrame();
}

void TMainForm::blendClick() {
    renderPanel_->WithContext([this] { ApplyBlend(blend_->isChecked()); });
}

void TMainForm::notequalClick() {
    renderPanel_->WithContext([this] { ApplyNotEqual(notequal_->isChecked()); });
}

void TMainForm::show_only_lineClick() {
    renderPanel_->WithContext([this] { ApplyShowOnlyLine(showOnlyLine_->isChecked()); });
}

void TMainForm::ToolButtonLightClick() {
    renderPanel_->WithContext(
        [this] { SetLights(toolButtonLight_->isChecked(), state_.ViewerSettings.light_count); });
}

void TMainForm::ToolButtonFogClick() {
    renderPanel_->WithContext(
        [this] { SetFog(toolButtonFog_->isChecked(), state_.ViewerSettings); });
}

// --- Motions ------------------------------------------------------------------------------------

void TMainForm::AfterModelChange() {
    const ModelAnimation* animation = state_.Animation.get();
    const bool skeleton = state_.ModelLoaded && animation != nullptr;
    const bool motions = skeleton && !animation->Motions().empty();
    SetCommandEnabled("OpenMotion", skeleton);
    for (const char* command : {"MotionPlay", "MotionBack", "MotionForward"}) {
        SetCommandEnabled(command, motions);
    }
    animation_->ModelChanged();
    if (skeleton && !state_.MissingMotionFiles.empty()) {
        ShowStatusNote(ToQt(MissingMotionFilesNote(state_)));
    }
    if (motions) {
        if (auto* section = findChild<CollapsibleSection*>("mx3DSPanelAnim")) {
            section->setExpanded(true);
        }
    }
    MotionChanged();
    // A level is hundreds of metres across: it opens framed whole, whatever the camera was.
    if (state_.ModelLoaded && state_.CurrentModel && state_.CurrentModel->Level) FitToViewClick();
}

void TMainForm::MotionChanged() {
    RequestFrame();
}

void TMainForm::AdvanceMotion() {
    ModelAnimation* animation = state_.Animation.get();
    if (animation == nullptr || !animation->Play().Playing()) {
        lastMotionTick_.reset();
        return;
    }
    const double now =
        options_.motionClock
            ? options_.motionClock()
            : std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
                  .count();
    Playback& playback = animation->Play();
    const bool moved = lastMotionTick_ && playback.Advance(now - *lastMotionTick_);
    lastMotionTick_ = now;
    if (moved || !playback.Playing()) animation_->ShowPlayback();
    // The next frame follows while the motion plays; at rest nothing more is drawn.
    if (playback.Playing()) RequestFrame();
}

void TMainForm::OpenMotionClick() {
    const std::optional<std::string> chosen = AskOpenFile("", kMotionFileFilter);
    if (!chosen || chosen->empty()) return;
    OpenMotionFile(state_, *this, *chosen);
    AfterModelChange();
    // The single-key commands (Space, ",", ".", F) answer at once, without a click on the view.
    renderPanel_->setFocus(Qt::OtherFocusReason);
}

void TMainForm::MotionPlayClick() {
    ModelAnimation* animation = state_.Animation.get();
    if (animation == nullptr) return;
    if (animation->Current() < 0) animation->Select(0);
    animation->Play().TogglePlaying();
    animation_->ShowPlayback();
    MotionChanged();
}

void TMainForm::StepMotion(int delta) {
    ModelAnimation* animation = state_.Animation.get();
    if (animation == nullptr) return;
    if (animation->Current() < 0) animation->Select(0);
    animation->Play().Step(delta);
    animation_->ShowPlayback();
    MotionChanged();
}

void TMainForm::MotionBackClick() {
    StepMotion(-1);
}

void TMainForm::MotionForwardClick() {
    StepMotion(1);
}

void TMainForm::FOV_ValueChange() {
    renderPanel_->WithContext([this] { SetProjection(fovValue_->value()); });
}

void TMainForm::SMD1Click() {
    ShowExportNote(smdExport_->SMD1Click());
}

void TMainForm::GLTF1Click() {
    ShowExportNote(gltfExport_->Click());
}

void TMainForm::OBJ1Click() {
    ShowExportNote(objExport_->Click());
}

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

void TMainForm::ShowExportNote(const ExportResult& result) {
    if (result.written.empty()) return;
    const std::string folder = result.written.front().parent_path().string();
    ShowStatusNote(ToQt(LocalMessage(state_, msg::kExportWritten, {folder})), ToQt(folder));
}

void TMainForm::FolderSMD1Click() {
    folderSmdExport_->Click();
}

void TMainForm::FolderOBJ1Click() {
    folderObjExport_->Click();
}

void TMainForm::FolderGLTF1Click() {
    folderGltfExport_->Click();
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
    if (!renderPanel_->isValid()) {
        pendingModelPath_ = path;
        return;
    }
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
