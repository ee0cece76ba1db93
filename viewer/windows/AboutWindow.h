#pragma once

#include "viewer/windows/FadingDialog.h"

class QLabel;
class QPushButton;

namespace kestrel {

// The about window: the program's name, version and authors.
class AboutWindow : public FadingDialog {
    Q_OBJECT
  public:
    explicit AboutWindow(QWidget* parent = nullptr);

    QLabel* Logo;
    QLabel* authorNames;
    QLabel* programName;
    QLabel* versionLabel;
    QLabel* authorsHeading;
    QPushButton* okButton;
};

// The program's logo as the about window shows it.
QPixmap KestrelLogo(QSize size);

}  // namespace kestrel
