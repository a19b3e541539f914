#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

/// One wheel speed for a scroll view, whatever lies under the pointer and however fast the frames come: a notch
/// moves the view by the system's wheel lines (24 px each), a touchpad by the pixels it reports. The view's own
/// wheel handling speeds up with the frame rate, so a page of heavy and light parts scrolled unevenly.
class WheelScroll : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    static constexpr qreal lineHeight = 24;

    /// The distance of one wheel event, positive downwards: `pixelDeltaY` when the device gives pixels, else
    /// `angleDeltaY` (eighths of a degree, 120 a notch) in wheel lines. Both are positive upwards.
    static qreal distance(qreal angleDeltaY, qreal pixelDeltaY);
    /// Moves `flickable` by one wheel event, kept within its content; true when it moved.
    Q_INVOKABLE static bool scrollBy(QQuickItem *flickable, qreal angleDeltaY, qreal pixelDeltaY);
};
