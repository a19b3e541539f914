/*
 * Stands in for a protocol session in tests: it walks through the base class's states without a
 * network, counts calls and makes the base's update methods public so that a test can call them.
 */
#pragma once

#include "cast_engine/src/core/cast_exception.h"
#include "cast_engine/src/core/cast_session.h"

#include <QCoroTimer>

// A session whose connect and disconnect succeed or fail as the test says. Both suspend once, like a
// real session waiting for its receiver.
class FakeCastSession final : public cast_engine::CastSession
{
public:
    using CastSession::CastSession;
    using CastSession::updateDuration;
    using CastSession::updatePosition;
    using CastSession::updateVolume;

    QCoro::Task<void> connect() override
    {
        ++connectCalls;
        transitionTo(cast_engine::SessionState::Connecting);
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        // A failed connect still counts as a call and leaves the state at Connecting.
        if (!connectFailure.isEmpty())
            throw cast_engine::CastException(connectFailure);
        transitionTo(cast_engine::SessionState::Connected);
    }

    QCoro::Task<void> loadMedia(cast_engine::CastMedia) override { co_return; }
    QCoro::Task<void> play() override { co_return; }
    QCoro::Task<void> pause() override { co_return; }
    QCoro::Task<void> seek(std::chrono::milliseconds) override { co_return; }

    // Set these before the call; a text that is not empty becomes the message of the exception.
    QString connectFailure;
    QString disconnectFailure;
    int connectCalls = 0;
    int disconnectCalls = 0;

protected:
    // Throws a plain runtime_error, unlike connect, so callers meet an exception outside the
    // CastException type.
    QCoro::Task<void> doDisconnect() override
    {
        ++disconnectCalls;
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        if (!disconnectFailure.isEmpty())
            throw std::runtime_error(disconnectFailure.toStdString());
    }
};
