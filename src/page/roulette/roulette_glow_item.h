#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

/// A soft round glow: `color` fading out from the edge of a circle of `innerRadius` (a share of the item's
/// half side) to the item's edge. Laid under a disc to light it.
class RouletteGlowItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    /// Colour of the glow at the disc's edge.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged FINAL)
    /// Where the glow begins, as a share of the item's half side (0..1).
    Q_PROPERTY(double innerRadius READ innerRadius WRITE setInnerRadius NOTIFY innerRadiusChanged FINAL)

public:
    explicit RouletteGlowItem(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

    QColor color() const { return _color; }
    void setColor(const QColor &color);
    double innerRadius() const { return _innerRadius; }
    void setInnerRadius(double share);

Q_SIGNALS:
    void colorChanged();
    void innerRadiusChanged();

private:
    QColor _color;
    double _innerRadius = 0.85;
};
