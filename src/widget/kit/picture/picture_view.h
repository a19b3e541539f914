#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

/// Draws a picture held in memory (a picked file's preview) scaled to cover the item, cut to a circle when
/// `circular`, with smooth filtering. A null picture draws nothing.
class PictureView : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    /// The picture.
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged FINAL)
    /// Cut to the inscribed circle.
    Q_PROPERTY(bool circular READ circular WRITE setCircular NOTIFY circularChanged FINAL)
    /// Corner radius when not circular.
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged FINAL)

public:
    explicit PictureView(QQuickItem *parent = nullptr);

    QImage image() const { return _image; }
    void setImage(const QImage &image);
    bool circular() const { return _circular; }
    void setCircular(bool circular);
    qreal radius() const { return _radius; }
    void setRadius(qreal radius);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void imageChanged();
    void circularChanged();
    void radiusChanged();

private:
    QImage _image;
    bool _circular = false;
    qreal _radius = 0;
};
