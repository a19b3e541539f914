/*
 * Takes over the given segment list, which stays fixed afterwards.
 */
#include "roulette_wheel_segments.h"

RouletteWheelSegments::RouletteWheelSegments(QList<RouletteWheelSegment> segments, QObject *parent)
    : QObject(parent)
    , _segments(std::move(segments))
{
}
