#pragma once

#include "page/roulette/roulette_motion_clock.h"

#include <QList>

#include <algorithm>
#include <memory>

// A clock the test moves by hand: advance() runs every timer that falls due on the way, in time order, at
// its due time, so a coast steps exactly every 16 ms and a hint ends exactly 1.5 s after it was shown.
class SteppedMotionClock : public RouletteMotionClock
{
public:
    struct Timer;
    struct State
    {
        qint64 nowUs = 0;
        QList<Timer *> timers;

        // Moves the time on by `ms`, firing what falls due.
        void advance(double ms)
        {
            const qint64 end = nowUs + static_cast<qint64>(ms * 1000);
            for (;;) {
                Timer *next = nullptr;
                for (Timer *timer : std::as_const(timers)) {
                    if (timer->active && timer->dueUs <= end && (!next || timer->dueUs < next->dueUs))
                        next = timer;
                }
                if (!next)
                    break;
                nowUs = std::max(nowUs, next->dueUs);
                if (next->repeat)
                    next->dueUs += next->intervalUs;
                else
                    next->active = false;
                if (next->fired)
                    next->fired();
            }
            nowUs = end;
        }
        int activeTimers() const
        {
            return static_cast<int>(std::count_if(timers.cbegin(), timers.cend(), [](Timer *t) { return t->active; }));
        }
    };

    struct Timer : RouletteMotionTimer
    {
        explicit Timer(std::shared_ptr<State> shared)
            : state(std::move(shared))
        {
            state->timers.append(this);
        }
        ~Timer() override { state->timers.removeOne(this); }
        void start(std::chrono::milliseconds interval, bool repeating) override
        {
            intervalUs = interval.count() * 1000;
            dueUs = state->nowUs + intervalUs;
            repeat = repeating;
            active = true;
        }
        void stop() override { active = false; }
        bool isActive() const override { return active; }

        std::shared_ptr<State> state;
        qint64 intervalUs = 0;
        qint64 dueUs = 0;
        bool repeat = false;
        bool active = false;
    };

    explicit SteppedMotionClock(std::shared_ptr<State> state)
        : _state(std::move(state))
    {
    }
    qint64 nowMicroseconds() const override { return _state->nowUs; }
    std::unique_ptr<RouletteMotionTimer> createTimer() override { return std::make_unique<Timer>(_state); }

private:
    std::shared_ptr<State> _state;
};
