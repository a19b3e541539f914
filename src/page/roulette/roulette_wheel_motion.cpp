/*
 * Turns pointer samples into wheel rotation: each move becomes a signed angle step that goes out
 * through `rotate` and feeds a smoothed speed. On release, that speed and the distance travelled
 * choose between an immediate spin request and a coast, which a timer then advances by the clock
 * time elapsed. The coast inherits the drag's travel, so it can complete the full turn the drag
 * began. While `_spinning` is set, pointer input neither turns the wheel nor starts a coast, but a
 * coast already running goes on until it slows down or `stopCoast` is called.
 */
#include "roulette_wheel_motion.h"

#include "generated/s.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double fullTurn = 2 * std::numbers::pi;

double signOf(double value)
{
    return value > 0 ? 1 : value < 0 ? -1 : 0;
}

double launchVelocity(double speed)
{
    // A release at 5 rad/s gives 1600; the result stays at 2200 from 6.875 rad/s upwards.
    return std::clamp(speed * 320, 900.0, 2200.0);
}

} // namespace

// `_clock` is declared before the timers, so it is set by the time they are created from it and
// outlives them on destruction.
RouletteWheelMotion::RouletteWheelMotion(std::unique_ptr<RouletteMotionClock> clock, QObject *parent)
    : QObject(parent)
    , _clock(clock ? std::move(clock) : RouletteMotionClock::system())
    , _coastTimer(_clock->createTimer())
    , _hintTimer(_clock->createTimer())
{
    _coastTimer->fired = [this] { coastStep(); };
    _hintTimer->fired = [this] { setCenterHint({}); };
}

RouletteWheelMotion::~RouletteWheelMotion()
{
    // Neither timer may fire into a motion that is going away.
    _coastTimer->fired = nullptr;
    _hintTimer->fired = nullptr;
    _coastTimer->stop();
    _hintTimer->stop();
}

double RouletteWheelMotion::angleForOffset(QPointF position, double size)
{
    return std::atan2(position.y() - size / 2, position.x() - size / 2);
}

double RouletteWheelMotion::normalizeAngle(double step)
{
    // `atan2` jumps at ±π: a pointer going from 3.1 to -3.1 gives a raw step of -6.2, which
    // becomes about +0.08, the short way round.
    while (step > std::numbers::pi)
        step -= fullTurn;
    while (step < -std::numbers::pi)
        step += fullTurn;
    return step;
}

void RouletteWheelMotion::setWheelPointerActive(bool active)
{
    if (active == _wheelPointerActive)
        return;
    _wheelPointerActive = active;
    Q_EMIT wheelPointerActiveChanged();
}

void RouletteWheelMotion::pointerDown(QPointF position, qint64 timestampUs, bool open)
{
    // Always, so that the page never scrolls under a pointer held on the wheel.
    setWheelPointerActive(true);
    if (_spinning || !open)
        return;
    // A coasting wheel is caught by the pointer.
    stopCoast();
    _dragLastAngle = angleForOffset(position, _wheelSize);
    _dragTravel = 0;
    _dragNetRotation = 0;
    _dragLastDelta = 0;
    _dragVelocity = 0;
    _dragLastTimeStamp = timestampUs;
    _coastSpinArmed = false;
    _coastTravel = 0;
    _coastStartSpeed = 0;
}

void RouletteWheelMotion::pointerMove(QPointF position, qint64 timestampUs, bool open)
{
    if (_spinning || !open || !_wheelPointerActive)
        return;
    const double angle = angleForOffset(position, _wheelSize);
    const double step = normalizeAngle(angle - _dragLastAngle);
    if (_dragLastTimeStamp) {
        const double dt = static_cast<double>(timestampUs - *_dragLastTimeStamp) / 1'000'000.0;
        // Events of the same instant (or out of order) move the wheel but say nothing of its speed.
        if (dt > 0) {
            const double instant = step / dt;
            // Smoothing: with 4 rad/s so far and 8 in this sample the result is 2.6 + 2.8 = 5.4. A
            // speed of 0 means nothing was measured yet, so that sample counts whole.
            _dragVelocity = _dragVelocity != 0 ? _dragVelocity * 0.65 + instant * 0.35 : instant;
        }
    }
    _dragLastTimeStamp = timestampUs;
    _dragLastAngle = angle;
    // Travel adds both directions while the net rotation cancels: 0.5 rad forth and back gives 1.0
    // and 0.
    _dragTravel += std::abs(step);
    _dragNetRotation += step;
    _dragLastDelta = step;
    if (rotate)
        rotate(step);
}

void RouletteWheelMotion::pointerUp(bool open)
{
    const double speed = std::abs(_dragVelocity);
    _dragLastTimeStamp.reset();
    // Cleared before the check below, so a pointer lifted during a spin still frees the page to
    // scroll.
    setWheelPointerActive(false);
    if (_spinning || !open)
        return;
    // Both conditions are needed: a fast release after half a turn starts an armed coast instead,
    // which asks for the spin once it has covered the other half.
    if (speed >= fastReleaseSpeed && _dragTravel >= fullTurn) {
        if (requestSpin)
            requestSpin({launchVelocity(speed), false, std::nullopt});
        return;
    }
    coastAfterDrag(speed >= fastReleaseSpeed, _dragVelocity);
    if (speed > hintReleaseSpeed || _dragTravel > std::numbers::pi / 6)
        showCenterHint(_tooSlowText.isEmpty() ? S::current()->rouletteSpinTooSlow() : _tooSlowText);
}

void RouletteWheelMotion::pointerCancel()
{
    _dragLastTimeStamp.reset();
    setWheelPointerActive(false);
}

void RouletteWheelMotion::coastAfterDrag(bool armed, double releaseSpeed)
{
    // A drag that ended without a measured speed takes its direction from the last step, then from
    // the net rotation.
    double direction = signOf(releaseSpeed);
    if (direction == 0)
        direction = signOf(_dragLastDelta);
    if (direction == 0)
        direction = signOf(_dragNetRotation);
    if (direction == 0 || _dragTravel < minCoastTravel)
        return;
    // A release at 2 rad/s coasts at 2.7, one at -20 is held to -24, and one at 0.05 or less gets
    // 2.2 in the chosen direction.
    const double speed = std::abs(releaseSpeed) > slowReleaseSpeed
        ? std::clamp(releaseSpeed * coastGain, -maxCoastSpeed, maxCoastSpeed)
        : direction * slowCoastSpeed;
    // Has to come before the assignments below, since it zeroes the same fields.
    stopCoast();
    _coastSpinArmed = armed;
    _coastTravel = _dragTravel;
    _coastStartSpeed = std::abs(speed);
    _coastSpeed = speed;
    _coastLastTick = _clock->nowMicroseconds();
    _coastTimer->start(std::chrono::milliseconds(coastIntervalMs), true);
    Q_EMIT coastingChanged();
}

void RouletteWheelMotion::coastStep()
{
    const qint64 now = _clock->nowMicroseconds();
    const double dt = _coastLastTick ? static_cast<double>(now - *_coastLastTick) / 1'000'000.0 : 0;
    _coastLastTick = now;
    if (dt <= 0)
        return;
    const double step = _coastSpeed * dt;
    if (rotate)
        rotate(step);
    _coastTravel += std::abs(step);
    if (_coastSpinArmed && _coastTravel >= fullTurn) {
        // The coast goes on while the site answers; the spin request ends it when the answer comes.
        _coastSpinArmed = false;
        if (requestSpin)
            requestSpin({launchVelocity(_coastStartSpeed), true, _coastSpeed});
        return;
    }
    // 98.8 % of the speed kept per sixtieth of a second, whatever the real interval.
    _coastSpeed *= std::pow(0.988, 60 * dt);
    if (std::abs(_coastSpeed) < stopSpeed)
        stopCoast();
}

void RouletteWheelMotion::stopCoast()
{
    // `coasting()` reads the timer, so its state is taken before the stop; the signal goes out
    // last, when the fields are already reset.
    const bool wasCoasting = _coastTimer->isActive();
    _coastTimer->stop();
    _coastLastTick.reset();
    _coastSpinArmed = false;
    _coastTravel = 0;
    _coastStartSpeed = 0;
    _coastSpeed = 0;
    if (wasCoasting)
        Q_EMIT coastingChanged();
}

void RouletteWheelMotion::showCenterHint(const QString &text)
{
    // Stopping first gives a hint shown again its full time, even though an unchanged text emits
    // no signal.
    _hintTimer->stop();
    setCenterHint(text);
    _hintTimer->start(std::chrono::milliseconds(hintDurationMs), false);
}

void RouletteWheelMotion::clearCenterHint()
{
    _hintTimer->stop();
    setCenterHint({});
}

void RouletteWheelMotion::setCenterHint(const QString &text)
{
    if (text == _centerHint)
        return;
    _centerHint = text;
    Q_EMIT centerHintChanged();
}
