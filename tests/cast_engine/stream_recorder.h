/*
 * Subscribes to a stream on construction and stores values, error texts and the number of
 * completions in public members for a test to compare.
 */
#pragma once

#include "cast_engine/core/event_stream.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <exception>

// Records what one listener of an EventStream receives. Not movable: the handlers point at it.
template<typename T> class StreamRecorder
{
public:
    explicit StreamRecorder(const cast_engine::EventStream<T> &stream)
    {
        // Subscribing in the body means all members are already initialised if a handler runs
        // during subscribe().
        subscription = stream.subscribe([this](const T &value) { events.append(value); },
                                        [this](std::exception_ptr error) { errors.append(describe(error)); },
                                        [this] { ++ends; });
    }
    StreamRecorder(const StreamRecorder &) = delete;
    StreamRecorder &operator=(const StreamRecorder &) = delete;

    bool ended() const { return ends > 0; }

    QList<T> events;
    QStringList errors;
    int ends = 0;
    // Declared last, so it is destroyed first, while the lists the handlers write to still exist.
    cast_engine::Subscription subscription;

private:
    static QString describe(std::exception_ptr error)
    {
        // Rethrowing is the way to reach the message inside an exception_ptr.
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
    }
};
