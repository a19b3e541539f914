#pragma once

#include "cast_engine/core/cast_exception.h"
#include "cast_engine/core/cast_session.h"
#include "cast_engine/core/media_load_failed_exception.h"

#include <QCoroTimer>
#include <QList>
#include <QStringList>

// A receiver session driven by the test. Connect, load, play, pause, seek and disconnect succeed or fail
// as the test says and each suspends once, like a real session waiting for its receiver; a load can be
// held until the test releases it. A load plays from its start position; the test moves the receiver's
// state, position and duration with the report functions, as a television would.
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
        calls.append(QStringLiteral("connect"));
        transitionTo(cast_engine::SessionState::Connecting);
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        if (!connectFailure.isEmpty())
            throw cast_engine::CastException(connectFailure);
        transitionTo(cast_engine::SessionState::Connected);
    }

    QCoro::Task<void> loadMedia(cast_engine::CastMedia media) override
    {
        calls.append(QStringLiteral("load"));
        loads.append(media);
        transitionTo(cast_engine::SessionState::Loading);
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        while (holdLoad)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        if (!loadFailure.isEmpty())
            throw cast_engine::MediaLoadFailedException(loadFailure);
        if (media.startPosition)
            updatePosition(*media.startPosition);
        if (reportedDuration.count() > 0)
            updateDuration(reportedDuration);
        transitionTo(cast_engine::SessionState::Playing);
    }

    QCoro::Task<void> play() override
    {
        calls.append(QStringLiteral("play"));
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        if (!playFailure.isEmpty())
            throw cast_engine::CastException(playFailure);
        report(cast_engine::SessionState::Playing);
        if (positionAfterPlay)
            updatePosition(*positionAfterPlay);
    }

    QCoro::Task<void> pause() override
    {
        calls.append(QStringLiteral("pause"));
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        if (!pauseFailure.isEmpty())
            throw cast_engine::CastException(pauseFailure);
        report(cast_engine::SessionState::Paused);
    }

    QCoro::Task<void> seek(std::chrono::milliseconds position) override
    {
        calls.append(QStringLiteral("seek:") + QString::number(position.count()));
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        if (!seekFailure.isEmpty())
            throw cast_engine::CastException(seekFailure);
        updatePosition(position);
    }

    // What the television reports; a state the table refuses is dropped, as a real session drops it.
    void report(cast_engine::SessionState state)
    {
        if (canTransitionTo(state))
            transitionTo(state);
    }

    QString connectFailure;
    QString disconnectFailure;
    QString loadFailure;
    QString playFailure;
    QString pauseFailure;
    QString seekFailure;
    bool holdLoad = false;
    // The duration the television reports once the load succeeded; zero for none.
    std::chrono::milliseconds reportedDuration {0};
    // Where the television says it stands right after a play.
    std::optional<std::chrono::milliseconds> positionAfterPlay;
    int connectCalls = 0;
    int disconnectCalls = 0;
    QStringList calls;
    QList<cast_engine::CastMedia> loads;

protected:
    QCoro::Task<void> doDisconnect() override
    {
        ++disconnectCalls;
        calls.append(QStringLiteral("disconnect"));
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        if (!disconnectFailure.isEmpty())
            throw std::runtime_error(disconnectFailure.toStdString());
    }
};
