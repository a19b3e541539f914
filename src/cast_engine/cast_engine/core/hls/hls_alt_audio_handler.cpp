/*
 * Turns a master playlist with separate audio into a proxy route, then answers the requests made
 * under that route. Registration plans once and stores the plan in the route, so the playlists and
 * segments served later agree with each other. Playlists are rendered at once from the stored
 * plan, while a segment is muxed by a coroutine and answered when that finishes. The proxy or the
 * connection may be gone by the time such work resumes, so each is watched through a QPointer.
 */
#include "cast_engine/core/hls/hls_alt_audio_handler.h"

#include "cast_engine/core/hls/hls_alt_audio_playlist_renderer.h"
#include "cast_engine/core/proxy/http/http_connection.h"
#include "cast_engine/core/proxy/http/http_response.h"
#include "cast_engine/core/proxy/media_proxy.h"
#include "cast_engine/core/proxy/proxy_log.h"
#include "cast_engine/core/proxy/proxy_route.h"
#include "cast_engine/core/proxy/upstream_fetcher.h"

#include <QPointer>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace cast_engine {

namespace {

// Takes its arguments by value because the coroutine frame must own them while suspended: the plan
// passed in is a local of `handle`, which has returned by then. Exceptions end here, so the
// callback in `serveSegment` only has to tell a segment from nothing.
QCoro::Task<std::optional<RemuxedSegment>> muxOrNothing(HlsAltAudioSegmentMuxer muxer, HlsAltAudioPlan plan, int index)
{
    try {
        // An index out of range throws from this call, a failed fetch from the await below; both
        // have to stay inside the try.
        auto muxing = muxer.muxSegment(plan, index);
        co_return co_await muxing;
    } catch (const std::exception &error) {
        qCWarning(lcProxy) << "alt-audio segment" << index << "failed:" << error.what();
        co_return std::nullopt;
    }
}

} // namespace

HlsAltAudioHandler::HlsAltAudioHandler(MediaProxy &proxy, QNetworkAccessManager &upstream)
    : _proxy(proxy)
    , _muxer(HlsAltAudioPlanner(UpstreamFetcher(upstream, proxy.settings())))
{
}

QCoro::Task<std::optional<QString>> HlsAltAudioHandler::registerAltAudioMuxed(MediaProxy &proxy, QString url)
{
    // Kept as an identity to compare after the await, and never dereferenced, since the client may
    // be gone by then.
    const QNetworkAccessManager *client = proxy.upstreamClient();
    if (!client)
        co_return std::nullopt;
    // The `proxy` reference may dangle once the coroutine has been suspended, so after the await
    // only `self` is used.
    const QPointer<MediaProxy> self(&proxy);
    const HlsAltAudioPlanner planner(UpstreamFetcher(*proxy.upstreamClient(), proxy.settings()));
    std::optional<HlsAltAudioPlan> plan;
    try {
        auto planning = planner.plan(url);
        plan = co_await planning;
    } catch (const std::exception &error) {
        qCWarning(lcProxy) << "alternate-audio planning failed:" << error.what();
        co_return std::nullopt;
    }
    // A plan made over a client that `stop` has dropped belongs to no session any more.
    if (!self || !plan || self->upstreamClient() != client)
        co_return std::nullopt;
    const QString token = MediaProxy::generateToken();
    // The plan travels in the route as a QVariant, and `handle` reads it back with the same type.
    self->addRoute(token, {ProxyRouteType::AltAudioMuxed, url, QVariant::fromValue(*plan), true});
    co_return self->baseUrl() + u"/alt-audio/" + token + u"/master.m3u8";
}

void HlsAltAudioHandler::handle(HttpConnection *connection, const QString &token, const ProxyRoute &route)
{
    const HttpRequest &request = connection->request();
    // "alt-audio", the token, the file name; the proxy answers fewer segments itself.
    const QStringList segments = QString::fromUtf8(request.path).sliced(1).split(u'/');
    // "/alt-audio/T/seg3.ts" splits into "alt-audio", "T" and "seg3.ts", so index 2 is the file.
    // `value` gives an empty string where there is no third part, which ends in the 404 below.
    const QString file = segments.value(2);
    HttpResponse notFound(404);
    MediaProxy::addCorsHeaders(notFound, request);
    if (!route.altAudioPlan.canConvert<HlsAltAudioPlan>()) {
        connection->send(notFound);
        return;
    }
    const HlsAltAudioPlan plan = route.altAudioPlan.value<HlsAltAudioPlan>();
    const QString base = _proxy.baseUrl() + u"/alt-audio/"_s + token;
    if (file == u"master.m3u8") {
        servePlaylist(connection, HlsAltAudioPlaylistRenderer::renderMaster(plan, base + u"/variant.m3u8"_s));
        return;
    }
    if (file == u"variant.m3u8") {
        // Capturing `base` by reference is enough because `renderVariant` calls the function only
        // while it runs and does not keep it.
        servePlaylist(connection, HlsAltAudioPlaylistRenderer::renderVariant(plan, [&base](int i) -> QString {
                          return base + u"/seg"_s + QString::number(i) + u".ts"_s;
                      }));
        return;
    }
    static const QRegularExpression segmentName(u"^seg(\\d+)\\.ts$"_s);
    const QRegularExpressionMatch match = segmentName.match(file);
    if (!match.hasMatch()) {
        connection->send(notFound);
        return;
    }
    // An index outside the plan is not a 404: `muxSegment` throws for it, `muxOrNothing` turns
    // that into nothing, and the answer is 502.
    bool fits = false;
    const int index = match.capturedView(1).toInt(&fits);
    // A number too large for an index is out of range like any other.
    serveSegment(connection, plan, fits ? index : -1);
}

void HlsAltAudioHandler::servePlaylist(HttpConnection *connection, const QString &text)
{
    HttpResponse response(200);
    MediaProxy::addCorsHeaders(response, connection->request());
    response.addHeader("Content-Type", "application/x-mpegURL");
    response.setBody(text.toUtf8());
    // Counts the UTF-8 bytes of the body, not the characters of `text`, so the body has to be set
    // first.
    response.addHeader("Content-Length", QByteArray::number(response.body().size()));
    connection->send(response);
}

void HlsAltAudioHandler::serveSegment(HttpConnection *connection, const HlsAltAudioPlan &plan, int index)
{
    const QPointer<HttpConnection> guarded(connection);
    QCoro::connect(muxOrNothing(_muxer, plan, index), connection,
                   [guarded](const std::optional<RemuxedSegment> &segment) {
                       // The client may have hung up while the segment was fetched and muxed; the
                       // result is then dropped.
                       if (!guarded || guarded->isClosed())
                           return;
                       if (!segment) {
                           guarded->send(HttpResponse(502));
                           return;
                       }
                       HttpResponse response(200);
                       MediaProxy::addCorsHeaders(response, guarded->request());
                       response.addHeader("Content-Type", "video/mp2t");
                       response.addHeader("Content-Length", QByteArray::number(segment->bytes.size()));
                       response.setBody(segment->bytes);
                       guarded->send(response);
                   });
}

} // namespace cast_engine
