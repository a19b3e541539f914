#pragma once

#include "model/ticket/roulette_wheel_segment.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

/// One wheel the page shows, as an object: a wheel adopted from the site is a new object even when its
/// segments equal the old ones, so the painted wheel repaints on a new list and never on the same one.
class RouletteWheelSegments : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The roulette page's controller makes its wheels.")

    /// Number of segments.
    Q_PROPERTY(int count READ count CONSTANT FINAL)

public:
    explicit RouletteWheelSegments(QList<RouletteWheelSegment> segments = RouletteWheelSegment::defaultWheel(),
                                   QObject *parent = nullptr);

    const QList<RouletteWheelSegment> &values() const { return _segments; }
    int count() const { return static_cast<int>(_segments.size()); }

private:
    const QList<RouletteWheelSegment> _segments;
};
