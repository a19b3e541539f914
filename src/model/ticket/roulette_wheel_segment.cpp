/*
 * Turns the site's wheel description into segments and supplies a built-in wheel when none can be
 * used. readApiList() does the parsing, and fromApiList() adds the fallback.
 */
#include "model/ticket/roulette_wheel_segment.h"

#include "core/json_read.h"

#include <QJsonArray>
#include <QJsonObject>

RouletteWheelSegment RouletteWheelSegment::retry()
{
    return {0, true};
}

RouletteWheelSegment RouletteWheelSegment::ofTickets(int tickets)
{
    return {tickets, false};
}

QList<RouletteWheelSegment> RouletteWheelSegment::defaultWheel()
{
    return {ofTickets(10), ofTickets(-2), ofTickets(2),  retry(),
            ofTickets(-3), ofTickets(5),  ofTickets(-1), ofTickets(1)};
}

QList<RouletteWheelSegment> RouletteWheelSegment::fromApiList(const QJsonValue &value)
{
    const QList<RouletteWheelSegment> segments = readApiList(value);
    return segments.isEmpty() ? defaultWheel() : segments;
}

QList<RouletteWheelSegment> RouletteWheelSegment::readApiList(const QJsonValue &value)
{
    QList<RouletteWheelSegment> segments;
    // A value that is not an array converts to an empty one, so the loop is skipped and
    // fromApiList() falls back to the default wheel.
    const QJsonArray elements = value.toArray();
    for (const QJsonValue &element : elements) {
        if (element.isObject()) {
            const QJsonObject object = element.toObject();
            // The retry flag wins over any "tickets" in the same object; elements that are neither
            // objects nor numbers are skipped.
            if (readTrueOnly(object, u"retry"))
                segments.append(retry());
            else
                segments.append(ofTickets(readInt(object, u"tickets")));
        } else if (element.isDouble()) {
            const int tickets = truncatedInt(element.toDouble());
            segments.append(tickets == 0 ? retry() : ofTickets(tickets));
        }
    }
    return segments;
}
