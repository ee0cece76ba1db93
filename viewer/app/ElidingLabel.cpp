/*
 * Draws a plain-text label shortened in the middle to its present width instead of letting the
 * text widen it. Both size hints report width 0 with QLabel's height, and paintEvent paints the
 * frame and the elided text itself, so text() keeps the whole string.
 */
#include "viewer/app/ElidingLabel.h"

#include <QPainter>
#include <QStyle>

namespace kestrel {

ElidingLabel::ElidingLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidingLabel::SetNote(const QString& text) {
    setText(text);
    setToolTip(text);
    update();
}

QString ElidingLabel::ShownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

QSize ElidingLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

QSize ElidingLabel::sizeHint() const {
    return {0, QLabel::sizeHint().height()};
}

void ElidingLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(),
                          ShownText(), foregroundRole());
}

}  // namespace kestrel
