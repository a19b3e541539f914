/*
 * Creates one UpstreamReply per request over a shared client, with this fetcher's own copy of the
 * settings. With no parent given, the caller has to delete the reply.
 */
#include "cast_engine/core/proxy/upstream_fetcher.h"

#include "cast_engine/core/proxy/upstream_reply.h"

#include <QUrl>

namespace cast_engine {

UpstreamFetcher::UpstreamFetcher(QNetworkAccessManager &client, const ProxySettings &settings)
    : _client(client)
    , _settings(settings)
{
}

UpstreamReply *UpstreamFetcher::get(const QString &url, const QByteArray &range, QObject *parent) const
{
    return new UpstreamReply(_client, url, range, _settings, parent);
}

UpstreamReply *UpstreamFetcher::getWhole(const QString &url, QObject *parent) const
{
    UpstreamReply *reply = get(url, {}, parent);
    // Called before control returns to the event loop, so collecting is on before any data
    // arrives.
    reply->collectWholeBody();
    return reply;
}

bool UpstreamFetcher::isFetchable(const QUrl &url)
{
    const QString scheme = url.scheme();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

} // namespace cast_engine
