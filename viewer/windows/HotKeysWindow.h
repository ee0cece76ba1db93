#pragma once

#include "viewer/windows/FadingDialog.h"

class QLabel;
class QPushButton;

namespace kestrel {

// The list of the viewport's mouse and keyboard controls, and below it the keys of the owner's
// commands (every action of the owner that has a shortcut, with its caption in the interface's
// language), so that the window lists every key the program answers.
class HotKeysWindow : public FadingDialog {
    Q_OBJECT
  public:
    explicit HotKeysWindow(QWidget* parent = nullptr);

    // "Ctrl+O: Open" lines of the owner's actions with a shortcut, in menu order.
    static QStringList CommandKeys(const QWidget& owner);

    QLabel* keyList;
    QLabel* commandKeys;  // empty without an owner
    QPushButton* okButton;
};

}  // namespace kestrel
