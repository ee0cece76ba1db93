// The main window's frame pacing: a frame is drawn at the next idle pass when one is asked for and
// the window is shown; each pass then polls the keyboard. In debug mode the caption shows the
// frame rate.
#include <QEvent>
#include <QTimer>

#include "viewer/app/QtDialogs.h"
#include "viewer/app/TMainForm.h"
#include "viewer/core/camera/CameraControl.h"
#include "viewer/core/messages/MessageTexts.h"
#include "viewer/core/state/ViewerState.h"
#include "viewer/viewport/IdleLoop.h"
#include "viewer/viewport/RenderPanel.h"

namespace kestrel {

void TMainForm::StartFramePacing() {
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

}  // namespace kestrel
