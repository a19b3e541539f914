#pragma once

#include "roulette_wheel_motion.h"
#include "roulette_wheel_segments.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class QPainter;

/// The roulette wheel: its segments in their colours with their labels, turned by `wheelAngle`, and the
/// rim. Each segment is drawn whole (sector, separator, label) before the next. It repaints only when the
/// angle, the rim colour, the retry label or the segment list object change. Pointer down, move, up and
/// cancel over its square go to `motion` with their own time stamps.
class RouletteWheelItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    /// Wheel angle in radians, positive clockwise.
    Q_PROPERTY(double wheelAngle READ wheelAngle WRITE setWheelAngle NOTIFY wheelAngleChanged FINAL)
    /// The segments, in order clockwise from the top at angle 0.
    Q_PROPERTY(RouletteWheelSegments *segments READ segments WRITE setSegments NOTIFY segmentsChanged FINAL)
    /// Colour of the rim.
    Q_PROPERTY(QColor rimColor READ rimColor WRITE setRimColor NOTIFY rimColorChanged FINAL)
    /// Label of the retry segment.
    Q_PROPERTY(QString retryLabel READ retryLabel WRITE setRetryLabel NOTIFY retryLabelChanged FINAL)
    /// Where the pointer events go (not owned).
    Q_PROPERTY(RouletteWheelMotion *motion READ motion WRITE setMotion NOTIFY motionChanged FINAL)
    /// The page's open value, passed with every pointer event.
    Q_PROPERTY(bool open READ open WRITE setOpen NOTIFY openChanged FINAL)

public:
    explicit RouletteWheelItem(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

    /// Paints a wheel into the square of side min(size) centred in `size`.
    static void paintWheel(QPainter *painter, QSizeF size, double angle, const QList<RouletteWheelSegment> &segments,
                           const QColor &rimColor, const QString &retryLabel);
    /// The colour of a segment.
    static QColor colorForSegment(const RouletteWheelSegment &segment);
    /// "+N" above 0, else the value with its sign ("0" for 0); `retryLabel` for the retry segment.
    static QString labelForSegment(const RouletteWheelSegment &segment, const QString &retryLabel);
    /// The labels' font on a wheel of radius `radius`: bold, 0.12 × radius within 11..16 pixels, whatever the
    /// system's text size.
    static QFont labelFont(double radius);

    double wheelAngle() const { return _angle; }
    void setWheelAngle(double angle);
    RouletteWheelSegments *segments() const { return _segments; }
    void setSegments(RouletteWheelSegments *segments);
    QColor rimColor() const { return _rimColor; }
    void setRimColor(const QColor &color);
    QString retryLabel() const { return _retryLabel; }
    void setRetryLabel(const QString &label);
    RouletteWheelMotion *motion() const { return _motion; }
    void setMotion(RouletteWheelMotion *motion);
    bool open() const { return _open; }
    void setOpen(bool open);

    /// How many repaints the wheel has asked for (tests follow it).
    int repaintRequests() const { return _repaintRequests; }

Q_SIGNALS:
    void wheelAngleChanged();
    void segmentsChanged();
    void rimColorChanged();
    void retryLabelChanged();
    void motionChanged();
    void openChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void touchEvent(QTouchEvent *event) override;
    void touchUngrabEvent() override;

private:
    void repaint();
    void down(QPointF position, quint64 timestampMs);
    void move(QPointF position, quint64 timestampMs);
    void up();
    void cancel();

    QPointer<RouletteWheelSegments> _segments;
    QPointer<RouletteWheelMotion> _motion;
    QColor _rimColor;
    QString _retryLabel;
    double _angle = 0;
    bool _open = false;
    bool _pressed = false;
    int _repaintRequests = 0;
};
