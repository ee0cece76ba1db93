#include "viewer/windows/HotKeysWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel {

HotKeysWindow::HotKeysWindow(QWidget* parent) : FadingDialog(parent) {
    setObjectName("fHotKey");
    setWindowTitle(QString::fromUtf8("Горячие клавиши"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    keyList = new QLabel(this);
    keyList->setObjectName("Label1");
    keyList->setAlignment(Qt::AlignCenter);
    keyList->setTextFormat(Qt::PlainText);
    keyList->setText(
        "<Up>/<Down>: Move camera.X\n"
        "<Left>/<Right>: Rotate object.Y\n"
        "\n"
        "<M_LB>+move.X: Rotate camera.Y\n"
        "<M_LB>+move.Y: Rotate camera.X\n"
        "<M_RB>+move.Y: Zoom camera\n"
        "\n"
        "<Ctrl>+<M_RB>+move.X: Move camera.Z\n"
        "<Ctrl>+<M_RB>+move.Y: Move camera.X\n"
        "<Ctrl>+<M_Wheel>: Zome camera (delta)\n"
        "\n"
        "<M_Wheel>: Zoom camera");

    okButton = new QPushButton("OK", this);
    okButton->setObjectName("Button1");
    okButton->setFixedSize(75, 25);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(keyList, 1);
    layout->addWidget(okButton, 0, Qt::AlignHCenter);

    setFixedSize(QSize(243, 199).expandedTo(sizeHint()));
}

}  // namespace kestrel
