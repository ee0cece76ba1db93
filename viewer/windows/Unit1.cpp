/*
 * Draws the about window and its logo. `KestrelLogo` paints a rounded, vertically shaded strip
 * with the name running up it at the size it is given. `TAbout` builds labels for the name,
 * version and authors, places them beside the logo with an OK button that accepts the dialog, and
 * fixes the window size after layout.
 */
#include "viewer/windows/Unit1.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel {

QPixmap KestrelLogo(QSize size) {
    QPixmap pixmap(size);
    // A transparent fill keeps the corners outside the rounded rectangle see-through.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs from the top edge (y = 0) to the bottom edge, so the colour shifts top to
    // bottom whatever the width is.
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0.0, QColor(58, 64, 72));
    gradient.setColorAt(1.0, QColor(150, 82, 38));
    p.setBrush(gradient);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), 6, 6);
    // The name runs up the strip, read from bottom to top.
    QFont font = p.font();
    font.setBold(true);
    // The text height is two thirds of the strip's width, never below 8 px; the 49 px wide logo
    // gets 49 * 2 / 3 = 32 px.
    font.setPixelSize(std::max(8, size.width() * 2 / 3));
    p.setFont(font);
    p.setPen(QColor(240, 232, 216));
    // Moving the origin to the centre before rotating makes the rotation turn about the strip's
    // middle. The -90 degree turn makes the text read upwards.
    p.translate(size.width() / 2.0, size.height() / 2.0);
    p.rotate(-90);
    // After rotation, the strip's width and height swap roles, so the text box is height wide and
    // width tall, centred on the origin. For 49 x 169 that box is (-84.5, -24.5, 169, 49).
    p.drawText(QRectF(-size.height() / 2.0, -size.width() / 2.0, size.height(), size.width()),
               Qt::AlignCenter, "KESTREL");
    return pixmap;
}

TAbout::TAbout(QWidget* parent) : FadingDialog(parent) {
    setObjectName("About");
    setWindowTitle(QString::fromUtf8("О программе"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    Logo = new QLabel(this);
    Logo->setObjectName("Logo");
    Logo->setFixedSize(49, 169);
    // The pixmap is drawn at the label's fixed size, so the logo fills the label exactly.
    Logo->setPixmap(KestrelLogo(Logo->size()));
    Logo->setAlignment(Qt::AlignCenter);

    Label2 = new QLabel("Kestrel", this);
    Label2->setObjectName("Label2");
    QFont titleFont = Label2->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(19);
    Label2->setFont(titleFont);

    Label3 = new QLabel("(version 1.0.1. RC)", this);
    Label3->setObjectName("Label3");

    Label4 = new QLabel("Authors:", this);
    Label4->setObjectName("Label4");
    QFont headFont = Label4->font();
    headFont.setBold(true);
    headFont.setUnderline(true);
    Label4->setFont(headFont);

    Label1 = new QLabel(
        "The Kestrel developers:\nviewer and tool windows,\nSMD converter,\nlanguage files", this);
    Label1->setObjectName("Label1");
    QFont namesFont = Label1->font();
    namesFont.setBold(true);
    Label1->setFont(namesFont);

    auto* bevel = new QFrame(this);
    bevel->setObjectName("Bevel1");
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setFixedWidth(233);

    Button1 = new QPushButton("OK", this);
    Button1->setObjectName("Button1");
    Button1->setFixedSize(75, 25);
    Button1->setDefault(true);
    // OK only accepts the dialog; the about window has nothing to apply.
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->addWidget(Label2);
    text->addWidget(Label3);
    text->addSpacing(8);
    text->addWidget(Label4);
    text->addWidget(Label1);
    text->addStretch();
    text->addWidget(bevel);
    text->addWidget(Button1, 0, Qt::AlignRight);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Logo, 0, Qt::AlignVCenter);
    layout->addSpacing(8);
    layout->addLayout(text);

    // The size is at least 331 x 199 but grows to the layout's size hint if the contents need
    // more. After that it is fixed, so the window cannot be resized.
    setFixedSize(QSize(331, 199).expandedTo(sizeHint()));
}

}  // namespace kestrel
