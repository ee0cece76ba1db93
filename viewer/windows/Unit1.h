#pragma once

#include "viewer/windows/FadingDialog.h"

class QLabel;
class QPushButton;

namespace kestrel {

// The about window: the program's name, version and authors.
class TAbout : public FadingDialog {
    Q_OBJECT
  public:
    explicit TAbout(QWidget* parent = nullptr);

    QLabel* Logo;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QPushButton* Button1;
};

// The program's logo as the about window shows it.
QPixmap KestrelLogo(QSize size);

}  // namespace kestrel
