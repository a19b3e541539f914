/*
 * Turns press, move and release calls into a pull distance measured from a stored start point.
 * Moves made away from the top shift that point, so only travel after the return counts. Release
 * and cancel both clear the pull.
 */
#include "widget/kit/scroll/drag_pull_gesture.h"

#include <QtMath>

void DragPullGesture::setAtTop(bool atTop)
{
    if (atTop == _atTop)
        return;
    _atTop = atTop;
    Q_EMIT atTopChanged();
}

void DragPullGesture::press(QPointF position)
{
    _pressed = true;
    _from = position;
    setPull(0);
}

void DragPullGesture::move(QPointF position)
{
    if (!_pressed)
        return;
    if (!_atTop) {
        // The drag scrolls the list: a pull starts only once it is back at its top.
        _from = position;
        setPull(0);
        return;
    }
    const qreal down = position.y() - _from.y();
    setPull(down > qAbs(position.x() - _from.x()) ? down : 0);
}

bool DragPullGesture::release()
{
    // Read before setPull(0) clears the pull; exactly 64 px does not complete, 65 does.
    const bool completed = _pressed && _pull > threshold;
    _pressed = false;
    setPull(0);
    if (completed)
        Q_EMIT pulled();
    return completed;
}

void DragPullGesture::cancel()
{
    _pressed = false;
    setPull(0);
}

void DragPullGesture::setPull(qreal pull)
{
    if (qFuzzyCompare(pull + 1, _pull + 1))
        return;
    _pull = pull;
    Q_EMIT pullChanged();
}
