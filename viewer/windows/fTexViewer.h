#pragma once

#include <QImage>
#include <QString>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "viewer/windows/ToolWindow.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QScrollArea;
class QStatusBar;
class QTabBar;
class QToolBar;

namespace kestrel {

class UiPort;
class ViewerState;

// Holds the title of a dialog the window runs through the UiPort, under the dialog's component
// name, so that language files can relabel it like a caption.
class DialogTitle : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
  public:
    DialogTitle(const char* name, const QString& title, QObject* parent);
    QString title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }

  private:
    QString title_;
};

// The texture viewer: one tab per texture file the model loader was given, the picture at one
// screen pixel per texture pixel, and conversion of the selected texture to other image formats.
class TfTexView : public ToolWindow {
    Q_OBJECT
  public:
    TfTexView(ViewerState& state, UiPort& ui, QWidget* parent = nullptr);

    int ShownImageIndex() const { return shownIndex_; }
    // The decoded picture of a tab; null for a texture that could not be read.
    QImage TabImage(int tab) const;
    QString StatusPanel(int panel) const;

    QMenuBar* MainMenu1;
    QMenu* N1;
    QAction* N2;
    QAction* N4;
    QToolBar* ToolBar;
    QAction* TBconvert;
    QTabBar* TabControl;
    QScrollArea* ScrollBox;
    QLabel* Image;
    QStatusBar* StatusBar;
    DialogTitle* SaveDialog;

  public slots:
    void TabControlChange();
    void ConvertTextureClick();  // N2 and TBconvert
    void ExitClick();            // N4

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void FormClose() override;

  private:
    struct Texture {
        int slot = 0;
        QImage image;       // null when the file could not be read or was refused
        std::string error;  // why, when the image is null
    };
    void FormCreate();
    void ShowImage(int tab);

    std::vector<Texture> textures_;
    int shownIndex_ = 0;
    std::array<QLabel*, 2> panels_{};
};

// The pointer position text of the status bar.
QString PixelPositionText(int x, int y);

}  // namespace kestrel
