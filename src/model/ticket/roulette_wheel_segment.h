#pragma once

#include <QJsonValue>
#include <QList>
#include <QMetaType>

/// One segment of the roulette wheel: tickets won (negative for a loss), or another spin.
class RouletteWheelSegment
{
    Q_GADGET
    Q_PROPERTY(int tickets MEMBER tickets CONSTANT FINAL)
    Q_PROPERTY(bool isRetry MEMBER isRetry CONSTANT FINAL)

public:
    int tickets = 0;
    bool isRetry = false;

    static RouletteWheelSegment retry();
    static RouletteWheelSegment ofTickets(int tickets);
    /// +10, -2, +2, retry, -3, +5, -1, +1.
    static QList<RouletteWheelSegment> defaultWheel();
    /// The wheel the site sent, or the default wheel when the value holds no usable segment. A bare 0
    /// is a retry; an object with "tickets" 0 is a segment of no tickets.
    static QList<RouletteWheelSegment> fromApiList(const QJsonValue &value);
    /// The usable segments of the value as the site sent them; empty when it holds none.
    static QList<RouletteWheelSegment> readApiList(const QJsonValue &value);

    friend bool operator==(const RouletteWheelSegment &, const RouletteWheelSegment &) = default;
};

Q_DECLARE_METATYPE(RouletteWheelSegment)
