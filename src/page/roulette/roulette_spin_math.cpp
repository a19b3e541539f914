/*
 * Stateless functions that turn a launch speed into turns, a segment into a resting angle and a
 * distance into a duration. Rotations of any size or sign are accepted, since they are normalized
 * first where it matters.
 */
#include "roulette_spin_math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace RouletteSpinMath {

namespace {
constexpr double fullTurn = 2 * std::numbers::pi;
}

double turnsForVelocity(double velocity)
{
    return std::clamp((velocity - 900) / 400 * 3 + 2, 2.0, 5.0);
}

int checkedIndex(int index, int count)
{
    return index < 0 || index >= count ? 0 : index;
}

double normalizedAngle(double angle)
{
    const double rest = std::fmod(angle, fullTurn);
    const double normalized = rest < 0 ? rest + fullTurn : rest;
    // fmod of a value just below a whole turn can round up to the turn itself.
    return normalized >= fullTurn ? 0 : normalized;
}

double targetRotationForIndex(double rotation, int index, int count, double turns)
{
    const double sweep = fullTurn / std::max(1, count);
    // With 4 segments, index 1, rotation 0 and 2 turns, e starts at −270°, becomes 90° and ends at
    // 810°, the first match not below 720°.
    double e = -(index + 0.5) * sweep - normalizedAngle(rotation);
    while (e < 0)
        e += fullTurn;
    while (e < turns * fullTurn)
        e += fullTurn;
    return rotation + e;
}

int durationMs(double rotation, double target, std::optional<double> handoffAngularVelocity)
{
    const double speed = handoffAngularVelocity ? std::abs(*handoffAngularVelocity) : 0;
    if (speed <= 0.5)
        return defaultDurationMs;
    // The decelerate curve 1 − (1 − t)² leaves with slope 2: the wheel starts at 2 × d ÷ duration.
    const double distance = std::abs(target - rotation);
    // 20 rad at 8 rad/s gives 5000 ms; at 20 rad/s the 2000 ms are raised to 2600.
    const auto ms = static_cast<int>(std::lround(2 * distance / speed * 1000));
    return std::clamp(ms, minHandoffDurationMs, maxHandoffDurationMs);
}

int segmentUnderPointer(double rotation, int count)
{
    if (count <= 0)
        return 0;
    const double sweep = fullTurn / count;
    return std::clamp(static_cast<int>(std::floor(normalizedAngle(-rotation) / sweep)), 0, count - 1);
}

} // namespace RouletteSpinMath
