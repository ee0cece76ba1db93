/*
 * Builds a fixed-size dialog that shows a plain-text list of the viewport's mouse and keyboard
 * controls above a centred default OK button. The button accepts the dialog, so it closes through
 * FadingDialog's done().
 */
#include "viewer/windows/HotKeyf.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel {

TfHotKey::TfHotKey(QWidget* parent) : FadingDialog(parent) {
    setObjectName("fHotKey");
    setWindowTitle(QString::fromUtf8("Горячие клавиши"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setTextFormat(Qt::PlainText);
    // Plain text keeps the angle-bracketed key names on screen as written, instead of reading them
    // as markup tags.
    Label1->setText(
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

    Button1 = new QPushButton("OK", this);
    Button1->setObjectName("Button1");
    Button1->setFixedSize(75, 25);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1, 1);
    layout->addWidget(Button1, 0, Qt::AlignHCenter);

    // Each side is the larger of the design and the layout's size hint, then fixed. For example, a
    // hint of 230 by 215 gives a 243 by 215 window.
    setFixedSize(QSize(243, 199).expandedTo(sizeHint()));
}

}  // namespace kestrel
