#include "viewer/windows/HotKeysWindow.h"

#include <QFontMetrics>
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
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(keyList, 1);
    layout->addWidget(okButton, 0, Qt::AlignHCenter);

    // The designed client area. The list was drawn in an 8-point font (11 pixels); where the
    // system's font draws it wider or taller, the list's font shrinks until the list fits.
    const QSize designed(243, 199);
    const QMargins m = layout->contentsMargins();
    const QSize room(
        designed.width() - m.left() - m.right(),
        designed.height() - m.top() - m.bottom() - layout->spacing() - okButton->height());
    QFont font = keyList->font();
    for (int pixels = 11; pixels > 6; --pixels) {
        font.setPixelSize(pixels);
        const QSize needed =
            QFontMetrics(font).boundingRect(QRect(), Qt::AlignCenter, keyList->text()).size();
        if (needed.width() <= room.width() && needed.height() <= room.height()) break;
    }
    keyList->setFont(font);
    setFixedSize(designed);
}

}  // namespace kestrel
