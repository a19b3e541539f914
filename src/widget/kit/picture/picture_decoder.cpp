/*
 * Turns files of the image cache into images sized for drawing. decode works out a scale from the
 * picture's stated size before it reads, so the reader delivers the small picture itself. circle
 * and rounded add a cut: covering enlarges the decoded picture where it falls short of the target,
 * and clipped paints its middle through the shape. A null image from decode is passed on as the
 * sign of failure.
 */
#include "widget/kit/picture/picture_decoder.h"

#include "widget/kit/picture/reelmonde_image_cache.h"

#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr int largestSide = 4096;

// `picture` (covering `target`) painted through `shape`, outside of which the result is transparent.
QImage clipped(const QImage &picture, const QSize &target, const std::function<void(QPainter &, QRectF)> &shape)
{
    QImage out(target, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so without the fill the area outside the shape
    // would show garbage.
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QBrush brush(picture);
    // A texture brush starts at the origin, so it is moved back by half the overflow to centre the
    // cut: a picture 400 wide on a target 200 wide moves by -100.
    brush.setTransform(QTransform::fromTranslate(-(picture.width() - target.width()) / 2.0,
                                                 -(picture.height() - target.height()) / 2.0));
    painter.setBrush(brush);
    painter.setPen(Qt::NoPen);
    shape(painter, QRectF(QPointF(0, 0), QSizeF(target)));
    painter.end();
    return out;
}

// The file decoded to cover `target` exactly (scaled, centred overflow kept for the cut).
QImage covering(const QString &file, const QSize &target)
{
    const QImage picture = PictureDecoder::decode(file, target, PictureDecoder::Fit::Cover);
    if (picture.isNull() || picture.size() == target)
        return picture;
    // decode does not enlarge, so a small file is scaled here: 100 × 50 for a 200 × 200 target
    // becomes 400 × 200.
    return picture.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
}

} // namespace

QImage PictureDecoder::decode(const QString &file, const QSize &requestedSize, Fit fit)
{
    if (!ReelmondeImageCache::ownsFile(file))
        return {};
    QImageReader reader(file);
    reader.setAutoTransform(true);
    QSize original = reader.size();
    // A quarter turn swaps the sides the box is met with.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        original.transpose();
    const QSize wanted = requestedSize.boundedTo(QSize(largestSide, largestSide));
    if (original.isValid() && !original.isEmpty() && (wanted.width() > 0 || wanted.height() > 0)) {
        // A ratio of 0 marks a side without a request, and the larger ratio then wins for both
        // fits: 1000 × 1500 asked for as 200 × 0 gives 0.2 and 0, hence 200 × 300.
        const qreal across = wanted.width() > 0 ? qreal(wanted.width()) / original.width() : 0;
        const qreal down = wanted.height() > 0 ? qreal(wanted.height()) / original.height() : 0;
        qreal scale = fit == Fit::Cover ? std::max(across, down)
            : across > 0 && down > 0    ? std::min(across, down)
                                        : std::max(across, down);
        scale = std::min<qreal>(scale, 1.0);
        if (scale < 1.0) {
            // A very thin picture would otherwise round to a side of 0: 4000 × 1 at 0.1 becomes
            // 400 × 1.
            QSize scaled(std::max(1, int(std::lround(original.width() * scale))),
                         std::max(1, int(std::lround(original.height() * scale))));
            // The reader scales before it turns the picture, so the size goes back to the file's
            // own orientation.
            if (reader.transformation() & QImageIOHandler::TransformationRotate90)
                scaled.transpose();
            reader.setScaledSize(scaled);
        }
    }
    return reader.read();
}

QImage PictureDecoder::circle(const QString &file, const QSize &requestedSize)
{
    // The width alone sets the diameter; the requested height is ignored.
    const int side = std::clamp(requestedSize.width() > 0 ? requestedSize.width() : 256, 1, largestSide);
    const QImage square = covering(file, QSize(side, side));
    if (square.isNull())
        return {};
    return clipped(square, QSize(side, side), [](QPainter &painter, QRectF box) { painter.drawEllipse(box); });
}

QImage PictureDecoder::rounded(const QString &file, const QSize &requestedSize, qreal radius)
{
    if (requestedSize.width() <= 0 || requestedSize.height() <= 0)
        return {};
    const QSize target = requestedSize.boundedTo(QSize(largestSide, largestSide));
    const QImage picture = covering(file, target);
    if (picture.isNull())
        return {};
    // A radius that is not finite counts as 0, and a large one stops at half the shorter side: at
    // most 50 for 200 × 100.
    const qreal corner
        = std::isfinite(radius) ? std::clamp<qreal>(radius, 0, std::min(target.width(), target.height()) / 2.0) : 0;
    return clipped(picture, target,
                   [corner](QPainter &painter, QRectF box) { painter.drawRoundedRect(box, corner, corner); });
}
