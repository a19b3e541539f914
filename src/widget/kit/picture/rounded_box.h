#pragma once

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

/// A box with rounded corners and an edge, looking as a Rectangle with the same colour, border and radius.
/// It is drawn as one nine-patch of a small picture that every box of the same colours, edge, radius and
/// pixel ratio shares in its window: a grid of cards then draws in a few batched calls, where antialiased
/// Rectangles cost the renderer a call each. Over a known opaque `backdrop` the picture is drawn already
/// laid over it and opaque, so that the renderer draws the boxes in its opaque pass and what lies on them
/// (see-through texts and icons) still batches from one card to the next.
class RoundedBox : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    /// Colour inside the edge.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged FINAL)
    /// Colour of the edge, which lies inside the box as a Rectangle's border does.
    Q_PROPERTY(QColor edgeColor READ edgeColor WRITE setEdgeColor NOTIFY edgeColorChanged FINAL)
    /// Width of the edge (0: none), within 0..64.
    Q_PROPERTY(qreal edgeWidth READ edgeWidth WRITE setEdgeWidth NOTIFY edgeWidthChanged FINAL)
    /// Corner radius, within 0..64.
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged FINAL)
    /// The opaque colour the box lies on, or transparent (the default) when that is not known; any other
    /// see-through colour counts as not known.
    Q_PROPERTY(QColor backdrop READ backdrop WRITE setBackdrop NOTIFY backdropChanged FINAL)
    /// The colour the middle of the box shows: `color` laid over the backdrop when it is known, else `color`.
    Q_PROPERTY(QColor shownColor READ shownColor NOTIFY shownColorChanged FINAL)

public:
    explicit RoundedBox(QQuickItem *parent = nullptr);

    QColor color() const { return _color; }
    void setColor(const QColor &color);
    QColor edgeColor() const { return _edgeColor; }
    void setEdgeColor(const QColor &color);
    qreal edgeWidth() const { return _edgeWidth; }
    void setEdgeWidth(qreal width);
    qreal radius() const { return _radius; }
    void setRadius(qreal radius);
    QColor backdrop() const { return _backdrop; }
    void setBackdrop(const QColor &backdrop);
    QColor shownColor() const;

    /// The corner square of the picture, in item pixels: the larger of radius and edge, rounded up, and one
    /// pixel of straight side.
    static int cornerSize(qreal edgeWidth, qreal radius);
    /// The picture stretched: a square of 2 × `cornerSize` + 1 item pixels at `scale` device pixels each,
    /// whose middle row and column are the straight sides. The fill replaces the edge under it instead of
    /// blending over it, so that see-through colours stay their own. Over an opaque `backdrop` the picture
    /// is that backdrop with the box laid over it, without an alpha channel. Null for sizes outside 0..64 or
    /// a scale outside 0.25..8.
    static QImage picture(const QColor &fill, const QColor &edge, qreal edgeWidth, qreal radius, qreal scale,
                          const QColor &backdrop = Qt::transparent);

Q_SIGNALS:
    void colorChanged();
    void edgeColorChanged();
    void edgeWidthChanged();
    void radiusChanged();
    void backdropChanged();
    void shownColorChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    /// Follows the window's pixel ratio.
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    QColor _color = Qt::white;
    QColor _edgeColor = Qt::transparent;
    qreal _edgeWidth = 0;
    qreal _radius = 0;
    QColor _backdrop = Qt::transparent;
};
