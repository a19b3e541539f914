/*
 * Paints a downward arrow scaled to the item's box, in layers from back to front: glow, shadow,
 * gradient fill and dark outline. The size is read afresh on each paint, and an empty box paints
 * nothing.
 */
#include "roulette_pointer_item.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

RoulettePointerItem::RoulettePointerItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void RoulettePointerItem::setColor(const QColor &color)
{
    if (color == _color)
        return;
    _color = color;
    update();
    Q_EMIT colorChanged();
}

void RoulettePointerItem::paint(QPainter *painter)
{
    const double w = width();
    const double h = height();
    if (w <= 0 || h <= 0)
        return;
    // The glow and shadow need room around the outline: the arrow is drawn a little inside its box.
    const double inset = std::min(w, h) * 0.06;
    // A box of 100 × 50 has an inset of 3, so the arrow measures 94 × 44 and starts at (3, 3).
    const double aw = w - 2 * inset;
    const double ah = h - 2 * inset;
    QPainterPath arrow;
    arrow.moveTo(0.08 * aw, 0);
    arrow.lineTo(0.92 * aw, 0);
    arrow.lineTo(0.92 * aw, 0.35 * ah);
    arrow.lineTo(0.62 * aw, 0.35 * ah);
    arrow.lineTo(0.5 * aw, ah);
    arrow.lineTo(0.38 * aw, 0.35 * ah);
    arrow.lineTo(0.08 * aw, 0.35 * ah);
    arrow.closeSubpath();
    arrow.translate(inset, inset);

    painter->setRenderHint(QPainter::Antialiasing);
    // Glow: wide strokes of the colour, fainter outwards.
    for (int i = 3; i >= 1; --i) {
        // With an inset of 3 the strokes are 6.3, 4.2 and 2.1 wide. All have the same alpha; the
        // glow is strongest at the outline, where the three overlap.
        QColor glow = _color;
        glow.setAlphaF(0.12f);
        painter->setPen(QPen(glow, inset * i * 0.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(arrow);
    }
    painter->fillPath(arrow.translated(0, inset * 0.6), QColor(0, 0, 0, 70));

    QLinearGradient fill(0, inset, 0, inset + ah);
    fill.setColorAt(0, _color.lighter(115));
    fill.setColorAt(1, _color.darker(135));
    painter->fillPath(arrow, fill);
    painter->setPen(QPen(QColor(0, 0, 0, 110), 1));
    painter->drawPath(arrow);
}
