#pragma once

#include "cast_engine/core/cast_media_track.h"
#include "cast_engine/protocols/chromecast/media_status_info.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace cast_engine {

/// The JSON payloads a sender writes on the media namespace, and the reading of the receiver's
/// MEDIA_STATUS. Members are written in the order the receiver expects; times are real seconds,
/// always written with a decimal point. Its request ids are its own: the first LOAD carries 1 whatever
/// the receiver payloads counted.
class CastMediaChannel
{
public:
    /// LOAD with autoplay of one buffered stream. "currentTime" is the start (0.0 when none); the
    /// metadata's "title" is null when none; "tracks" is written only for a non-empty list.
    QString buildLoad(const QString &contentId, const QString &contentType, std::optional<double> startTime,
                      const QList<CastMediaTrack> &tracks, const std::optional<QString> &title);
    QString buildPlay(qint64 mediaSessionId);
    QString buildPause(qint64 mediaSessionId);
    QString buildSeek(qint64 mediaSessionId, double positionSeconds);
    /// GET_STATUS of every media session (no media session id).
    QString buildGetStatus();

    /// The first entry of "status"; none when "status" is no list or is empty, or when a member is
    /// missing or of the wrong kind. "mediaSessionId" must be an integer and "playerState" a text.
    static std::optional<MediaStatusInfo> parseMediaStatus(const QJsonObject &payload);

    /// Counts up by one and yields the new id.
    int nextRequestId() { return ++_requestCounter; }

private:
    QString buildSessionCommand(const QString &type, qint64 mediaSessionId);

    int _requestCounter = 0;
};

} // namespace cast_engine
