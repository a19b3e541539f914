/*
 * Paints posters and backdrops for entries that have no picture of their own and returns them as
 * JPEG bytes. The file name carries the entry id and the kind, and the size segment the width;
 * picture parses both, looks in the cache and otherwise has draw paint the image. One random
 * generator, seeded from id and kind, is passed by reference through the palette, the motif choice
 * and the shapes. Each number drawn moves it on, so adding, removing or reordering a draw changes
 * the pictures that follow from it.
 */
#include "doubles/site/sample_site_generated_pictures.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

struct Palette
{
    QColor light;
    QColor dark;
    QColor accent;
};

// Colours of one entry: a lit sky and a deep ground of two neighbouring hues, and a warm or cold accent.
Palette paletteOf(QRandomGenerator &random)
{
    // The ground hue lies 20 to 79 degrees past the sky's and the accent 180 to 239, both wrapped
    // at 360: hue 300 with a shift of 60 gives 0.
    const int hue = random.bounded(360);
    const int shift = 20 + random.bounded(60);
    return {QColor::fromHsv(hue, 90 + random.bounded(110), 170 + random.bounded(70)),
            QColor::fromHsv((hue + shift) % 360, 120 + random.bounded(100), 25 + random.bounded(40)),
            QColor::fromHsv((hue + 180 + random.bounded(60)) % 360, 60 + random.bounded(120), 230)};
}

void drawSunAndHills(QPainter &painter, QRandomGenerator &random, const Palette &colours, QSizeF size)
{
    // Positions and lengths are fractions of the size, so the layout scales with the image.
    const QPointF sun(size.width() * (0.25 + random.bounded(0.5)), size.height() * (0.25 + random.bounded(0.2)));
    QRadialGradient glow(sun, std::max(size.width(), size.height()) * 0.5);
    glow.setColorAt(0, QColor(255, 255, 255, 110));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(QRectF(QPointF(), size), glow);
    painter.setBrush(QColor(255, 250, 235, 210));
    painter.drawEllipse(sun, size.width() * 0.09, size.width() * 0.09);
    // Base heights from the farthest range to the nearest; y grows downwards, so each later range
    // is painted lower and over the one before.
    const double bases[] = {0.62, 0.74, 0.86};
    for (int range = 0; range < 3; ++range) {
        const double base = bases[range];
        const double rise = 0.05 + random.bounded(0.1);
        QPainterPath hills(QPointF(0, size.height()));
        hills.lineTo(0, size.height() * base);
        hills.cubicTo(size.width() * random.bounded(0.5), size.height() * (base - rise),
                      size.width() * (0.5 + random.bounded(0.5)), size.height() * (base + rise * 0.6), size.width(),
                      size.height() * (base - rise * 0.4));
        hills.lineTo(size.width(), size.height());
        hills.closeSubpath();
        // The factors are 160, 130 and 100, and 100 leaves the colour as it is: the nearest range
        // has the plain dark tone.
        painter.setBrush(colours.dark.lighter(160 - 30 * range));
        painter.drawPath(hills);
    }
}

void drawRings(QPainter &painter, QRandomGenerator &random, const Palette &colours, QSizeF size)
{
    const QPointF centre(size.width() * (0.3 + random.bounded(0.4)), size.height() * (0.3 + random.bounded(0.2)));
    const double unit = size.width() * (0.06 + random.bounded(0.04));
    // The largest disc comes first, as a later one would cover the smaller ones. Opacity rises
    // inwards from 70 at ring 9 to 190 at ring 1.
    for (int ring = 9; ring >= 1; --ring) {
        QColor shade = ring % 2 ? colours.accent : colours.dark;
        shade.setAlpha(70 + 15 * (9 - ring));
        painter.setBrush(shade);
        painter.drawEllipse(centre, unit * ring, unit * ring);
    }
}

void drawBands(QPainter &painter, QRandomGenerator &random, const Palette &colours, QSizeF size)
{
    const int bands = 3 + random.bounded(3);
    const double slope = size.height() * (0.3 + random.bounded(0.4));
    for (int band = 0; band < bands; ++band) {
        // With 4 bands the tops start at 0.15, 0.325, 0.5 and 0.675 of the height. The product
        // with 0.7 is formed first, which keeps the division out of integer arithmetic.
        const double top = size.height() * (0.15 + 0.7 * band / bands);
        const double thickness = size.height() * (0.04 + random.bounded(0.08));
        // A parallelogram whose left end lies lower by slope; what falls below the image is
        // clipped.
        QPainterPath path(QPointF(0, top + slope));
        path.lineTo(size.width(), top);
        path.lineTo(size.width(), top + thickness);
        path.lineTo(0, top + slope + thickness);
        path.closeSubpath();
        QColor shade = band % 2 ? colours.accent : colours.light.lighter(130);
        shade.setAlpha(90 + random.bounded(100));
        painter.setBrush(shade);
        painter.drawPath(path);
    }
}

void drawSkyline(QPainter &painter, QRandomGenerator &random, const Palette &colours, QSizeF size)
{
    painter.setBrush(QColor(250, 250, 240, 220));
    painter.drawEllipse(QPointF(size.width() * (0.2 + random.bounded(0.6)), size.height() * 0.2), size.width() * 0.06,
                        size.width() * 0.06);
    // Starting up to 5% left of the edge lets the first building be cut off.
    double x = -random.bounded(size.width() * 0.05);
    // Ends because every building advances x by at least 8% of the width; the 1% taken off the
    // rectangle leaves a gap between neighbours.
    while (x < size.width()) {
        const double width = size.width() * (0.08 + random.bounded(0.12));
        const double height = size.height() * (0.2 + random.bounded(0.35));
        const QRectF building(x, size.height() * 0.88 - height, width - size.width() * 0.01, height);
        painter.setBrush(colours.dark.darker(110 + random.bounded(60)));
        painter.drawRect(building);
        // A few lit windows in rows.
        const double pane = std::max(2.0, size.width() * 0.018);
        // A pane is at least 2 pixels, which takes effect below about 112 pixels of width: at 100
        // the share would be 1.8. About one pane in three is lit.
        for (double wy = building.top() + pane; wy < building.bottom() - pane; wy += pane * 2.2) {
            for (double wx = building.left() + pane; wx < building.right() - pane; wx += pane * 2) {
                if (random.bounded(3) == 0)
                    painter.fillRect(QRectF(wx, wy, pane, pane), colours.accent);
            }
        }
        x += width;
    }
    painter.fillRect(QRectF(0, size.height() * 0.88, size.width(), size.height() * 0.12), colours.dark.darker(160));
}

// Two light bars over a dark strip at the foot of a poster, as its title and credits would stand.
void drawTitleBlock(QPainter &painter, QRandomGenerator &random, QSizeF size)
{
    QLinearGradient shade(0, size.height() * 0.7, 0, size.height());
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 170));
    painter.fillRect(QRectF(0, size.height() * 0.7, size.width(), size.height() * 0.3), shade);
    const double title = size.height() * 0.045;
    const double titleWidth = size.width() * (0.5 + random.bounded(0.3));
    painter.setBrush(QColor(255, 255, 255, 225));
    painter.drawRoundedRect(QRectF((size.width() - titleWidth) / 2, size.height() * 0.84, titleWidth, title), title / 3,
                            title / 3);
    // The credits bar starts 1.6 title heights below the top of the title bar, which leaves a gap
    // of 0.6 between them.
    const double credits = title * 0.4;
    const double creditsWidth = size.width() * (0.35 + random.bounded(0.2));
    painter.setBrush(QColor(255, 255, 255, 150));
    painter.drawRoundedRect(
        QRectF((size.width() - creditsWidth) / 2, size.height() * 0.84 + title * 1.6, creditsWidth, credits),
        credits / 2, credits / 2);
}

QImage draw(int entryId, bool backdrop, int width)
{
    // Integer division rounds down: width 342 gives a poster 513 high and a backdrop 192 high.
    const int height = backdrop ? width * 9 / 16 : width * 3 / 2;
    // The same seed for every size of one picture, so a thumbnail and its full size agree.
    QRandomGenerator random(quint32(entryId) * 2654435761u + (backdrop ? 1u : 0u));
    const Palette colours = paletteOf(random);
    const int motif = random.bounded(4);
    const QSizeF size(width, height);

    // A new QImage holds undefined pixels, so the sky below has to cover all of it before any
    // motif is painted.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The motif functions set only a brush and rely on this to get shapes without outlines.
    painter.setPen(Qt::NoPen);
    QLinearGradient sky(0, 0, backdrop ? width * 0.4 : 0, height);
    sky.setColorAt(0, colours.light);
    sky.setColorAt(1, colours.dark);
    painter.fillRect(image.rect(), sky);
    switch (motif) {
    case 0:
        drawSunAndHills(painter, random, colours, size);
        break;
    case 1:
        drawRings(painter, random, colours, size);
        break;
    case 2:
        drawBands(painter, random, colours, size);
        break;
    default:
        drawSkyline(painter, random, colours, size);
        break;
    }
    if (!backdrop)
        drawTitleBlock(painter, random, size);
    // Ends painting before the image is handed back, while the painter object still exists.
    painter.end();
    return image;
}

} // namespace

QString SampleSiteGeneratedPictures::posterFile(int entryId)
{
    // The name must keep matching the expression in picture, which reads the id back out of it.
    return u"entry-%1-poster.jpg"_s.arg(entryId);
}

QString SampleSiteGeneratedPictures::backdropFile(int entryId)
{
    return u"entry-%1-backdrop.jpg"_s.arg(entryId);
}

QByteArray SampleSiteGeneratedPictures::picture(const QString &file, const QString &size)
{
    // At most nine digits without a leading zero, so the id always fits an int.
    static const QRegularExpression name(u"^entry-([1-9][0-9]{0,8})-(poster|backdrop)\\.jpg$"_s);
    static const QRegularExpression widthSegment(u"^w([0-9]{2,4})$"_s);
    const QRegularExpressionMatch named = name.match(file);
    const QRegularExpressionMatch sized = widthSegment.match(size);
    // 0 marks a size that is not "w" and digits, such as "original"; the range check below then
    // turns it away with an empty result.
    const int width = sized.hasMatch() ? sized.captured(1).toInt() : 0;
    if (!named.hasMatch() || width < 16 || width > 1280)
        return {};
    const QString key = size + u'/' + file;
    // Returned by value, since the cache owns the object and may drop it on a later insert.
    if (const QByteArray *cached = _cache.object(key))
        return *cached;

    const QImage image = draw(named.captured(1).toInt(), named.captured(2) == u"backdrop", width);
    auto *bytes = new QByteArray;
    QBuffer buffer(bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    // The copy must be taken before the insert: the cache then owns bytes and may delete it at
    // once if its size exceeds the cache's limit. The copy shares the data, so it costs little.
    const QByteArray result = *bytes;
    _cache.insert(key, bytes, bytes->size());
    return result;
}
