#pragma once

#include <QString>

namespace cast_engine {

/// What a RECEIVER_STATUS says of the first application it lists and of the receiver's volume.
struct ReceiverStatusInfo
{
    QString transportId;
    QString sessionId;
    /// 1.0 when the status names no level.
    double volumeLevel = 1.0;
    /// The application's id, so that a session takes only the application it launched.
    QString appId;

    bool operator==(const ReceiverStatusInfo &other) const = default;
};

} // namespace cast_engine
