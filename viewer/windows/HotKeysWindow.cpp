/*
 * Builds the hot-keys dialog: the fixed list of viewport controls, below it one line per shortcut
 * gathered from the owner's actions by CommandKeys, and an OK button that accepts. The constructor
 * shrinks the list's font until the list fits the designed 243 by 199 area. It then widens or
 * heightens the window just enough to hold the command keys in that same font. CommandKeys is
 * static and reads only the widget it is given.
 */
#include "viewer/windows/HotKeysWindow.h"

#include <QAction>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace kestrel {

HotKeysWindow::HotKeysWindow(QWidget* parent) : FadingDialog(parent) {
    setObjectName("fHotKey");
    TitleFromOwnerCommand("N5", QString::fromUtf8("Горячие клавиши"));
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

    commandKeys = new QLabel(this);
    commandKeys->setObjectName("CommandKeys");
    commandKeys->setTextFormat(Qt::PlainText);
    // Without a parent the label stays empty, and the next line hides it so the layout gives it no
    // room.
    if (parent != nullptr) commandKeys->setText(CommandKeys(*parent).join('\n'));
    commandKeys->setVisible(!commandKeys->text().isEmpty());

    okButton = new QPushButton("OK", this);
    okButton->setObjectName("Button1");
    okButton->setFixedSize(75, 25);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(keyList, 1);
    layout->addWidget(commandKeys, 0, Qt::AlignHCenter);
    layout->addWidget(okButton, 0, Qt::AlignHCenter);

    // The designed client area. The list was drawn in an 8-point font (11 pixels); where the
    // system's font draws it wider or taller, the list's font shrinks until the list fits.
    const QSize designed(243, 199);
    // With 6-pixel margins, 4 spacing and the fixed 25-pixel button, the room is 243-6-6 = 231
    // wide and 199-6-6-4-25 = 158 tall.
    const QMargins m = layout->contentsMargins();
    const QSize room(
        designed.width() - m.left() - m.right(),
        designed.height() - m.top() - m.bottom() - layout->spacing() - okButton->height());
    QFont font = keyList->font();
    // Tries 11, 10, 9, 8 and then 7 pixels. If even 7 does not fit, the loop ends with the font
    // still at 7, so the list never gets smaller than that.
    for (int pixels = 11; pixels > 6; --pixels) {
        font.setPixelSize(pixels);
        const QSize needed =
            QFontMetrics(font).boundingRect(QRect(), Qt::AlignCenter, keyList->text()).size();
        if (needed.width() <= room.width() && needed.height() <= room.height()) break;
    }
    keyList->setFont(font);
    // With no command keys, the window keeps exactly the designed size, and the hidden label takes
    // no space.
    if (commandKeys->text().isEmpty()) {
        setFixedSize(designed);
        return;
    }
    // The commands' keys below, in the same font: the window grows to hold them.
    commandKeys->setFont(font);
    const QSize keys = QFontMetrics(font).boundingRect(QRect(), 0, commandKeys->text()).size();
    // Width is the larger of 243 and the keys' width plus 12 margin plus 8. Height is 199 plus the
    // keys' height plus 4. For example, keys measuring 300 by 60 give a 320 by 263 window.
    setFixedSize(std::max(designed.width(), keys.width() + m.left() + m.right() + 8),
                 designed.height() + keys.height() + layout->spacing());
}

// Walks every QAction below the owner (findChildren searches recursively) and keeps only those
// with a shortcut. An action met twice gives one line. Ampersand mnemonic markers and a trailing
// "..." are removed, and an empty caption falls back to the tooltip. The key is written in the
// platform's native form, such as "Ctrl+O: Open".
QStringList HotKeysWindow::CommandKeys(const QWidget& owner) {
    QStringList lines;
    QList<const QAction*> seen;
    for (const QAction* action : owner.findChildren<QAction*>()) {
        if (action->shortcut().isEmpty() || seen.contains(action)) continue;
        seen.append(action);
        QString caption = action->text().remove('&');
        if (caption.endsWith("...")) caption.chop(3);
        if (caption.isEmpty()) caption = action->toolTip();
        lines << action->shortcut().toString(QKeySequence::NativeText) + ": " + caption;
    }
    return lines;
}

}  // namespace kestrel
