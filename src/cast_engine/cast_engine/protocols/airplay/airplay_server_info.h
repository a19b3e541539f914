#pragma once

#include <QString>

namespace cast_engine {

/// What an AirPlay receiver answers to "/server-info".
struct ServerInfo
{
    QString deviceId;
    qint64 features = 0;
    QString model;

    /// "ServerInfo(deviceId: …, features: …, model: …)".
    QString toString() const;

    friend bool operator==(const ServerInfo &, const ServerInfo &) = default;
};

} // namespace cast_engine
