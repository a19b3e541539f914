#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

namespace cast_engine {

enum class ProxyRouteType { Remote, LocalFile, HlsStream, AltAudioMuxed };

/// What a route token stands for.
struct ProxyRoute
{
    ProxyRouteType type = ProxyRouteType::Remote;
    /// Remote URL or local path.
    QString source;
    /// The alternate-audio plan of an altAudioMuxed route.
    QVariant altAudioPlan;
    /// Read by the "/stream/" handler only.
    bool stripDvbTables = true;
};

} // namespace cast_engine
