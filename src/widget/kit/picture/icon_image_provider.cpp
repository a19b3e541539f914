/*
 * Draws SVG icons, rows of ten copies of one icon, and short texts into images, choosing by the
 * name before the question mark and taking the options from the query after it. Icons and rows are
 * drawn first and then tinted through their own alpha. A refused name, text or measure gives a
 * null image and leaves the size output untouched.
 */
#include "widget/kit/picture/icon_image_provider.h"

#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

IconImageProvider::IconImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage IconImageProvider::toGrayscale(const QImage &image)
{
    // This format stores colour not multiplied by alpha, so a half-transparent pixel gets the grey
    // of its true colour.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            // The Rec. 709 weights add up to one: pure green gives 182, pure red 54.
            const int l = qBound(0, qRound(0.2126 * qRed(p) + 0.7152 * qGreen(p) + 0.0722 * qBlue(p)), 255);
            line[x] = qRgba(l, l, l, qAlpha(p));
        }
    }
    return out;
}

QImage IconImageProvider::starRowImage(const QString &icon, const QColor &color, qreal slot, qreal star, QSize *size,
                                       const QSize &requestedSize)
{
    static const QRegularExpression valid(u"^[a-z0-9_]+$"_s);
    // Stars a little wider than their slot overlap, as a narrow bar draws them. Also refuses NaN, which fails
    // every comparison.
    if (!(star >= 1 && star <= 512 && slot >= star / 2 && slot <= 512) || !valid.match(icon).hasMatch())
        return {};
    const QString file = u":/reelmonde/icons/"_s + icon + u".svg"_s;
    QSvgRenderer renderer;
    if (!QFile::exists(file) || !renderer.load(file))
        return {};
    constexpr int count = 10;
    const int logicalHeight = int(std::ceil(star));
    // Only the requested height sets the scale. A star of 15.5 has logical height 16, so a request
    // for 32 gives scale 2; with slots of 20 the image is 400 by 31.
    const qreal scale
        = requestedSize.height() > 0 ? std::clamp(qreal(requestedSize.height()) / logicalHeight, 0.25, 8.0) : 1.0;
    const QSize target(int(std::ceil(count * slot * scale)), int(std::ceil(star * scale)));
    QImage image(target, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Each star is centred in its slot. With slot 12 and star 16 the offset is -2, so neighbours
    // overlap by 4 and the outer stars lose 2 at the image's edges.
    for (int i = 0; i < count; ++i)
        renderer.render(&painter, QRectF((i * slot + (slot - star) / 2) * scale, 0, star * scale, star * scale));
    if (color.isValid()) {
        // SourceIn keeps the fill only where the stars have alpha; an invalid colour skips this
        // and leaves the icon's own colours.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    painter.end();
    if (size)
        *size = image.size();
    return image;
}

QImage IconImageProvider::flagImage(const QString &text, int pixelSize, QSize *size, const QSize &requestedSize)
{
    // The length counts UTF-16 units: a flag of two regional indicator letters takes four of the
    // eight.
    if (text.isEmpty() || text.size() > 8 || pixelSize < 1 || pixelSize > 128)
        return {};
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixelSize);
    const QFontMetricsF metrics(font);
    const qreal scale
        = requestedSize.height() > 0 ? std::clamp(qreal(requestedSize.height()) / pixelSize, 0.25, 8.0) : 1.0;
    const QSize target(int(std::ceil(metrics.horizontalAdvance(text) * scale)),
                       int(std::ceil(metrics.height() * scale)));
    if (target.isEmpty())
        return {};
    QImage image(target, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Scaling the painter lets the font and baseline stay in logical pixels, matching the metrics
    // that sized the image.
    painter.scale(scale, scale);
    painter.setFont(font);
    // The point is the start of the baseline, so the ascent puts the top of the text line at zero.
    painter.drawText(QPointF(0, metrics.ascent()), text);
    painter.end();
    if (size)
        *size = image.size();
    return image;
}

QImage IconImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const qsizetype q = id.indexOf(u'?');
    const QString name = q < 0 ? id : id.left(q);
    const QUrlQuery query(q < 0 ? QString() : id.mid(q + 1));
    if (name == u"stars"_s) {
        const QString hex = query.queryItemValue(u"color"_s);
        // A missing or unreadable slot or star reads as 0, which starRowImage refuses.
        return starRowImage(query.queryItemValue(u"icon"_s), hex.isEmpty() ? QColor() : QColor(u'#' + hex),
                            query.queryItemValue(u"slot"_s).toDouble(), query.queryItemValue(u"star"_s).toDouble(),
                            size, requestedSize);
    }
    if (name == u"flag"_s)
        return flagImage(query.queryItemValue(u"text"_s, QUrl::FullyDecoded), query.queryItemValue(u"size"_s).toInt(),
                         size, requestedSize);
    // Names are plain words: nothing outside the icon folder can be named.
    static const QRegularExpression valid(u"^[a-z0-9_]+$"_s);
    QSvgRenderer renderer;
    if (!valid.match(name).hasMatch() || !renderer.load(u":/reelmonde/icons/"_s + name + u".svg"_s))
        return {};
    QSize target = renderer.defaultSize();
    // Both sides given may stretch the icon; one side alone keeps its proportions: a 24 by 12 icon
    // asked for width 48 becomes 48 by 24. The max calls prevent division by zero.
    if (requestedSize.width() > 0 && requestedSize.height() > 0)
        target = requestedSize;
    else if (requestedSize.width() > 0)
        target = QSize(requestedSize.width(), requestedSize.width() * target.height() / std::max(1, target.width()));
    else if (requestedSize.height() > 0)
        target = QSize(requestedSize.height() * target.width() / std::max(1, target.height()), requestedSize.height());
    // Integer division can round a side to 0, as for a 100 by 1 icon asked for width 50; the lower
    // bound makes it 1.
    target = target.boundedTo(QSize(4096, 4096)).expandedTo(QSize(1, 1));

    QImage image(target, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The scope ends the painter before toGrayscale replaces the image it paints on.
        QPainter painter(&image);
        renderer.render(&painter);
        // The colour comes without its "#", which would start a fragment in the image URL.
        const QString hex = query.queryItemValue(u"color"_s);
        const QColor color = hex.isEmpty() ? QColor() : QColor(u'#' + hex);
        if (color.isValid()) {
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(image.rect(), color);
        }
    }
    // Grey comes after the tint, so a tinted icon takes the grey of its tint.
    if (query.queryItemValue(u"gray"_s) == u"1"_s)
        image = toGrayscale(image);
    if (size)
        *size = image.size();
    return image;
}
