#pragma once

#include <optional>

/// The arithmetic of a spin: how far the wheel turns for a launch speed, where it comes to rest for a
/// segment, and how long the turn lasts. Angles are radians, positive clockwise on screen; at angle 0
/// segment 0 begins straight up and the others follow clockwise.
namespace RouletteSpinMath {

/// The launch speed of a tap on the centre control.
inline constexpr double tapVelocity = 1500;
/// The spin's duration without a hand-off, and the bounds of one with it, in milliseconds.
inline constexpr int defaultDurationMs = 2300;
inline constexpr int minHandoffDurationMs = 2600;
inline constexpr int maxHandoffDurationMs = 7200;

/// Whole and part turns for a launch speed: 2 at 900 or less, 5 at 1300 or more, linear between.
double turnsForVelocity(double velocity);
/// `index` when it names a segment of a wheel of `count`, else 0.
int checkedIndex(int index, int count);
/// `angle` brought into [0, 2π).
double normalizedAngle(double angle);
/// The angle, reached by turning clockwise from `rotation` by at least `turns` whole turns (and less than one
/// more), at which the middle of segment `index` of `count` stands under the pointer at the top.
double targetRotationForIndex(double rotation, int index, int count, double turns);
/// 2300 ms; with a hand-off speed above 0.5 rad/s, the time at which the decelerate curve leaves at that
/// speed over the distance from `rotation` to `target`, rounded and kept within 2600..7200 ms.
int durationMs(double rotation, double target, std::optional<double> handoffAngularVelocity);
/// The segment under the pointer at `rotation` on a wheel of `count` (0 for an empty wheel).
int segmentUnderPointer(double rotation, int count);

} // namespace RouletteSpinMath
