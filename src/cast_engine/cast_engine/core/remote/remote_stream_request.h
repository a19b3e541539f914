#pragma once

#include "cast_engine/core/proxy/body/upstream_body_relay.h"
#include "cast_engine/core/proxy/proxy_route.h"
#include "cast_engine/core/proxy/upstream_fetcher.h"
#include "cast_engine/core/ts/ts_dvb_stripper.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

namespace cast_engine {

class HttpConnection;
class HttpResponse;
class UpstreamReply;

/// One "/stream/" request, from the check of its "url" parameter to the end of its answer (see
/// `RemoteStreamHandler`). The client's "Range" goes upstream with media; a playlist is fetched whole
/// (by its name, or again once its type says so), rewritten, and the client's range applies to the
/// rewritten text. A child of the connection; deletes itself when the answer is over or the connection
/// closes, and aborts its upstream fetch then.
class RemoteStreamRequest : public QObject
{
    Q_OBJECT

public:
    RemoteStreamRequest(HttpConnection *connection, const QString &token, const ProxyRoute &route,
                        const UpstreamFetcher &fetcher, const QString &baseUrl);

    void start();

    /// Whether an answer from `url` with content type `contentType` is a subtitle file: the URL, in
    /// lower case, names ".srt" or ".vtt", or the type names SubRip or is "text/vtt".
    static bool isSubtitleResponse(const QString &url, const std::optional<QByteArray> &contentType);
    /// Whether an answer is an HLS playlist: the URL, as written, names ".m3u8" or ".m3u", or the type
    /// names "mpegurl".
    static bool isHlsResponse(const QString &url, const std::optional<QByteArray> &contentType);

private:
    enum class Body { Streamed, Subtitle, Playlist };

    /// GETs the upstream URL, with "Range: " + `range` unless it is empty.
    void fetchUpstream(const QByteArray &range);
    void onStarted();
    void onEnded();
    void onRelayFinished(UpstreamBodyRelay::Outcome outcome);
    void answerSubtitle();
    void answerPlaylist();
    /// Answers the rewritten playlist: 200 whole, or the part of it the client's "Range" names.
    void sendRewrittenPlaylist(const QByteArray &body);
    /// The head every answer of this request shares: the upstream status, CORS, the content type (the
    /// effective upstream one unless given) and the range fields; the upstream length when the body
    /// passes unchanged.
    HttpResponse responseHead(const std::optional<QByteArray> &contentType, bool bodyUnchanged) const;
    void answerStatus(int status, bool cors);
    void failBeforeAnswer(int status, const QString &reason);
    void finish();

    QPointer<HttpConnection> _connection;
    QString _token;
    ProxyRoute _route;
    UpstreamFetcher _fetcher;
    QString _baseUrl;
    QString _upstreamUrl;
    bool _viaUrlParameter = false;
    /// Whether the client's "Range" went upstream.
    bool _sentRange = false;
    UpstreamReply *_reply = nullptr;
    std::optional<QByteArray> _contentType;
    std::unique_ptr<TsDvbStripper> _stripper;
    Body _body = Body::Streamed;
    bool _finished = false;
};

} // namespace cast_engine
