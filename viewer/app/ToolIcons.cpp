/*
 * Draws the tool bar's pictures at run time rather than loading them. ToolIcon makes a transparent
 * 24 x 24 pixmap, turns on antialiasing and hands its painter to one drawing function chosen by
 * the index. Each drawing function works in the pixmap's own 0 to 24 coordinates and sets its own
 * pen and brush. Index 6 draws the fit frame, while 5 and every unmatched index, negative ones
 * included, draw fog.
 */
#include "viewer/app/ToolIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QtMath>

namespace kestrel {

namespace {

// The same seven-point outline mirrored about x = 12: the tail spans x 5 to 12 (right) or 12 to 19
// (left), and the tip sits at (21, 12) or (3, 12).
void Arrow(QPainter& p, bool right) {
    QPolygonF shape;
    if (right) {
        shape << QPointF(5, 8) << QPointF(12, 8) << QPointF(12, 3) << QPointF(21, 12)
              << QPointF(12, 21) << QPointF(12, 16) << QPointF(5, 16);
    } else {
        shape << QPointF(19, 8) << QPointF(12, 8) << QPointF(12, 3) << QPointF(3, 12)
              << QPointF(12, 21) << QPointF(12, 16) << QPointF(19, 16);
    }
    p.setBrush(QColor(46, 125, 50));
    p.setPen(QPen(QColor(27, 94, 32), 1));
    p.drawPolygon(shape);
}

void Light(QPainter& p) {
    p.setPen(QPen(QColor(120, 90, 0), 1));
    p.setBrush(QColor(255, 214, 0));
    p.drawEllipse(QPointF(12, 10), 6, 6);
    p.setBrush(QColor(120, 120, 120));
    p.drawRect(QRectF(9, 17, 6, 4));
}

void Settings(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 100, 110));
    for (int i = 0; i < 8; ++i) {
        // save and restore undo each translate and rotate, so every tooth is placed from the
        // unrotated painter. Each tooth reaches from 11 to 6 units from the centre.
        p.save();
        p.translate(12, 12);
        p.rotate(i * 45.0);
        p.drawRect(QRectF(-2, -11, 4, 5));
        p.restore();
    }
    // The body, radius 7.5, covers the teeth's inner ends; the light hole is drawn last so it sits
    // on top.
    p.drawEllipse(QPointF(12, 12), 7.5, 7.5);
    p.setBrush(QColor(240, 240, 240));
    p.drawEllipse(QPointF(12, 12), 3, 3);
}

void Keys(QPainter& p) {
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(230, 230, 230));
    p.drawRoundedRect(QRectF(1.5, 6.5, 21, 12), 2, 2);
    p.setBrush(QColor(90, 90, 90));
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 2; ++row) {
        // Two rows of five keys 3.6 apart: the fifth key spans x 18.4 to 20.8, inside the
        // outline's right edge at 22.5.
        for (int col = 0; col < 5; ++col) p.drawRect(QRectF(4 + col * 3.6, 9 + row * 3.2, 2.4, 2));
    }
    p.drawRect(QRectF(6, 15.5, 12, 1.6));
}

void Fog(QPainter& p) {
    p.setPen(QPen(QColor(110, 120, 135), 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (int row = 0; row < 4; ++row) {
        QPainterPath wave;
        const double y = 6 + row * 4.5;
        wave.moveTo(3, y);
        // Sampled at whole x from 3 to 21 (19 points), swinging 1.2 above and below the row's y
        // (6, 10.5, 15, 19.5); adding row * 2 shifts each row's phase.
        for (double x = 3; x <= 21; x += 1) wave.lineTo(x, y + 1.2 * qSin((x + row * 2) * 0.7));
        p.drawPath(wave);
    }
}

// Four corner brackets around a small box: the whole model in view.
void Fit(QPainter& p) {
    p.setPen(QPen(QColor(40, 70, 140), 2, Qt::SolidLine, Qt::SquareCap));
    p.setBrush(Qt::NoBrush);
    for (const QPointF corner : {QPointF(3, 3), QPointF(21, 3), QPointF(3, 21), QPointF(21, 21)}) {
        // Each bracket's arms point inward: corner (3, 3) gets arms to (8, 3) and (3, 8), and
        // corner (21, 21) gets arms to (16, 21) and (21, 16).
        const double dx = corner.x() < 12 ? 5 : -5, dy = corner.y() < 12 ? 5 : -5;
        p.drawLine(corner, corner + QPointF(dx, 0));
        p.drawLine(corner, corner + QPointF(0, dy));
    }
    p.setBrush(QColor(120, 150, 200));
    p.drawRect(QRectF(8.5, 8.5, 7, 7));
}

}  // namespace

QIcon ToolIcon(int index) {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (index) {
        case 0:
            Arrow(p, false);
            break;
        case 1:
            Arrow(p, true);
            break;
        case 2:
            Light(p);
            break;
        case 3:
            Settings(p);
            break;
        case 4:
            Keys(p);
            break;
        case 6:
            Fit(p);
            break;
        default:
            Fog(p);
            break;
    }
    // The painter is ended so drawing is finished before the pixmap is copied into the icon.
    p.end();
    return QIcon(pixmap);
}

}  // namespace kestrel
