#include "viewer/app/TMainForm.h"

#include <IL/il.h>
#include <IL/ilu.h>

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPropertyAnimation>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <filesystem>
#include <system_error>

#include "viewer/app/PanelTextures.h"
#include "viewer/app/QtDialogs.h"
#include "viewer/app/QtExportProgress.h"
#include "viewer/app/Tray.h"
#include "viewer/core/CameraControl.h"
#include "viewer/core/CommandLine.h"
#include "viewer/core/ProfileValues.h"
#include "viewer/core/SettingsFile.h"
#include "viewer/core/SmdExport.h"
#include "viewer/core/ViewerState.h"
#include "viewer/model/TOGFModel.h"
#include "viewer/viewport/IdleLoop.h"
#include "viewer/viewport/ModelDrawing.h"
#include "viewer/viewport/RenderPanel.h"
#include "viewer/viewport/SceneGL.h"
#include "viewer/windows/ToolWindows.h"
#include "viewer/windows/Unit1.h"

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
    exportProgress_ = std::make_unique<QtExportProgress>(this);
    smdExport_ = std::make_unique<SmdExport>(state_, *this, *exportProgress_);

    connect(renderPanel_, &RenderPanel::MouseDown, this, &TMainForm::RenderPanelMouseDown);
    connect(renderPanel_, &RenderPanel::MouseMove, this, &TMainForm::RenderPanelMouseMove);
    connect(renderPanel_, &RenderPanel::MouseUp, this, &TMainForm::RenderPanelMouseUp);
    connect(renderPanel_, &RenderPanel::MouseLeave, this, &TMainForm::RenderPanelMouseLeave);

    toTray_ = new TTray(this);
    toTray_->Image = QIcon(KestrelLogo(QSize(32, 32)));
    toTray_->Hint = "Kestrel";

    panelTextures_ = std::make_unique<PanelTextureBackend>(*renderPanel_);
    ModelOpeningHooks hooks;
    hooks.ModelCreated = [this] {
        if (resetCamera_->isChecked()) ResetCamera1Click();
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

    // The render timer: a frame, then the keyboard poll, on every idle pass.
    renderTimer_.OnRender = [this] { TimerRender(); };
    renderTimer_.OnAppIdle = [this] { TimerAppIdle(); };
    renderTimer_.SetFPS(100);
    renderTimer_.SetMayRender(true);
    idleLoop_ = new IdleLoop(renderTimer_, this);

    // The GL context comes with the panel when it is first shown; InitializeGL then sets the
    // initial state and applies what the settings below put into the controls.
    ilInit();
    iluInit();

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
    nToolBar_->setChecked(controls.show_ToolBar);
    nStatusBar_->setChecked(controls.show_StatusBar);
    n28_->setChecked(controls.Smoothing);

    controlBarTop_->setVisible(nToolBar_->isChecked());
    statusBar()->setVisible(nStatusBar_->isChecked());

    if (n28_->isChecked()) renderPanel_->WithContext([] { EnableSmoothing(); });

    tools_->RelabelMainForm();

    SplitSettingsColors(state_.ViewerSettings);
    renderPanel_->WithContext([this] { SetClearColor(state_.ViewerSettings.bk_rgb); });

    const std::string path = JoinCommandLine(options_.parameters);
    std::error_code ec;
    if (!path.empty() && std::filesystem::exists(path, ec)) {
        // Made absolute so that the folder list of next and previous can be built.
        OpenModelFile(std::filesystem::absolute(path, ec).string());
    }

    setAcceptDrops(true);
}

// The keyboard snapshot; without it the program cannot run and ends at once.
bool TMainForm::InitDirectInput() {
    if (keyboard_.Init()) return true;
    ShowMessage(kErrorCaption, "Ошибка при инициализации DirectInput!", MessageIcon::Error);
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
        config.Save(path);
    } catch (const ProfileWriteError&) {
        ShowMessage(kErrorCaption, "Не удалось сохранить настройки в файл\r" + path.string(),
                    MessageIcon::Error);
    }
    std::error_code ignored;
    std::filesystem::remove(state_.ProgramFolder() / "bin" / "model.ogf", ignored);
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

void TMainForm::TimerRender() {
    renderPanel_->update();
}

// After every frame: the keyboard, then the arrow keys while a model is shown.
void TMainForm::TimerAppIdle() {
    if (keyboardLost_) return;
    if (!keyboard_.Poll()) {
        keyboardLost_ = true;  // the message box's own loop runs further idle passes
        ShowMessage(kErrorCaption, "Потеряно устройство управления!", MessageIcon::Error);
        close();
        return;
    }
    if (!state_.ModelLoaded) return;
    ApplyArrowKeys(state_.CameraState, keyboard_.KeyState());
}

void TMainForm::PaintFrame() {
    FrameView view;
    view.clientWidth = renderPanel_->width();
    view.clientHeight = renderPanel_->height();
    view.blendChecked = blend_->isChecked();
    FrameHooks hooks;
    hooks.ApplyDrags = [this] { ApplyDrags(state_.CameraState, state_.DragState); };
    hooks.SetCaption = [this](const std::string& caption) { setWindowTitle(ToQt(caption)); };
    hooks.DrawModel = [this] {
        if (state_.CurrentModel) DrawModel(*state_.CurrentModel);
    };
    RenderFrame(state_, view, frameRate_, hooks);
}

// --- UiPort -----------------------------------------------------------------------------------

QObject* TMainForm::Component(std::string_view name) const {
    return findChild<QObject*>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

void TMainForm::ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon) {
    if (options_.dialogs != nullptr) return options_.dialogs->ShowMessage(caption, text, icon);
    QtShowMessage(this, caption, text, icon);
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

std::optional<std::uint32_t> TMainForm::AskColor() {
    if (options_.dialogs != nullptr) return options_.dialogs->AskColor();
    return QtAskColor(this);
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
}

void TMainForm::N8Click() {
    const std::optional<std::uint32_t> color = AskColor();
    if (!color) return;
    state_.ViewerSettings.bk_color = *color;
    state_.ViewerSettings.bk_rgb = SplitColor(*color);
    renderPanel_->WithContext([this] { SetClearColor(state_.ViewerSettings.bk_rgb); });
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

void TMainForm::FOV_ValueChange() {
    renderPanel_->WithContext([this] { SetProjection(fovValue_->value()); });
}

void TMainForm::SMD1Click() {
    smdExport_->SMD1Click();
}

void TMainForm::Button1Click() {
    OpenModelClick();
}

void TMainForm::tbHotKeysClick() {
    N5Click();
}

void TMainForm::tbSettingsClick() {
    N13Click();
}

// --- Model opening and navigation ---------------------------------------------------------------

void TMainForm::OpenModelClick() {
    modelOpening_->OpenModelClick();
}

void TMainForm::forwardbClick() {
    modelOpening_->Next();
}

void TMainForm::backClick() {
    modelOpening_->Previous();
}

void TMainForm::refresh_modelClick() {
    modelOpening_->Reload();
}

void TMainForm::close_allClick() {
    modelOpening_->CloseAll();
}

void TMainForm::OpenModelFile(const std::string& path) {
    if (!renderPanel_->isValid()) {
        pendingModelPath_ = path;
        return;
    }
    modelOpening_->OpenModelFile(path);
}

void TMainForm::FormDropFiles(const std::vector<std::string>& files) {
    modelOpening_->DropFiles(files);
}

// Commands that arrive with the model, camera, export, screenshot and tool-window layers: present
// in the window, doing nothing yet.
void TMainForm::N4Click() {
    tools_->ShowAbout();
}
void TMainForm::N5Click() {
    tools_->ShowHotKeys();
}
void TMainForm::N13Click() {
    tools_->ShowOptions();
}
void TMainForm::N12Click() {
    tools_->ShowTextureViewer();
}
void TMainForm::N19Click() {
    tools_->ShowModelInfo();
}
void TMainForm::N20Click() {
    tools_->ShowReplaceTextures();
}

}  // namespace kestrel
