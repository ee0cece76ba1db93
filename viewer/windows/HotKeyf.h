#pragma once

#include "viewer/windows/FadingDialog.h"

class QLabel;
class QPushButton;

namespace kestrel {

// The list of the viewport's mouse and keyboard controls.
class TfHotKey : public FadingDialog {
    Q_OBJECT
  public:
    explicit TfHotKey(QWidget* parent = nullptr);

    QLabel* Label1;
    QPushButton* Button1;
};

}  // namespace kestrel
