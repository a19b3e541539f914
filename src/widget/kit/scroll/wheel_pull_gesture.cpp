/*
 * Adds upward wheel steps into a pull while the list is at its top. Each such step restarts a 400
 * ms timer. Its timeout, leaving the top or any other step clears the pull.
 */
#include "widget/kit/scroll/wheel_pull_gesture.h"

using namespace std::chrono_literals;

WheelPullGesture::WheelPullGesture(QObject *parent)
    : QObject(parent)
{
    _pause.setSingleShot(true);
    _pause.setInterval(400ms);
    connect(&_pause, &QTimer::timeout, this, [this] { setPull(0); });
}

void WheelPullGesture::setAtTop(bool atTop)
{
    if (atTop == _atTop)
        return;
    _atTop = atTop;
    if (!atTop)
        setPull(0);
    Q_EMIT atTopChanged();
}

bool WheelPullGesture::wheel(qreal angleDeltaY, qreal pixelDeltaY)
{
    const qreal step = pixelDeltaY != 0 ? pixelDeltaY : angleDeltaY / 120 * pixelsPerNotch;
    if (!_atTop || step <= 0) {
        setPull(0);
        return false;
    }
    _pause.start();
    // With 40 px notches the second reaches 80 and fires; a third reaches 120 without firing
    // again.
    const bool wasBelow = _pull <= threshold;
    setPull(_pull + step);
    if (wasBelow && _pull > threshold) {
        Q_EMIT pulled();
        return true;
    }
    return false;
}

void WheelPullGesture::setPull(qreal pull)
{
    if (qFuzzyCompare(pull + 1, _pull + 1))
        return;
    _pull = pull;
    Q_EMIT pullChanged();
}
