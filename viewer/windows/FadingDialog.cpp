/*
 * Provides a QDialog base that fades the window's opacity to zero before closing, on platforms
 * that honour window opacity. done() runs FormClose first and then either closes at once or starts
 * an animation. The animation's finish does the real close and sets the opacity back to 1 so the
 * dialog can be shown again. Other helpers centre the dialog over an owner and take its title from
 * an owner's action.
 */
#include "viewer/windows/FadingDialog.h"

#include <QAction>
#include <QGuiApplication>
#include <QPropertyAnimation>

namespace kestrel {

FadingDialog::FadingDialog(QWidget* parent) : QDialog(parent) {
    // A fade time of zero makes done() close at once.
    if (!PlatformCanFade()) fadeMs_ = 0;
}

bool FadingDialog::PlatformCanFade() {
    // Wayland and the off-screen platforms ignore window opacity; fading there would only delay
    // the close.
    const QString platform = QGuiApplication::platformName();
    return platform == "xcb" || platform == "windows" || platform == "cocoa";
}

void FadingDialog::done(int result) {
    // Calls made while a fade is running are ignored, so the result of the first call is the one
    // reported.
    if (fading_) return;
    FormClose();
    if (fadeMs_ <= 0 || !isVisible()) {
        QDialog::done(result);
        return;
    }
    fading_ = true;
    animation_ = new QPropertyAnimation(this, "windowOpacity", this);
    animation_->setDuration(fadeMs_);
    animation_->setStartValue(windowOpacity());
    animation_->setEndValue(0.0);
    connect(animation_, &QPropertyAnimation::finished, this, [this, result] {
        // The animation is deleted with deleteLater because this code runs inside its own finished
        // signal.
        animation_->deleteLater();
        animation_ = nullptr;
        fading_ = false;
        QDialog::done(result);
        // The opacity is reset after the dialog has closed, so the next time it is shown it is
        // fully opaque.
        setWindowOpacity(1.0);
    });
    animation_->start();
}

void FadingDialog::CentreOver(const QWidget& owner) {
    const QRect o = owner.frameGeometry();
    const QRect w = frameGeometry();
    // Centres the frame on the owner's frame: an owner 800 wide at x 100 and a dialog 331 wide
    // give x = 100 + 469 / 2 = 334.
    move(o.left() + (o.width() - w.width()) / 2, o.top() + (o.height() - w.height()) / 2);
}

void FadingDialog::TitleFromOwnerCommand(const char* actionName, const QString& fallback) {
    const QAction* command =
        parentWidget() != nullptr ? parentWidget()->findChild<QAction*>(actionName) : nullptr;
    QString title = command != nullptr ? command->text().remove('&') : QString();
    setWindowTitle(title.isEmpty() ? fallback : title);
}

}  // namespace kestrel
