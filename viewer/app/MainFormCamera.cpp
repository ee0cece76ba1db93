// The main window's camera and input handlers, the camera position file, screenshots, the
// clipboard copy and the tray. The camera logic itself lives in the core (CameraControl).
#include <QDateTime>
#include <QLocale>
#include <QPainter>
#include <QSpinBox>
#include <QStatusBar>
#include <QWheelEvent>

#include "viewer/app/ClipboardCopy.h"
#include "viewer/app/QtDialogs.h"
#include "viewer/app/TMainForm.h"
#include "viewer/app/Tray.h"
#include "viewer/core/CameraControl.h"
#include "viewer/core/CameraFile.h"
#include "viewer/core/Framing.h"
#include "viewer/core/ViewerState.h"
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

void TMainForm::FitView1Click() {
    if (!state_.ModelLoaded || !state_.CurrentModel) return;
    if (const auto box = BoundsOf(*state_.CurrentModel)) {
        FrameModel(*box, fovValue_->value(), state_.CameraState);
    }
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

void TMainForm::N25Click() {
    try {
        SaveCameraFile(CameraFilePath(state_.ProgramFolder()), state_.CameraState);
    } catch (const CameraFileError& e) {
        ShowMessage(kStandardErrorCaption, e.what(), MessageIcon::Error);
    }
}

void TMainForm::N26Click() {
    try {
        LoadCameraFile(CameraFilePath(state_.ProgramFolder()), state_.CameraState);
    } catch (const CameraFileError& e) {
        ShowMessage(kStandardErrorCaption, e.what(), MessageIcon::Error);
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
                           ScreenshotBaseName(QDateTime::currentDateTime(), QLocale::system()));
        statusBar()->showMessage("Скриншот сохранён: " + QString::fromStdString(file.string()),
                                 10000);
    } catch (const ScreenshotError& e) {
        ShowMessage(kStandardErrorCaption, e.what(), MessageIcon::Error);
    }
}

void TMainForm::N16Click() {
    CopyModelFileToClipboard(state_.CurrentModelPath);
}

void TMainForm::N22Click() {
    toTray_->AddToTray(true);
}

}  // namespace kestrel
