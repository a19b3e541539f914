/*
 * Writes the texts that open, keep alive and close a connection and launch the receiver
 * application, and reads the receiver's status back into a ReceiverStatusInfo. LAUNCH is the one
 * text here that carries a request id, so building the others leaves the counter unchanged.
 * Parsing takes no state from the object and reports malformed input as an empty result instead of
 * an exception.
 */
#include "cast_engine/protocols/chromecast/cast_receiver_channel.h"

#include "cast_engine/protocols/chromecast/cast_message.h"
#include "cast_engine/protocols/chromecast/cast_payload_reader.h"
#include "json/json_writer.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace cast_engine {

namespace {

QString text(const OrderedJsonObject &payload)
{
    return QString::fromUtf8(payload.toJson());
}

} // namespace

QString CastReceiverChannel::buildConnect() const
{
    return text({{u"type"_s, u"CONNECT"_s}, {u"origin"_s, QVariant::fromValue(OrderedJsonObject())}});
}

QString CastReceiverChannel::buildPing() const
{
    return text({{u"type"_s, u"PING"_s}});
}

QString CastReceiverChannel::buildClose() const
{
    return text({{u"type"_s, u"CLOSE"_s}});
}

// Not const, unlike the other builders, because it advances the counter: two calls on a fresh
// channel carry ids 1 and 2.
QString CastReceiverChannel::buildLaunchWithId()
{
    return text({{u"type"_s, u"LAUNCH"_s},
                 {u"appId"_s, CastEndpoints::defaultMediaReceiverAppId.toString()},
                 {u"requestId"_s, nextRequestId()}});
}

std::optional<ReceiverStatusInfo> CastReceiverChannel::parseReceiverStatus(const QJsonObject &payload)
{
    const QJsonValue status = payload.value(u"status");
    if (!status.isObject())
        return std::nullopt;
    const QJsonObject statusObject = status.toObject();
    const QJsonValue applications = statusObject.value(u"applications");
    // A status with no running application gives none as a whole, so its volume is not reported
    // either.
    if (!applications.isArray() || applications.toArray().isEmpty())
        return std::nullopt;
    const QJsonValue first = applications.toArray().first();
    if (!first.isObject())
        return std::nullopt;
    const QJsonObject application = first.toObject();
    try {
        ReceiverStatusInfo info;
        info.transportId = CastPayloadReader::requiredText(application, u"transportId");
        info.sessionId = CastPayloadReader::requiredText(application, u"sessionId");
        info.appId = CastPayloadReader::requiredText(application, u"appId");
        // The volume sits beside the application list in the status object, not inside the
        // application entry. When it is absent, volumeLevel keeps the default of
        // ReceiverStatusInfo.
        if (const auto volume = CastPayloadReader::optionalObject(statusObject, u"volume")) {
            info.volumeLevel = CastPayloadReader::optionalReal(*volume, u"level").value_or(1.0);
            // The value is dropped and the call serves as a check: a "muted" of another kind, such
            // as "yes", throws and makes the whole status none.
            CastPayloadReader::optionalBool(*volume, u"muted");
        }
        return info;
    } catch (const CastPayloadError &) {
        return std::nullopt;
    }
}

} // namespace cast_engine
