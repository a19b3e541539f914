/*
 * Serves images to QML by id. requestImage() splits the id into a name and a query: circle and
 * rounded crop a picture file of the image cache, and other names pick an SVG from the icon
 * resources, optionally tinted or grey. Both crops follow the same steps: check the file, decode
 * it reduced, scale it to cover the target, then paint it as the brush of a shape. A null image
 * stands for input that is refused or cannot be read.
 */
#include "widget/icon_image_provider.h"

#include "widget/reelmonde_image_cache.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QUrlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

IconImageProvider::IconImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage IconImageProvider::toGrayscale(const QImage &image)
{
    // Unpremultiplied ARGB32 keeps the colour channels independent of alpha, which is copied over
    // unchanged. The weights follow perceived brightness: pure red gives 0.2126 * 255, rounded to
    // 54.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            const int l = qBound(0, qRound(0.2126 * qRed(p) + 0.7152 * qGreen(p) + 0.0722 * qBlue(p)), 255);
            line[x] = qRgba(l, l, l, qAlpha(p));
        }
    }
    return out;
}

QImage IconImageProvider::circleImage(const QString &file, QSize *size, const QSize &requestedSize)
{
    if (!ReelmondeImageCache::ownsFile(file))
        return {};
    QImageReader reader(file);
    reader.setAutoTransform(true);
    const QSize original = reader.size();
    // Only the requested width counts; without one the side is 256.
    const int side = std::clamp(requestedSize.width() > 0 ? requestedSize.width() : 256, 1, 4096);
    if (original.isValid() && !original.isEmpty()) {
        // Decode only as large as the circle needs, covering it without distortion.
        const qreal scale = std::min<qreal>(1.0, qreal(side) / std::min(original.width(), original.height()));
        // A 1000 x 500 picture for side 100 gets scale 100 / 500 = 0.2 and is decoded at 200 x
        // 100. Smaller pictures keep scale 1 and are enlarged after reading.
        if (scale < 1.0)
            reader.setScaledSize((QSizeF(original) * scale).toSize().expandedTo(QSize(1, 1)));
    }
    const QImage picture = reader.read();
    if (picture.isNull())
        return {};
    const QImage square = picture.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QImage out(side, side, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QBrush brush(square);
    // Centres the picture: 200 x 100 behind side 100 moves left by 50. Filling the ellipse with a
    // brush lets antialiasing smooth its edge.
    brush.setTransform(QTransform::fromTranslate(-(square.width() - side) / 2.0, -(square.height() - side) / 2.0));
    painter.setBrush(brush);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(0, 0, side, side));
    painter.end();
    if (size)
        *size = out.size();
    return out;
}

QImage IconImageProvider::roundedImage(const QString &file, qreal radius, qreal width, QSize *size,
                                       const QSize &requestedSize)
{
    // Unlike the circle, this needs both dimensions, as there is no default box.
    if (!ReelmondeImageCache::ownsFile(file) || requestedSize.width() <= 0 || requestedSize.height() <= 0)
        return {};
    const QSize target = requestedSize.boundedTo(QSize(4096, 4096));
    QImageReader reader(file);
    reader.setAutoTransform(true);
    const QSize original = reader.size();
    if (original.isValid() && !original.isEmpty()) {
        // Decode only as large as the box needs, covering it without distortion.
        const qreal scale = std::min<qreal>(
            1.0, std::max(qreal(target.width()) / original.width(), qreal(target.height()) / original.height()));
        // The larger ratio makes both sides cover: 1000 x 500 into 300 x 100 takes 0.3, not 0.2,
        // and decodes at 300 x 150; the surplus 50 in height is later cut evenly at top and
        // bottom.
        if (scale < 1.0)
            reader.setScaledSize((QSizeF(original) * scale).toSize().expandedTo(QSize(1, 1)));
    }
    const QImage picture = reader.read();
    if (picture.isNull())
        return {};
    const QImage cover = picture.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QImage out(target, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QBrush brush(cover);
    brush.setTransform(
        QTransform::fromTranslate(-(cover.width() - target.width()) / 2.0, -(cover.height() - target.height()) / 2.0));
    painter.setBrush(brush);
    painter.setPen(Qt::NoPen);
    // The radius is given in the item's pixels; the requested size may hold more (a high-density screen).
    const qreal scale = width > 0 ? target.width() / width : 1.0;
    // A radius of 12 on an item 100 wide, requested at 200, becomes 24. Half the shorter side is
    // the limit, where the ends are fully round.
    const qreal corner = std::clamp(radius * scale, 0.0, std::min(target.width(), target.height()) / 2.0);
    painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(target)), corner, corner);
    painter.end();
    if (size)
        *size = out.size();
    return out;
}

QImage IconImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const qsizetype q = id.indexOf(u'?');
    const QString name = q < 0 ? id : id.left(q);
    const QUrlQuery query(q < 0 ? QString() : id.mid(q + 1));
    if (name == u"circle"_s)
        return circleImage(query.queryItemValue(u"file"_s, QUrl::FullyDecoded), size, requestedSize);
    if (name == u"rounded"_s) {
        return roundedImage(query.queryItemValue(u"file"_s, QUrl::FullyDecoded),
                            query.queryItemValue(u"radius"_s).toDouble(), query.queryItemValue(u"width"_s).toDouble(),
                            size, requestedSize);
    }
    // Names are plain words: nothing outside the icon folder can be named.
    static const QRegularExpression valid(u"^[a-z0-9_]+$"_s);
    QSvgRenderer renderer;
    if (!valid.match(name).hasMatch() || !renderer.load(u":/reelmonde/icons/"_s + name + u".svg"_s))
        return {};
    // With one dimension requested the other follows the icon's proportions: a 24 x 12 icon asked
    // for at width 48 becomes 48 x 24. The max() calls keep an empty default size from dividing by
    // zero.
    QSize target = renderer.defaultSize();
    if (requestedSize.width() > 0 && requestedSize.height() > 0)
        target = requestedSize;
    else if (requestedSize.width() > 0)
        target = QSize(requestedSize.width(), requestedSize.width() * target.height() / std::max(1, target.width()));
    else if (requestedSize.height() > 0)
        target = QSize(requestedSize.height() * target.width() / std::max(1, target.height()), requestedSize.height());
    target = target.boundedTo(QSize(4096, 4096)).expandedTo(QSize(1, 1));

    QImage image(target, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the image is converted or returned.
        QPainter painter(&image);
        renderer.render(&painter);
        // The colour comes without its "#", which would start a fragment in the image URL.
        const QString hex = query.queryItemValue(u"color"_s);
        const QColor color = hex.isEmpty() ? QColor() : QColor(u'#' + hex);
        if (color.isValid()) {
            // SourceIn replaces the icon's colours and keeps its alpha, so the whole shape takes
            // on the one colour. A missing or unreadable colour leaves the icon as drawn.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(image.rect(), color);
        }
    }
    // Runs after the tint, so a tinted icon turns into the grey of its colour.
    if (query.queryItemValue(u"gray"_s) == u"1"_s)
        image = toGrayscale(image);
    if (size)
        *size = image.size();
    return image;
}
