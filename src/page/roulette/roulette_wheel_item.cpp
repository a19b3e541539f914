/*
 * Draws a wheel of coloured, labelled segments and hands pointer input to a motion object. Setters
 * that change the picture go through repaint(), while those for the motion and the open flag only
 * emit. Mouse and touch handlers meet in down, move, up and cancel, where _pressed pairs each
 * press with a single release or cancel. A drag does not turn the wheel here: the points go to the
 * motion, and a new angle comes back in through setWheelAngle.
 */
#include "roulette_wheel_item.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTouchEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

constexpr double degreesPerRadian = 180 / std::numbers::pi;

// A label with its drop shadow, drawn once upright: turned text goes through the glyph outlines on every
// paint, a turned picture is one transformed blit. Kept per painting thread (the scene graph may paint on its
// own), keyed by text, size and pixel ratio.
QImage labelSprite(const QString &label, const QFont &font, qreal pixelRatio)
{
    // The key holds only the pixel size of the font, which is the one thing labelFont varies. A
    // font that differs in another way would have to add that to the key.
    thread_local QHash<QString, QImage> sprites;
    const QString key = label + u'|' + QString::number(font.pixelSize()) + u'|' + QString::number(pixelRatio);
    if (const auto found = sprites.constFind(key); found != sprites.cend())
        return *found;
    // Checked before the insert, so the cache holds at most 65 pictures. Images already returned
    // stay valid, because QImage shares its data by reference count.
    if (sprites.size() > 64)
        sprites.clear();
    const QFontMetricsF metrics(font);
    // The margin leaves room for the shadow, which is drawn 1 to the right and 1.5 below the text.
    const QSizeF size(metrics.horizontalAdvance(label) + 6, metrics.height() + 4);
    QImage sprite((size * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, so the drawing below uses logical units: at ratio 2 a 20 × 18
    // label fills 40 × 36 pixels.
    sprite.setDevicePixelRatio(pixelRatio);
    // A new QImage has undefined pixels until it is filled.
    sprite.fill(Qt::transparent);
    QPainter painter(&sprite);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setLayoutDirection(Qt::LeftToRight);
    painter.setFont(font);
    const QRectF box(2, 1, size.width() - 5, size.height() - 4);
    painter.setPen(QColor(0, 0, 0, 140));
    painter.drawText(box.translated(1, 1.5), Qt::AlignCenter | Qt::TextForceLeftToRight, label);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter | Qt::TextForceLeftToRight, label);
    // Copying an image that is still being painted on makes a deep copy, so the painter ends
    // before the sprite is stored.
    painter.end();
    sprites.insert(key, sprite);
    return sprite;
}

} // namespace

RouletteWheelItem::RouletteWheelItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);
}

QColor RouletteWheelItem::colorForSegment(const RouletteWheelSegment &segment)
{
    // Tested first, so the ticket value of a retry segment has no effect on its colour.
    if (segment.isRetry)
        return QColor::fromRgba(0xFF7E57C2);
    switch (segment.tickets) {
    case 10:
        return QColor::fromRgba(0xFF00C853);
    case 5:
        return QColor::fromRgba(0xFF43A047);
    case 2:
        return QColor::fromRgba(0xFF1E88E5);
    case 1:
        return QColor::fromRgba(0xFF0040A0);
    case -1:
        return QColor::fromRgba(0xFFFDD835);
    case -2:
        return QColor::fromRgba(0xFFFF8F00);
    default:
        // Values without a case of their own: 3 or 0 gets the same green as 5, and −3 gets red.
        return segment.tickets < 0 ? QColor::fromRgba(0xFFE53935) : QColor::fromRgba(0xFF43A047);
    }
}

QString RouletteWheelItem::labelForSegment(const RouletteWheelSegment &segment, const QString &retryLabel)
{
    if (segment.isRetry)
        return retryLabel;
    return segment.tickets > 0 ? u"+"_s + QString::number(segment.tickets) : QString::number(segment.tickets);
}

QFont RouletteWheelItem::labelFont(double radius)
{
    QFont font;
    // A pixel size: the system's text size never reaches the labels, which must fit their segments.
    font.setPixelSize(static_cast<int>(std::lround(std::clamp(0.12 * radius, 11.0, 16.0))));
    font.setBold(true);
    return font;
}

void RouletteWheelItem::paintWheel(QPainter *painter, QSizeF size, double angle,
                                   const QList<RouletteWheelSegment> &segments, const QColor &rimColor,
                                   const QString &retryLabel)
{
    const double r = std::min(size.width(), size.height()) / 2;
    if (r <= 0)
        return;
    const qsizetype n = segments.size();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Labels are rendered at the density of the target device, so they stay sharp on high-density
    // screens.
    const qreal pixelRatio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->translate(size.width() / 2, size.height() / 2);
    // The inner save covers the rotation of the segments only; the outer one covers the move to
    // the centre, which the rim still needs.
    painter->save();
    painter->rotate(angle * degreesPerRadian);
    if (n > 0) {
        const double sweep = 2 * std::numbers::pi / static_cast<double>(n);
        const QRectF disc(-r, -r, 2 * r, 2 * r);
        const QFont font = labelFont(r);
        const QPen separator(QColor(255, 255, 255, 128), 1.5);
        for (qsizetype k = 0; k < n; ++k) {
            const RouletteWheelSegment &segment = segments.at(k);
            // The quarter turn taken off puts segment 0 at the top. With 4 segments it runs from
            // −90° to 0°, and arcTo gets a start of 90 and a length of −90.
            const double theta = static_cast<double>(k) * sweep - std::numbers::pi / 2;
            // Qt's arcs run counter-clockwise from three o'clock in degrees; the wheel's angles clockwise.
            QPainterPath sector;
            sector.moveTo(0, 0);
            sector.arcTo(disc, -theta * degreesPerRadian, -sweep * degreesPerRadian);
            sector.closeSubpath();
            painter->fillPath(sector, colorForSegment(segment));

            painter->setPen(separator);
            painter->drawLine(QPointF(0, 0), QPointF(r * std::cos(theta), r * std::sin(theta)));

            // Left to right and at its own pixel size, whatever the window's direction and text size.
            const QImage sprite = labelSprite(labelForSegment(segment, retryLabel), font, pixelRatio);
            const QSizeF spriteSize = sprite.deviceIndependentSize();
            const double mid = theta + sweep / 2;
            painter->save();
            // The label's centre sits at 78 % of the radius on the sector's middle line. The added
            // quarter turn points its top outwards, so a label at the very top stands upright.
            painter->translate(0.78 * r * std::cos(mid), 0.78 * r * std::sin(mid));
            painter->rotate((mid + std::numbers::pi / 2) * degreesPerRadian);
            painter->drawImage(QRectF(QPointF(-spriteSize.width() / 2, -spriteSize.height() / 2), spriteSize), sprite);
            painter->restore();
        }
    }
    painter->restore();
    // Inside the square, so the whole stroke shows.
    constexpr double rimWidth = 3;
    painter->setPen(QPen(rimColor, rimWidth));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(QPointF(0, 0), r - rimWidth / 2, r - rimWidth / 2);
    painter->restore();
}

void RouletteWheelItem::paint(QPainter *painter)
{
    // With no list, or one already deleted, only the rim is painted.
    const QList<RouletteWheelSegment> segments = _segments ? _segments->values() : QList<RouletteWheelSegment>();
    paintWheel(painter, size(), _angle, segments, _rimColor, _retryLabel);
}

void RouletteWheelItem::repaint()
{
    // Counts requests, not paints: Qt may merge several updates into one frame.
    ++_repaintRequests;
    update();
}

void RouletteWheelItem::setWheelAngle(double angle)
{
    if (angle == _angle)
        return;
    _angle = angle;
    repaint();
    Q_EMIT wheelAngleChanged();
}

void RouletteWheelItem::setSegments(RouletteWheelSegments *segments)
{
    // Compares the objects, not their contents, so a list changed in place would not be repainted;
    // a new wheel has to come as a new object.
    if (segments == _segments)
        return;
    _segments = segments;
    repaint();
    Q_EMIT segmentsChanged();
}

void RouletteWheelItem::setRimColor(const QColor &color)
{
    if (color == _rimColor)
        return;
    _rimColor = color;
    repaint();
    Q_EMIT rimColorChanged();
}

void RouletteWheelItem::setRetryLabel(const QString &label)
{
    if (label == _retryLabel)
        return;
    _retryLabel = label;
    repaint();
    Q_EMIT retryLabelChanged();
}

void RouletteWheelItem::setMotion(RouletteWheelMotion *motion)
{
    if (motion == _motion)
        return;
    _motion = motion;
    Q_EMIT motionChanged();
}

void RouletteWheelItem::setOpen(bool open)
{
    if (open == _open)
        return;
    _open = open;
    Q_EMIT openChanged();
}

void RouletteWheelItem::down(QPointF position, quint64 timestampMs)
{
    _pressed = true;
    // A page that scrolls must not take the drag away from the wheel.
    setKeepMouseGrab(true);
    setKeepTouchGrab(true);
    // Event times are in milliseconds and the motion is given microseconds, so 16 becomes 16000.
    if (_motion)
        _motion->pointerDown(position, static_cast<qint64>(timestampMs) * 1000, _open);
}

void RouletteWheelItem::move(QPointF position, quint64 timestampMs)
{
    // Moves that arrive after a release or a cancel are ignored until the next press.
    if (_pressed && _motion)
        _motion->pointerMove(position, static_cast<qint64>(timestampMs) * 1000, _open);
}

void RouletteWheelItem::up()
{
    // Whichever of release and cancel comes first ends the press. A grab lost after a normal
    // release then finds _pressed false and does not cancel a drag that has already ended.
    if (!_pressed)
        return;
    _pressed = false;
    setKeepMouseGrab(false);
    setKeepTouchGrab(false);
    if (_motion)
        _motion->pointerUp(_open);
}

void RouletteWheelItem::cancel()
{
    if (!_pressed)
        return;
    _pressed = false;
    setKeepMouseGrab(false);
    setKeepTouchGrab(false);
    if (_motion)
        _motion->pointerCancel();
}

void RouletteWheelItem::mousePressEvent(QMouseEvent *event)
{
    down(event->position(), event->timestamp());
    event->accept();
}

void RouletteWheelItem::mouseMoveEvent(QMouseEvent *event)
{
    move(event->position(), event->timestamp());
    event->accept();
}

void RouletteWheelItem::mouseReleaseEvent(QMouseEvent *event)
{
    up();
    event->accept();
}

void RouletteWheelItem::mouseUngrabEvent()
{
    cancel();
}

void RouletteWheelItem::touchEvent(QTouchEvent *event)
{
    if (event->points().isEmpty())
        return;
    // Only the first point of the event is followed; further fingers do not steer the wheel.
    const QEventPoint &point = event->points().constFirst();
    switch (event->type()) {
    case QEvent::TouchBegin:
        down(point.position(), event->timestamp());
        break;
    case QEvent::TouchUpdate:
        move(point.position(), event->timestamp());
        break;
    case QEvent::TouchEnd:
        up();
        break;
    case QEvent::TouchCancel:
        cancel();
        break;
    default:
        break;
    }
    // Accepting the begin event is what makes Qt deliver the updates and the end to this item, and
    // it keeps the same touch from also arriving as mouse events.
    event->accept();
}

void RouletteWheelItem::touchUngrabEvent()
{
    cancel();
}
