#pragma once

#include "viewer/windows/FadingDialog.h"

class QLabel;
class QPushButton;

namespace kestrel {

// The list of the viewport's mouse and keyboard controls.
class HotKeysWindow : public FadingDialog {
    Q_OBJECT
  public:
    explicit HotKeysWindow(QWidget* parent = nullptr);

    QLabel* keyList;
    QPushButton* okButton;
};

}  // namespace kestrel
