#pragma once

#include "cast_engine/core/proxy/rewritten_url_set.h"

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <memory>

namespace cast_engine {

struct HlsStreamTimeline;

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
    /// The URLs that playlist rewrites under a remote route emitted; shared by the copies of the route,
    /// so it goes when the route goes (clean-up, `stop`).
    std::shared_ptr<RewrittenUrlSet> rewrittenUrls = std::make_shared<RewrittenUrlSet>();
    /// Where the stream of an hlsStream route starts and what its answers learnt of the presentation;
    /// made by that route's registration (`HlsStreamHandler`), carried by the proxy unread.
    std::shared_ptr<HlsStreamTimeline> timeline {};
};

} // namespace cast_engine
