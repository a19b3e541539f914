#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

/// The roulette's pointer arrow: a bar across the top 35 % of its box with a triangle below whose tip, the
/// middle of the bottom edge, points into the wheel. Filled with `color` fading towards the tip, with a
/// soft glow of `color`, a shadow and a thin dark edge. Repaints only when `color` changes.
class RoulettePointerItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    /// Colour of the arrow.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged FINAL)

public:
    explicit RoulettePointerItem(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

    QColor color() const { return _color; }
    void setColor(const QColor &color);

Q_SIGNALS:
    void colorChanged();

private:
    QColor _color;
};
