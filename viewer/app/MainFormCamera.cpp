// The main window's camera and input handlers, the camera position file, screenshots, the
// clipboard copy and the tray. The camera logic itself lives in the core (CameraControl).
#include <QDateTime>
#include <QLabel>
#include <QPainter>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QWheelEvent>

#include "viewer/app/ClipboardCopy.h"
#include "viewer/app/QtDialogs.h"
#include "viewer/app/TMainForm.h"
#include "viewer/app/Tray.h"
#include "viewer/core/camera/CameraControl.h"
#include "viewer/core/camera/CameraFile.h"
#include "viewer/core/camera/ModelFraming.h"
#include "viewer/core/messages/MessageTexts.h"
#include "viewer/core/state/ViewerState.h"
#include "viewer/viewport/RenderPanel.h"
#include "viewer/viewport/Screenshot.h"

namespace kestrel {

namespace {

// The application's standard error box, for failed file input and output.
constexpr std::string_view kStandardErrorCaption = "Kestrel";

DragButton ToDragButton(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return DragButton::Left;
        case Qt::RightButton:
            return DragButton::Right;
        default:
            return DragButton::Other;
    }
}

}  // namespace

// --- Mouse and wheel --------------------------------------------------------------------------

void TMainForm::RenderPanelMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
    kestrel::RenderPanelMouseDown(state_.DragState, ToDragButton(button), x, y);
}

// The side panel stays disabled while the pointer moves over the viewport.
void TMainForm::RenderPanelMouseMove(Qt::KeyboardModifiers shift, int x, int y) {
    panelBar_->setEnabled(false);
    kestrel::RenderPanelMouseMove(state_.DragState, shift.testFlag(Qt::ControlModifier), x, y);
}

void TMainForm::RenderPanelMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    kestrel::RenderPanelMouseUp(state_.DragState);
}

void TMainForm::RenderPanelMouseLeave() {
    kestrel::RenderPanelMouseLeave(state_.DragState);
    panelBar_->setEnabled(true);
}

// The wheel turns that no control under the pointer takes.
void TMainForm::wheelEvent(QWheelEvent* event) {
    FormMouseWheel(state_.CameraState, event->angleDelta().y(),
                   event->modifiers().testFlag(Qt::ControlModifier));
    QMainWindow::wheelEvent(event);
}

// --- Camera commands --------------------------------------------------------------------------

void TMainForm::ResetCamera1Click() {
    ResetCamera(state_.CameraState);
}

void TMainForm::toCenter1Click() {
    ToCenter(state_.CameraState);
}

void TMainForm::FitToViewClick() {
    if (!state_.ModelLoaded || !state_.CurrentModel) return;
    state_.CameraState =
        FrameWholeModel(BoundsOf(*state_.CurrentModel), static_cast<float>(fovValue_->value()),
                        renderPanel_->width(), renderPanel_->height());
    RequestFrame();
}

void TMainForm::defZoom1Click() {
    DefZoom(state_.CameraState);
}

void TMainForm::bUpClick() {
    StepPitch(state_.CameraState, camInert_->value());
}

void TMainForm::bDownClick() {
    StepPitch(state_.CameraState, -camInert_->value());
}

void TMainForm::bRightClick() {
    StepYaw(state_.CameraState, camInert_->value());
}

void TMainForm::bLeftClick() {
    StepYaw(state_.CameraState, -camInert_->value());
}

void TMainForm::bTopClick() {
    ResetTurn(state_.CameraState);
}

// --- Camera position file ---------------------------------------------------------------------

namespace {

// The user's message for a failed camera file, from the language file.
std::string CameraFileMessage(const ViewerState& state, const CameraFileError& e) {
    const std::string file = state.Locations().CameraFile().string();
    switch (e.problem()) {
        case CameraFileProblem::CannotWrite:
            return LocalMessage(state, msg::kCameraNotSaved, {file, e.detail()});
        case CameraFileProblem::CannotRead:
            return LocalMessage(state, msg::kCameraNotLoaded, {file, e.detail()});
        case CameraFileProblem::UnusableValue:
            break;
    }
    return LocalMessage(state, msg::kCameraUnusable, {file, e.detail()});
}

}  // namespace

void TMainForm::SaveCameraPositionClick() {
    try {
        SaveCameraFile(state_.Locations().CameraFile(), state_.CameraState);
    } catch (const CameraFileError& e) {
        ShowMessage(kStandardErrorCaption, CameraFileMessage(state_, e), MessageIcon::Error);
    }
}

void TMainForm::LoadCameraPositionClick() {
    try {
        LoadCameraFile(state_.Locations().CameraFile(), state_.CameraState);
    } catch (const CameraFileError& e) {
        ShowMessage(kStandardErrorCaption, CameraFileMessage(state_, e), MessageIcon::Error);
    }
}

// --- Screenshot, clipboard, tray --------------------------------------------------------------

QImage TMainForm::ClientPicture() {
    // The client area is what lies below the menu bar: tool bar strip, viewport, side panel and
    // status bar. The viewport's pixels come from its framebuffer.
    const QRect client(0, centralWidget()->y(), width(), height() - centralWidget()->y());
    QImage picture = grab(client).toImage();
    if (picture.size() != client.size()) picture = picture.scaled(client.size());
    const QImage viewport = renderPanel_->grabFramebuffer();
    if (!viewport.isNull()) {
        QPainter painter(&picture);
        const QPoint at = renderPanel_->mapTo(this, QPoint(0, 0)) - client.topLeft();
        painter.drawImage(QRect(at, renderPanel_->size()), viewport);
    }
    return picture.convertToFormat(QImage::Format_RGB32);
}

void TMainForm::model_make_screen() {
    const QImage picture =
        ScreenshotArea(ClientPicture(), controlBarTop_->height(), renderPanel_->size());
    try {
        const std::filesystem::path file =
            SaveScreenshot(picture, state_.ViewerSettings, ScreenshotFolder(),
                           ScreenshotBaseName(QDateTime::currentDateTime()));
        ShowStatusNote(ToQt(LocalMessage(state_, msg::kScreenshotSaved, {file.string()})));
    } catch (const ScreenshotError&) {
        // The error's own text is for engineers (English); the user reads the language file's.
        ShowMessage(kStandardErrorCaption,
                    LocalMessage(state_, msg::kScreenshotFailed, {ScreenshotFolder().string()}),
                    MessageIcon::Error);
    }
}

void TMainForm::CopyModelToClipboardClick() {
    CopyModelFileToClipboard(state_.CurrentModelPath);
}

void TMainForm::HideToTrayClick() {
    toTray_->AddToTray(true);
}

}  // namespace kestrel
