/*
 * Paints a radial gradient in the largest circle that fits the item, centred in it. The setters
 * ignore unchanged values, otherwise they schedule a repaint and signal.
 */
#include "roulette_glow_item.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

RouletteGlowItem::RouletteGlowItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void RouletteGlowItem::setColor(const QColor &color)
{
    if (color == _color)
        return;
    _color = color;
    update();
    Q_EMIT colorChanged();
}

void RouletteGlowItem::setInnerRadius(double share)
{
    // Clamped before the comparison, so setting 1.5 when the share is already 1 does nothing.
    share = std::clamp(share, 0.0, 1.0);
    if (share == _innerRadius)
        return;
    _innerRadius = share;
    update();
    Q_EMIT innerRadiusChanged();
}

void RouletteGlowItem::paint(QPainter *painter)
{
    const double r = std::min(width(), height()) / 2;
    if (r <= 0)
        return;
    const QPointF centre(width() / 2, height() / 2);
    QRadialGradient glow(centre, r);
    QColor edge = _color;
    QColor mid = _color;
    QColor clear = _color;
    mid.setAlphaF(edge.alphaF() * 0.35f);
    // Keeps the colour's red, green and blue, so the rim fades without shifting in hue.
    clear.setAlpha(0);
    glow.setColorAt(0, edge);
    glow.setColorAt(_innerRadius, edge);
    // With the default 0.85 this stop lies at 0.85 + 0.15 * 0.35 = 0.9025.
    glow.setColorAt(_innerRadius + (1 - _innerRadius) * 0.35, mid);
    glow.setColorAt(1, clear);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(glow);
    painter->drawEllipse(centre, r, r);
}
