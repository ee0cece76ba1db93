#pragma once

#include <QDialog>

class QPropertyAnimation;

namespace kestrel {

// A tool window that fades out over 500 ms when it closes (OK, Cancel, the title bar's close
// button), where the window system can make windows translucent; elsewhere it closes at once.
class FadingDialog : public QDialog {
    Q_OBJECT
  public:
    explicit FadingDialog(QWidget* parent = nullptr);

    // 0 closes without fading; tests use it to close synchronously.
    void setFadeDuration(int ms) { fadeMs_ = ms; }
    int fadeDuration() const { return fadeMs_; }
    bool isFading() const { return fading_; }

    // Whether this platform shows window translucency at all.
    static bool PlatformCanFade();

    void done(int result) override;

    // Places the window centred over `owner` (outer sizes; halves rounded toward zero).
    void CentreOver(const QWidget& owner);

  protected:
    // The window takes the caption of the owner's command that opens it (the menu item of that
    // object name, in the interface's language); without one it keeps `fallback`.
    void TitleFromOwnerCommand(const char* actionName, const QString& fallback);

    // Runs once when the window starts closing, before the fade.
    virtual void FormClose() {}

  private:
    int fadeMs_ = 500;
    bool fading_ = false;
    QPropertyAnimation* animation_ = nullptr;
};

}  // namespace kestrel
