#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>
#include <functional>

class QMenu;
class QWidget;

namespace kestrel {

// The program's icon in the notification area. Adding it hides the owner window; a double click
// on the icon removes it and shows the window again; a right click shows PopupMenu when there is
// one. Where the desktop has no notification area, adding fails and the window stays.
class TTray : public QObject {
    Q_OBJECT
  public:
    explicit TTray(QWidget* owner);

    QMenu* PopupMenu = nullptr;  // optional
    QIcon Image;                 // the icon shown
    QString Hint;                // its tooltip

    // Whether the desktop offers a notification area (tests replace it).
    std::function<bool()> trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };

    // Shows the icon and, when hideOwner is set, hides the owner window. False when there is no
    // notification area: nothing changes then.
    bool AddToTray(bool hideOwner);
    // Removes the icon and shows the owner window again; false when the icon was not shown.
    bool RemoveFromTray();
    bool InTray() const { return icon_.isVisible(); }
    const QSystemTrayIcon& Icon() const { return icon_; }

    // The icon's mouse events.
    void Activated(QSystemTrayIcon::ActivationReason reason);

  private:
    QWidget* owner_;
    QSystemTrayIcon icon_;
};

}  // namespace kestrel
