/*
 * Paints an in-memory picture into the item, scaled to cover it and clipped to an ellipse or a
 * rounded box. Each setter that changes something emits its signal and schedules a repaint, and
 * paint derives the geometry afresh from the current size.
 */
#include "widget/kit/picture/picture_view.h"

#include <QPainter>
#include <QPainterPath>

PictureView::PictureView(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void PictureView::setImage(const QImage &image)
{
    _image = image;
    Q_EMIT imageChanged();
    update();
}

void PictureView::setCircular(bool circular)
{
    if (circular == _circular)
        return;
    _circular = circular;
    Q_EMIT circularChanged();
    update();
}

void PictureView::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, _radius))
        return;
    _radius = radius;
    Q_EMIT radiusChanged();
    update();
}

void PictureView::paint(QPainter *painter)
{
    // This also keeps the divisions below away from zero sides.
    if (_image.isNull() || width() <= 0 || height() <= 0)
        return;
    const QRectF box(0, 0, width(), height());
    // Cover: the picture's middle part with the box's aspect ratio.
    const qreal scale = qMax(box.width() / _image.width(), box.height() / _image.height());
    // The box measured in picture pixels: 400 × 200 in a 100 × 100 box gives scale 0.5 and shows
    // 200 × 200, starting at x = 100.
    const QSizeF shown(box.width() / scale, box.height() / scale);
    const QRectF source((_image.width() - shown.width()) / 2, (_image.height() - shown.height()) / 2, shown.width(),
                        shown.height());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    if (_circular)
        clip.addEllipse(box);
    else
        clip.addRoundedRect(box, _radius, _radius);
    painter->setClipPath(clip);
    painter->drawImage(box, _image, source);
}
