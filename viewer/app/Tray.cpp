/*
 * Wraps a QSystemTrayIcon for an owner window. AddToTray shows the icon, RemoveFromTray hides it
 * and brings the window forward, and Activated, connected in the constructor, turns a double click
 * into removal and a right click into PopupMenu. InTray reads the icon's visibility.
 */
#include "viewer/app/Tray.h"

#include <QCursor>
#include <QMenu>
#include <QWidget>

namespace kestrel {

TTray::TTray(QWidget* owner) : QObject(owner), owner_(owner) {
    connect(&icon_, &QSystemTrayIcon::activated, this, &TTray::Activated);
}

bool TTray::AddToTray(bool hideOwner) {
    if (!trayAvailable()) return false;
    // Image and Hint are read at each add, so changes made later show only at the next AddToTray.
    icon_.setIcon(Image);
    icon_.setToolTip(Hint);
    icon_.show();
    if (hideOwner && owner_ != nullptr) owner_->hide();
    return true;
}

bool TTray::RemoveFromTray() {
    // Visibility is the only record of being in the tray, so a second call returns false and
    // leaves the window as it is.
    if (!icon_.isVisible()) return false;
    icon_.hide();
    if (owner_ != nullptr) {
        owner_->show();
        owner_->raise();
        owner_->activateWindow();
    }
    return true;
}

void TTray::Activated(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
        case QSystemTrayIcon::DoubleClick:
            RemoveFromTray();
            break;
        case QSystemTrayIcon::Context:
            if (PopupMenu != nullptr) {
                if (owner_ != nullptr) owner_->activateWindow();
                PopupMenu->popup(QCursor::pos());
            }
            break;
        default:
            break;
    }
}

}  // namespace kestrel
