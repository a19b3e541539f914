/*
 * Implements the motion's clock and timer interfaces on QElapsedTimer and QTimer, hidden behind
 * the system() factory. The caller owns the clock and each timer it creates.
 */
#include "roulette_motion_clock.h"

#include <QTimer>

namespace {

class QtMotionTimer final : public RouletteMotionTimer
{
public:
    QtMotionTimer()
    {
        // A coast step measures its own interval; a precise timer only keeps the steps close to a frame.
        _timer.setTimerType(Qt::PreciseTimer);
        // `fired` is looked up at each timeout, so it may be set or replaced after construction;
        // an empty one is skipped.
        QObject::connect(&_timer, &QTimer::timeout, &_timer, [this] {
            if (fired)
                fired();
        });
    }

    void start(std::chrono::milliseconds interval, bool repeat) override
    {
        _timer.setSingleShot(!repeat);
        _timer.start(interval);
    }
    void stop() override { _timer.stop(); }
    bool isActive() const override { return _timer.isActive(); }

private:
    QTimer _timer;
};

class SystemMotionClock final : public RouletteMotionClock
{
public:
    // Started here because an elapsed timer has no defined reading before start().
    SystemMotionClock() { _elapsed.start(); }

    // Whole microseconds, rounded down: 1999 ns gives 1.
    qint64 nowMicroseconds() const override { return _elapsed.nsecsElapsed() / 1000; }
    std::unique_ptr<RouletteMotionTimer> createTimer() override { return std::make_unique<QtMotionTimer>(); }

private:
    QElapsedTimer _elapsed;
};

} // namespace

std::unique_ptr<RouletteMotionClock> RouletteMotionClock::system()
{
    return std::make_unique<SystemMotionClock>();
}
