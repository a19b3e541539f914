#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

#include <chrono>
#include <functional>
#include <memory>

/// A timer of the wheel's motion: started and stopped by the motion, which sets `fired`.
class RouletteMotionTimer
{
public:
    virtual ~RouletteMotionTimer() = default;
    /// Starts (or restarts) the timer; `repeat` makes it periodic.
    virtual void start(std::chrono::milliseconds interval, bool repeat) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

    /// Run on the event loop each time the timer fires.
    std::function<void()> fired;
};

/// The time the wheel's motion runs on: the clock of its coast steps and the timers of the coast and the
/// centre hint. The application's is the monotonic clock and Qt's timers; tests step one of their own.
class RouletteMotionClock
{
public:
    virtual ~RouletteMotionClock() = default;
    /// Now, in microseconds of an arbitrary origin.
    virtual qint64 nowMicroseconds() const = 0;
    virtual std::unique_ptr<RouletteMotionTimer> createTimer() = 0;

    /// The monotonic clock and precise Qt timers.
    static std::unique_ptr<RouletteMotionClock> system();
};
