/*
 * Builds the about dialog and its logo. KestrelLogo paints a rounded strip shaded from slate to
 * rust with the name running up it. The constructor places that strip on the left, with a column
 * on the right holding the name, the version, the authors, a sunken line and an OK button that
 * accepts the dialog. The title comes from the owner's "N4" action, with a fixed fallback, and the
 * dialog keeps a fixed size.
 */
#include "viewer/windows/AboutWindow.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "KestrelVersion.h"

namespace kestrel {

QPixmap KestrelLogo(QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0.0, QColor(58, 64, 72));
    gradient.setColorAt(1.0, QColor(150, 82, 38));
    p.setBrush(gradient);
    p.setPen(Qt::NoPen);
    // The corners are rounded with a 6 px radius over the whole pixmap, whose unpainted corners
    // stay transparent from the fill above.
    p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), 6, 6);
    // The name runs up the strip, read from bottom to top.
    QFont font = p.font();
    font.setBold(true);
    // The text is two thirds of the strip's width but never under 8 px: a 49 px strip gets 32 px
    // text.
    font.setPixelSize(std::max(8, size.width() * 2 / 3));
    p.setFont(font);
    p.setPen(QColor(240, 232, 216));
    p.translate(size.width() / 2.0, size.height() / 2.0);
    // The painter is moved to the centre and turned a quarter anticlockwise, so the text runs
    // upwards.
    p.rotate(-90);
    // In the turned frame the strip's height is the text's width, so the rectangle swaps them. For
    // 49 x 169 it is (-84.5, -24.5, 169, 49), centred on the origin.
    p.drawText(QRectF(-size.height() / 2.0, -size.width() / 2.0, size.height(), size.width()),
               Qt::AlignCenter, "KESTREL");
    return pixmap;
}

AboutWindow::AboutWindow(QWidget* parent) : FadingDialog(parent) {
    setObjectName("About");
    // The owner's "N4" action supplies the title, without its '&' marks. The text here is used
    // when there is no owner, no such action or the action's text is empty.
    TitleFromOwnerCommand("N4", QString::fromUtf8("О программе"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    Logo = new QLabel(this);
    Logo->setObjectName("Logo");
    Logo->setFixedSize(49, 169);
    Logo->setPixmap(KestrelLogo(Logo->size()));
    Logo->setAlignment(Qt::AlignCenter);

    programName = new QLabel("Kestrel", this);
    programName->setObjectName("Label2");
    QFont titleFont = programName->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(19);
    programName->setFont(titleFont);

    // KESTREL_VERSION is joined to the literals at compile time, so it must expand to a string
    // literal.
    versionLabel = new QLabel("(version " KESTREL_VERSION ")", this);
    versionLabel->setObjectName("Label3");

    authorsHeading = new QLabel("Authors:", this);
    authorsHeading->setObjectName("Label4");
    QFont headFont = authorsHeading->font();
    headFont.setBold(true);
    headFont.setUnderline(true);
    authorsHeading->setFont(headFont);

    authorNames = new QLabel(
        "The Kestrel developers:\nviewer and tool windows,\nSMD converter,\nlanguage files", this);
    authorNames->setObjectName("Label1");
    QFont namesFont = authorNames->font();
    namesFont.setBold(true);
    authorNames->setFont(namesFont);

    auto* bevel = new QFrame(this);
    bevel->setObjectName("Bevel1");
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setFixedWidth(233);

    okButton = new QPushButton("OK", this);
    okButton->setObjectName("Button1");
    okButton->setFixedSize(75, 25);
    okButton->setDefault(true);
    // accept goes through FadingDialog::done, so the dialog fades out where the platform supports
    // it.
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->addWidget(programName);
    text->addWidget(versionLabel);
    text->addSpacing(8);
    text->addWidget(authorsHeading);
    text->addWidget(authorNames);
    text->addStretch();
    text->addWidget(bevel);
    text->addWidget(okButton, 0, Qt::AlignRight);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Logo, 0, Qt::AlignVCenter);
    layout->addSpacing(8);
    layout->addLayout(text);

    setFixedSize(331, 199);  // the designed client area; the contents fit in it
}

}  // namespace kestrel
