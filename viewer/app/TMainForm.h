#pragma once

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "viewer/core/opening/ModelOpening.h"
#include "viewer/core/state/UiPort.h"
#include "viewer/core/state/ViewerSettings.h"
#include "viewer/viewport/KeyboardState.h"
#include "viewer/viewport/RenderFrame.h"
#include "viewer/viewport/TPowerTimer.h"

class QAction;
class QCheckBox;
class QImage;
class QLabel;
class QSpinBox;
class QTimer;
class QToolBar;
class QPushButton;
class QToolButton;

namespace kestrel {

class AnimationPanel;
class ElidingLabel;
class CollapsibleSection;
struct MainCommand;
struct ExportResult;
class IdleLoop;
class ViewerFrame;
struct FrameSwitches;
class QtExportProgress;
class ToolWindows;
class RenderPanel;
class SmdExport;
class FileExport;
class FolderExport;
class TTray;
class ViewerState;

struct TMainFormOptions {
    // Command-line parameters, without the program's own name.
    std::vector<std::string> parameters;
    // When set, message boxes and file, folder and colour dialogs go here instead of to Qt
    // (tests answer them without a modal window).
    UiPort* dialogs = nullptr;
    // The fade-out at close, in milliseconds (0: the window closes at once).
    int fadeOutMs = 500;
    // The decimal separator of settings floats; 0 takes the user's locale.
    char decimalSeparator = 0;
    // Where playing motions read the real time, in seconds; the steady clock unless set (tests
    // move their own clock instead of waiting).
    std::function<double()> motionClock;
};

// The main window. Every command, tool button, side-panel control and status panel carries its
// component name as objectName (menu items and tool buttons are QActions; captions are the
// property "text", hints "toolTip"), so language files and tests find them by name.
class TMainForm : public QMainWindow, public UiPort {
    Q_OBJECT
  public:
    TMainForm(ViewerState& state, TMainFormOptions options = {}, QWidget* parent = nullptr);
    ~TMainForm() override;  // FormDestroy

    ViewerState& State() { return state_; }
    RenderPanel* Panel() const { return renderPanel_; }
    TPowerTimer& RenderTimer() { return renderTimer_; }
    const FrameRateCounter& FrameRate() const { return frameRate_; }
    // Frames drawn in the viewport since the window was made.
    std::int64_t FramesDrawn() const { return framesDrawn_; }
    // The idle passes that draw the frames are running: only while a frame is asked for and the
    // window is shown (not while hidden, minimised or inactive).
    bool IdlePassesRunning() const;
    // Something the viewport shows changed (camera, model, a setting): one frame is drawn at the
    // next idle pass. Nothing is drawn while nothing changes.
    void RequestFrame();
    // The keyboard could not be set up: the message has been shown and the program ends at once.
    bool StartFailed() const { return startFailed_; }
    KeyboardState& Keyboard() { return keyboard_; }
    TTray& Tray() { return *toTray_; }
    // The component with this objectName (QAction or QWidget), or nullptr.
    QObject* Component(std::string_view name) const;

    // UiPort
    void ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon) override;
    std::optional<std::string> AskOpenFile(std::string_view title,
                                           std::string_view filter) override;
    std::optional<std::string> AskSaveFile(std::string_view title, std::string_view filter,
                                           std::string_view defaultExtension) override;
    std::optional<std::string> AskFolder(std::string_view title) override;
    std::optional<std::uint32_t> AskColor(std::uint32_t current) override;
    void SetCommandEnabled(Command command, bool enabled) override;
    bool IsCommandEnabled(Command command) const override;
    void SetStatusText(int panel, std::string_view text) override;
    std::string StatusText(int panel) const override;

  public slots:
    // Model opening and navigation.
    void OpenModelClick();
    void OpenModelButtonClick();
    void forwardbClick();
    void backClick();
    void refresh_modelClick();
    void close_allClick();
    // Export, screenshot, clipboard.
    void SMD1Click();
    void ExportGltfClick();
    void ExportObjClick();
    // The export of the open model's whole folder.
    void ExportFolderSmdClick();
    void ExportFolderObjClick();
    void ExportFolderGltfClick();
    void model_make_screen();
    void CopyModelToClipboardClick();
    // Window and program.
    void exit1Click();
    void nToolBarClick();
    void nStatusBarClick();
    void HideToTrayClick();
    void SaveCameraPositionClick();
    void LoadCameraPositionClick();
    void textures1Click();
    void meshes1Click();
    void BackgroundColorClick();
    // Tool windows.
    void AboutClick();
    void HotKeysClick();
    void tbHotKeysClick();
    void OptionsClick();
    void tbSettingsClick();
    void TextureViewerClick();
    void ModelInfoClick();
    void ReplaceTexturesClick();
    // Camera.
    void toCenter1Click();
    void ResetCamera1Click();
    void defZoom1Click();
    void FitToViewClick();  // FitToView1, tbFitToView: the whole model in view
    void bUpClick();
    void bDownClick();
    void bLeftClick();
    void bRightClick();
    void bTopClick();
    void FOV_ValueChange();
    void RenderPanelMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void RenderPanelMouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void RenderPanelMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void RenderPanelMouseLeave();
    // Drawing switches.
    void blendClick();
    void notequalClick();
    void show_only_lineClick();
    void ToolButtonLightClick();
    void ToolButtonFogClick();
    // Motions.
    void OpenMotionClick();
    void MotionPlayClick();
    void MotionBackClick();
    void MotionForwardClick();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;  // FormMouseWheel
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    // Building the window (MainFormLayout.cpp).
    void BuildMenus();
    void BuildToolBar();
    void BuildSidePanel();
    void BuildStatusBar();
    QAction* MenuAction(const char* name, const QString& caption);
    // A menu item or tool button made from its row of the command table (MainFormLayout.cpp).
    QAction* CommandAction(const MainCommand& command);
    // The controls that give the command (MainFormLayout.cpp).
    std::vector<QObject*> CommandControls(Command command) const;

    void FormCreate();
    void FormClose();
    bool InitDirectInput();
    // The main window's client area as it shows now, viewport included.
    QImage ClientPicture();
    // Settings (MainFormSettings.cpp): config.cfg into the controls, and the controls' values.
    void ReadControlSettings();
    TControlSettings ControlSettings() const;
    // The viewport (MainFormViewport.cpp): the frame set up once the panel's context exists, with
    // the drawing switches the controls show.
    void InitializeGL();
    FrameSwitches Switches() const;
    // Frame pacing (MainFormFramePacing.cpp).
    void StartFramePacing();
    void TimerRender();
    void TimerAppIdle();
    void RefreshDebugCaption();
    void PaintFrame();
    // Model hooks.
    void OpenModelFile(const std::string& path);
    void FormDropFiles(const std::vector<std::string>& files);
    // The model shown or its motions changed: the animation panel and the motion commands follow,
    // and a frame is drawn.
    void AfterModelChange();
    // On a small window the player's controls come first: when the side panel could not show
    // the opened animation section without scrolling, its settings section folds away (one click
    // opens it again).
    void MakeRoomForAnimation();
    // Motions: the playing one moves on by the real time since the last frame.
    void AdvanceMotion();
    void MotionChanged();
    void StepMotion(int delta);
    // Shows a passing note in the status bar (empty: clears it); with a folder, the button that
    // opens it comes with the note.
    void ShowStatusNote(const QString& text, const QString& folder = {});
    // After an export that wrote files: the note says where; or the export's own note.
    void ShowExportNote(const ExportResult& result);

  public:
    AnimationPanel* Animation() const { return animation_; }

  private:
    ViewerState& state_;
    TMainFormOptions options_;
    char decimalSeparator_;
    TPowerTimer renderTimer_;
    FrameRateCounter frameRate_;
    IdleLoop* idleLoop_ = nullptr;
    QTimer* debugCaption_ = nullptr;
    std::int64_t framesDrawn_ = 0;
    // Model opening and navigation; the model's textures are made in the viewport's context
    // when a frame draws it.
    std::unique_ptr<ModelOpening> modelOpening_;
    // The viewer's one frame set-up, drawing in the panel's context.
    std::unique_ptr<ViewerFrame> frame_;
    std::unique_ptr<QtExportProgress> exportProgress_;
    std::unique_ptr<SmdExport> smdExport_;
    // glTF and OBJ export, each with its own progress texts.
    std::unique_ptr<QtExportProgress> gltfProgress_;
    std::unique_ptr<QtExportProgress> objProgress_;
    std::unique_ptr<FileExport> gltfExport_;
    std::unique_ptr<FileExport> objExport_;
    // The folder export, one progress window for its three formats.
    std::unique_ptr<QtExportProgress> folderProgress_;
    std::unique_ptr<FolderExport> folderSmdExport_;
    std::unique_ptr<FolderExport> folderObjExport_;
    std::unique_ptr<FolderExport> folderGltfExport_;
    KeyboardState keyboard_;
    bool startFailed_ = false;
    bool keyboardLost_ = false;
    TTray* toTray_ = nullptr;
    std::unique_ptr<ToolWindows> tools_;  // opens the tool windows, relabels this window
    bool closing_ = false;

    RenderPanel* renderPanel_ = nullptr;
    QWidget* controlBarTop_ = nullptr;
    QToolBar* toolBarGeneral_ = nullptr;
    QWidget* panelBar_ = nullptr;
    std::array<QLabel*, 2> statusPanels_{};
    // A passing note right of the status panels (the saved screenshot, the folder of an export,
    // motion files not found), cleared after 10 s; after an export, the button that opens its
    // folder.
    ElidingLabel* statusNote_ = nullptr;
    QToolButton* openFolder_ = nullptr;
    QTimer* statusNoteTimer_ = nullptr;
    QCheckBox* blend_ = nullptr;
    QCheckBox* notequal_ = nullptr;
    QCheckBox* showOnlyLine_ = nullptr;
    QCheckBox* resetCamera_ = nullptr;
    QSpinBox* fovValue_ = nullptr;
    QSpinBox* camInert_ = nullptr;
    QAction* nToolBar_ = nullptr;
    QAction* nStatusBar_ = nullptr;
    QAction* n28_ = nullptr;
    QAction* toolButtonLight_ = nullptr;
    QAction* toolButtonFog_ = nullptr;
    AnimationPanel* animation_ = nullptr;
    std::optional<double> lastMotionTick_;  // the motion clock at the last frame while playing
};

}  // namespace kestrel
