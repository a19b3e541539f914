#pragma once

#include "cast_engine/core/proxy/proxy_settings.h"

#include <QByteArray>
#include <QString>

class QNetworkAccessManager;
class QObject;
class QUrl;

namespace cast_engine {

class UpstreamReply;

/// The one way the engine reads a remote resource: the "/stream/" and "/ts-stream/" handlers and every
/// other remote read go through it, so that the rules of `UpstreamReply` (schemes, redirects, identity
/// encoding, size and time limits, back-pressure) hold for all of them.
///
/// Works over the proxy's upstream client and must not outlive it; lives on that client's thread.
class UpstreamFetcher
{
public:
    UpstreamFetcher(QNetworkAccessManager &client, const ProxySettings &settings);

    /// Starts a GET of `url`, with "Range: " + `range` when `range` is not empty; a URL that is not
    /// fetchable fails the reply in a later turn, without any traffic.
    UpstreamReply *get(const QString &url, const QByteArray &range = {}, QObject *parent = nullptr) const;
    /// Starts a GET whose body is read whole (`UpstreamReply::collectWholeBody`).
    UpstreamReply *getWhole(const QString &url, QObject *parent = nullptr) const;

    const ProxySettings &settings() const { return _settings; }
    /// A fetcher over the same client with other limits.
    UpstreamFetcher withSettings(const ProxySettings &settings) const { return UpstreamFetcher(_client, settings); }

    /// Whether the URL is one the engine fetches at all: http or https, with a host.
    static bool isFetchable(const QUrl &url);

private:
    QNetworkAccessManager &_client;
    ProxySettings _settings;
};

} // namespace cast_engine
