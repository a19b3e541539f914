#pragma once

#include "cast_engine/core/proxy/proxy_route.h"
#include "cast_engine/core/proxy/proxy_settings.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QSet>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>

class QNetworkAccessManager;
class QTcpServer;
class QTcpSocket;

namespace cast_engine {

class HostNetwork;
class HttpConnection;
struct HttpRequest;
class AwaitedRequest;
class HttpResponse;
class OpenFileCache;
class ProxyRouteHandler;

/// The HTTP server from which a receiver fetches every byte of a cast. One per casting session.
///
/// Everything runs on the thread that owns the proxy (the engine's event loop); there are no locks.
/// The server binds only the local address that routes to the receiver and accepts connections only
/// from the receiver's own address; only registered tokens are served, and no part of a request ever
/// names a file. Answers are streamed with back-pressure, so memory stays bounded for any file size.
class MediaProxy : public QObject
{
    Q_OBJECT

public:
    /// Makes the handler of one route type at `start`, over the proxy's upstream client; dropped at
    /// `stop`.
    using RouteHandlerFactory
        = std::function<std::unique_ptr<ProxyRouteHandler>(MediaProxy &proxy, QNetworkAccessManager &upstream)>;

    explicit MediaProxy(QObject *parent = nullptr);
    ~MediaProxy() override;

    void setSettings(const ProxySettings &settings) { _settings = settings; }
    const ProxySettings &settings() const { return _settings; }
    /// The interfaces and routes the bind address is chosen from; the host's own by default.
    void setHostNetwork(std::shared_ptr<const HostNetwork> network) { _network = std::move(network); }
    /// Installs the handler for "/stream/" (remote), "/ts-stream/" (hlsStream) or "/alt-audio/"
    /// (altAudioMuxed). Takes effect at the next `start`.
    void setRouteHandlerFactory(ProxyRouteType type, RouteHandlerFactory factory);

    /// Binds a free port on the local address chosen for `receiverIp` (NetworkUtils: the routed one
    /// first, never a public one for a private receiver, never "0.0.0.0") and accepts connections from
    /// that address only. Does nothing while running. Throws ProxyStartError when `receiverIp` is not an
    /// IP address, when there is no such local address, or when binding fails.
    void start(const QString &receiverIp);
    /// Closes the server and every open connection, drops the handlers and the upstream client, and
    /// forgets every route and generated playlist. Abandons the current load (`beginLoad`).
    void stop();
    bool isRunning() const { return _server != nullptr; }
    /// "http://" + bound address + ":" + port while running, else empty.
    QString baseUrl() const { return _baseUrl; }
    QNetworkAccessManager *upstreamClient() const { return _upstreamClient.get(); }

    QString registerMedia(const QString &url, bool stripDvbTables = true);
    QString registerFile(const QString &path);
    /// Adds or replaces the route under `key` (a token, or for local files a token + extension).
    void addRoute(const QString &key, const ProxyRoute &route);
    std::optional<ProxyRoute> route(const QString &key) const;
    /// Stores a playlist under a fresh token; returns its "/synthetic/" URL.
    QString storeGeneratedPlaylist(const QString &text);
    /// A VOD playlist whose single entry is `url`, claiming 99999 s so that the receiver plays it to
    /// its end.
    QString wrapInHlsPlaylist(const QString &url);
    /// Keeps only the route and the generated playlist under `key`, and the routes whose tokens that
    /// playlist names under any route prefix.
    void cleanupPreviousMedia(const QString &key);

    /// Begins a media load and abandons the one before it: work the earlier load awaits (the keyframe
    /// scan of a local recording) sees its token stopped, ends at its next chunk, and its result is
    /// dropped.
    std::stop_token beginLoad();

    /// The PAT and PMT packets put before every virtual segment that starts after byte 0.
    QByteArray patPmtPrefix() const { return _patPmtPrefix; }
    void setPatPmtPrefix(const QByteArray &prefix) { _patPmtPrefix = prefix; }

    /// 16 characters of [a-z0-9] from the system's secure random source.
    static QString generateToken();
    /// The five CORS fields, allowing the request's "Origin" (or "*").
    static void addCorsHeaders(HttpResponse &response, const HttpRequest &request);
    static QByteArray contentTypeForPath(const QString &path);
    static QString extensionForPath(const QString &path);

private:
    /// A connection from `peer` (null where the accept did not tell it).
    void onAccepted(qintptr descriptor, const QHostAddress &peer);
    /// Makes a socket object for the descriptor and reads its request, the first bytes of which are `early`.
    void adoptDescriptor(qintptr descriptor, QByteArrayView early);
    void adoptSocket(QTcpSocket *socket, QByteArrayView early);
    /// Connections being served or waiting for their request, against the limit.
    qsizetype openConnections() const;
#if defined(Q_OS_LINUX)
    enum class EarlyAnswer {
        Answered,
        /// Not a request this path answers; its bytes read so far are in `early`.
        Usual,
        /// Nothing has come yet.
        NotYet,
    };
    /// Answers a plain file request of the receiver's that has come whole on the non-blocking descriptor
    /// itself, with no socket object, as far as the socket takes it at once; then hands the rest to a
    /// connection.
    EarlyAnswer answerAtOnce(int descriptor, const QHostAddress &peer, QByteArray &early);
    /// Holds the receiver's connection, with no socket object, until its request comes.
    void awaitRequest(int descriptor, const QHostAddress &peer);
#endif
    void handleRequest(HttpConnection *connection);
    void dispatch(HttpConnection *connection);
    void dispatchToHandler(HttpConnection *connection, ProxyRouteType type, const QString &token);
    void handleSyntheticRequest(HttpConnection *connection, const QString &token);
    void handleFileRequest(HttpConnection *connection, const QString &key);
    void serveSubtitle(HttpConnection *connection, const QString &path);
    void serveVirtualSegment(HttpConnection *connection, const QString &key, const QString &path);
    bool segmentIsListed(const QString &key, qint64 start, qint64 end) const;
    void sendStatus(HttpConnection *connection, int status, bool cors);

    ProxySettings _settings;
    std::shared_ptr<const HostNetwork> _network;
    std::map<ProxyRouteType, RouteHandlerFactory> _handlerFactories;
    std::map<ProxyRouteType, std::unique_ptr<ProxyRouteHandler>> _handlers;
    std::unique_ptr<QNetworkAccessManager> _upstreamClient;
    QTcpServer *_server = nullptr;
    QHostAddress _receiver;
    QString _baseUrl;
    QHash<QString, ProxyRoute> _routes;
    QHash<QString, QString> _syntheticContent;
    QSet<HttpConnection *> _connections;
#if defined(Q_OS_LINUX)
    QSet<AwaitedRequest *> _awaited;
    /// The descriptors of files answered on the bare descriptor.
    std::unique_ptr<OpenFileCache> _openFiles;
#endif
    QByteArray _patPmtPrefix;
    std::stop_source _load;
};

} // namespace cast_engine
