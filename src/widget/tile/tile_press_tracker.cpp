/*
 * Sorts raw presses into taps, holds and cancelled presses with one restartable timer and a few
 * flags. press() arms the timer, and then holdFired(), move(), release() or cancel() settles the
 * outcome. overlayChanged() is emitted when the hover or preview flag really changes.
 */
#include "widget/tile/tile_press_tracker.h"

#include <QLineF>

#include <cmath>

namespace {

class QtPressHoldTimer : public PressHoldTimer
{
public:
    QtPressHoldTimer() { _timer.setSingleShot(true); }

    void start(std::chrono::milliseconds interval, std::function<void()> fire) override
    {
        // Without this, a restart would leave the earlier callback connected and one timeout would
        // run both.
        _timer.disconnect();
        QObject::connect(&_timer, &QTimer::timeout, &_timer, std::move(fire));
        _timer.start(interval);
    }
    void stop() override { _timer.stop(); }

private:
    QTimer _timer;
};

} // namespace

TilePressTracker::TilePressTracker(QObject *parent)
    : QObject(parent)
    , _timer(std::make_unique<QtPressHoldTimer>())
{
}

// The tile's end cancels a running hold timer.
TilePressTracker::~TilePressTracker()
{
    _timer->stop();
}

void TilePressTracker::setHoldTimer(std::unique_ptr<PressHoldTimer> timer)
{
    // The old timer is stopped before it is dropped. The new one must not be null, because press()
    // and the destructor call it unchecked.
    _timer->stop();
    _timer = std::move(timer);
}

void TilePressTracker::setHovered(bool hovered)
{
    if (_hovered == hovered)
        return;
    _hovered = hovered;
    Q_EMIT overlayChanged();
}

void TilePressTracker::press(QPointF position)
{
    _holdFired = false;
    _moved = false;
    _pressedAt = position;
    _timer->stop();
    _timer->start(holdInterval, [this] { holdFired(); });
}

void TilePressTracker::holdFired()
{
    if (_moved || !_pressedAt)
        return;
    _holdFired = true;
    if (!_previewVisible) {
        _previewVisible = true;
        Q_EMIT overlayChanged();
    }
}

void TilePressTracker::move(QPointF position)
{
    if (!_pressedAt || _moved)
        return;
    const qreal distance = QLineF(*_pressedAt, position).length();
    // Exactly 18 px still counts as still, while a distance that is not finite counts as moved.
    if (std::isfinite(distance) && distance <= moveTolerance)
        return;
    _moved = true;
    _timer->stop();
    dismissPreview();
}

void TilePressTracker::release()
{
    _timer->stop();
    // The outcome is copied first because clearPress() resets two of these flags. A hold that
    // later moved has lost _holdFired in move(), so it ends here as neither hold nor tap.
    const bool held = _holdFired;
    const bool moved = _moved;
    const bool pressed = _pressedAt.has_value();
    clearPress();
    if (held) {
        dismissPreview();
        return;
    }
    if (pressed && !moved)
        Q_EMIT tapped();
}

void TilePressTracker::cancel()
{
    _timer->stop();
    clearPress();
    dismissPreview();
}

void TilePressTracker::clearPress()
{
    _pressedAt.reset();
    _moved = false;
}

void TilePressTracker::dismissPreview()
{
    if (!_holdFired && !_previewVisible)
        return;
    _holdFired = false;
    if (_previewVisible) {
        _previewVisible = false;
        Q_EMIT overlayChanged();
    }
}
