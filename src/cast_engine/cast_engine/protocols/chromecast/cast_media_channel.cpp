/*
 * Turns playback commands into JSON texts and a receiver's media status into a MediaStatusInfo;
 * sending and receiving are left to the caller. Every build method draws its requestId from the
 * object's one counter, so commands of different kinds share a single rising sequence and building
 * a text uses up an id even if it is not sent. Parsing is static and leaves the counter alone. It
 * reads members through CastPayloadReader and turns that reader's exceptions into an empty result.
 */
#include "cast_engine/protocols/chromecast/cast_media_channel.h"

#include "cast_engine/protocols/chromecast/cast_payload_reader.h"
#include "json/json_writer.h"

#include <QJsonArray>
#include <QVariantList>

using namespace Qt::StringLiterals;

namespace cast_engine {

namespace {

QString text(const OrderedJsonObject &payload)
{
    return QString::fromUtf8(payload.toJson());
}

QVariant trackJson(const CastMediaTrack &track)
{
    return QVariant::fromValue(OrderedJsonObject {{u"trackId"_s, track.trackId},
                                                  {u"type"_s, u"TEXT"_s},
                                                  {u"subtype"_s, u"SUBTITLES"_s},
                                                  {u"trackContentId"_s, track.trackContentId},
                                                  {u"trackContentType"_s, u"text/vtt"_s},
                                                  {u"name"_s, track.name},
                                                  {u"language"_s, track.language}});
}

} // namespace

QString CastMediaChannel::buildLoad(const QString &contentId, const QString &contentType,
                                    std::optional<double> startTime, const QList<CastMediaTrack> &tracks,
                                    const std::optional<QString> &title)
{
    // A missing title is written as an explicit JSON null, so the "title" key is present either
    // way. An empty but set title stays an empty string.
    const OrderedJsonObject metadata {{u"metadataType"_s, 0},
                                      {u"title"_s, title ? QVariant(*title) : QVariant::fromValue(nullptr)}};
    OrderedJsonObject media {{u"contentId"_s, contentId},
                             {u"contentType"_s, contentType},
                             {u"streamType"_s, u"BUFFERED"_s},
                             {u"metadata"_s, QVariant::fromValue(metadata)}};
    // The "tracks" key is added last, after "metadata", and is left out altogether for an empty
    // list rather than written as [].
    if (!tracks.isEmpty()) {
        QVariantList trackList;
        for (const CastMediaTrack &track : tracks)
            trackList.append(trackJson(track));
        media.insert(u"tracks"_s, trackList);
    }
    return text({{u"type"_s, u"LOAD"_s},
                 {u"requestId"_s, nextRequestId()},
                 {u"media"_s, QVariant::fromValue(media)},
                 {u"autoplay"_s, true},
                 {u"currentTime"_s, startTime.value_or(0.0)}});
}

QString CastMediaChannel::buildPlay(qint64 mediaSessionId)
{
    return buildSessionCommand(u"PLAY"_s, mediaSessionId);
}

QString CastMediaChannel::buildPause(qint64 mediaSessionId)
{
    return buildSessionCommand(u"PAUSE"_s, mediaSessionId);
}

QString CastMediaChannel::buildSeek(qint64 mediaSessionId, double positionSeconds)
{
    return text({{u"type"_s, u"SEEK"_s},
                 {u"mediaSessionId"_s, mediaSessionId},
                 {u"currentTime"_s, positionSeconds},
                 {u"requestId"_s, nextRequestId()}});
}

QString CastMediaChannel::buildGetStatus()
{
    return text({{u"type"_s, u"GET_STATUS"_s}, {u"requestId"_s, nextRequestId()}});
}

// Shared by play and pause, which differ in nothing but the type. On a fresh channel, a LOAD takes
// id 1 and a following buildPlay(7) gives type PLAY, mediaSessionId 7, requestId 2.
QString CastMediaChannel::buildSessionCommand(const QString &type, qint64 mediaSessionId)
{
    return text({{u"type"_s, type}, {u"mediaSessionId"_s, mediaSessionId}, {u"requestId"_s, nextRequestId()}});
}

std::optional<MediaStatusInfo> CastMediaChannel::parseMediaStatus(const QJsonObject &payload)
{
    // A missing key reads as an undefined value, which is no array, so it leaves by the same check
    // as a wrong kind.
    const QJsonValue status = payload.value(u"status");
    if (!status.isArray() || status.toArray().isEmpty())
        return std::nullopt;
    const QJsonValue first = status.toArray().first();
    if (!first.isObject())
        return std::nullopt;
    const QJsonObject entry = first.toObject();
    // One bad member discards the whole entry: a currentTime of "12" (a text) throws and yields
    // none, while an absent or null one reads as 0.0.
    try {
        MediaStatusInfo info;
        info.mediaSessionId = CastPayloadReader::requiredInteger(entry, u"mediaSessionId");
        info.playerState = CastPayloadReader::requiredText(entry, u"playerState");
        info.currentTime = CastPayloadReader::optionalReal(entry, u"currentTime").value_or(0.0);
        if (const auto media = CastPayloadReader::optionalObject(entry, u"media"))
            info.duration = CastPayloadReader::optionalReal(*media, u"duration");
        // Without a volume object both fields keep the defaults of MediaStatusInfo. With one that
        // lacks its members, such as {}, they are set to 1.0 and false.
        if (const auto volume = CastPayloadReader::optionalObject(entry, u"volume")) {
            info.volumeLevel = CastPayloadReader::optionalReal(*volume, u"level").value_or(1.0);
            info.muted = CastPayloadReader::optionalBool(*volume, u"muted").value_or(false);
        }
        info.idleReason = CastPayloadReader::optionalText(entry, u"idleReason");
        return info;
    } catch (const CastPayloadError &) {
        return std::nullopt;
    }
}

} // namespace cast_engine
