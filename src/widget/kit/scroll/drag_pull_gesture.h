#pragma once

#include "widget/kit/scroll/wheel_pull_gesture.h"

#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

/// The pointer's form of pull-to-refresh, the same for every list whatever its bounds: a press on a list
/// standing at its top, then a drag downwards, pulls by the distance dragged, and letting go past the
/// threshold asks for a refresh once. A list that stops at its bounds does not move under such a drag, so
/// the list's own overshoot cannot tell the pull. A mostly sideways drag (a row of cards) pulls nothing;
/// while the drag has scrolled the list away from its top, the pull counts from where it comes back.
class DragPullGesture : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// The list stands at its top; the view binds it.
    Q_PROPERTY(bool atTop READ atTop WRITE setAtTop NOTIFY atTopChanged FINAL)
    /// How far the pointer has pulled, in pixels.
    Q_PROPERTY(qreal pull READ pull NOTIFY pullChanged FINAL)

public:
    /// The pull that asks for a refresh, as for the wheel.
    static constexpr qreal threshold = WheelPullGesture::threshold;

    using QObject::QObject;

    bool atTop() const { return _atTop; }
    void setAtTop(bool atTop);
    qreal pull() const { return _pull; }

    /// The pointer went down at `position`.
    Q_INVOKABLE void press(QPointF position);
    /// The pointer moved to `position` while down.
    Q_INVOKABLE void move(QPointF position);
    /// The pointer was let go: true, and `pulled`, when the pull had passed the threshold.
    Q_INVOKABLE bool release();
    /// Something else took the pointer (a sheet's drag): the pull is dropped.
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void atTopChanged();
    void pullChanged();
    /// A drag let go past the threshold.
    void pulled();

private:
    void setPull(qreal pull);

    bool _atTop = true;
    bool _pressed = false;
    QPointF _from;
    qreal _pull = 0;
};
