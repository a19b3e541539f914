#pragma once

#include "cast_engine/protocols/chromecast/receiver_status_info.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace cast_engine {

/// The JSON payloads a sender writes on the connection, heartbeat and receiver namespaces, and the
/// reading of the receiver's RECEIVER_STATUS. Members are written in the order the receiver expects.
/// Its request ids are its own: the first LAUNCH carries 1 whatever the media payloads counted.
class CastReceiverChannel
{
public:
    /// {"type":"CONNECT","origin":{}}
    QString buildConnect() const;
    /// {"type":"PING"}
    QString buildPing() const;
    /// {"type":"CLOSE"}
    QString buildClose() const;
    /// LAUNCH of the default media receiver, with the next request id.
    QString buildLaunchWithId();

    /// The first application of "status"."applications" and the level of "status"."volume" (1.0 when
    /// absent); none when "status" is no object, the list is missing or empty, or a member is missing
    /// or of the wrong kind.
    static std::optional<ReceiverStatusInfo> parseReceiverStatus(const QJsonObject &payload);

    /// Counts up by one and yields the new id.
    int nextRequestId() { return ++_requestCounter; }

private:
    int _requestCounter = 0;
};

} // namespace cast_engine
