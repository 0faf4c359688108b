/*
 * Paints the logo in layers on a transparent square, later shapes covering earlier ones, with
 * coordinates given on a 76-unit grid and scaled to the requested size.
 */
#include "app/Logo.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QPixmap DrawLogo(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // At size 64 the factor is about 0.84, so the 72-unit disc becomes about 60.6 pixels wide.
    const qreal s = size / 76.0;

    // Sky disc.
    p.setPen(QPen(QColor(40, 70, 120), 2 * s));
    p.setBrush(QColor(225, 236, 248));
    // The 2-unit outline is centred on the edge, so it reaches from 1 to 75 and stays inside the
    // picture.
    p.drawEllipse(QRectF(2 * s, 2 * s, 72 * s, 72 * s));

    // Relief: two peaks.
    QPainterPath relief;
    relief.moveTo(6 * s, 52 * s);
    relief.lineTo(22 * s, 30 * s);
    relief.lineTo(31 * s, 40 * s);
    relief.lineTo(46 * s, 18 * s);
    relief.lineTo(70 * s, 52 * s);
    relief.closeSubpath();
    QLinearGradient g(0, 18 * s, 0, 52 * s);
    g.setColorAt(0, QColor(150, 110, 70));
    g.setColorAt(1, QColor(80, 120, 60));
    p.setPen(QPen(QColor(60, 50, 40), 1.2 * s));
    p.setBrush(g);
    p.drawPath(relief);

    // Plumb line with the arrow of gravity.
    p.setPen(QPen(QColor(180, 20, 20), 2.2 * s, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(38 * s, 46 * s), QPointF(38 * s, 66 * s));
    QPainterPath arrow;
    arrow.moveTo(38 * s, 71 * s);
    arrow.lineTo(33 * s, 63 * s);
    arrow.lineTo(43 * s, 63 * s);
    arrow.closeSubpath();
    p.setBrush(QColor(180, 20, 20));
    // Without this the plumb line's pen would outline the arrow and enlarge it.
    p.setPen(Qt::NoPen);
    p.drawPath(arrow);
    return pixmap;
}
