/*
 * Answers one request with a remote resource, choosing from its URL and content type whether to
 * relay the body, convert it as a subtitle or rewrite it as a playlist. start() checks the wanted
 * URL and begins the fetch, and onStarted() picks the treatment once the upstream header fields
 * are in. A streamed body goes to a relay, whose outcome ends the request; the other two are
 * collected whole and answered from onEnded(). Until the head is written an error can still become
 * a status, afterwards it cannot. Answers, failures and a closed connection all end in finish().
 */
#include "cast_engine/core/remote/remote_stream_request.h"

#include "cast_engine/core/hls/hls_parser.h"
#include "cast_engine/core/proxy/http/byte_range.h"
#include "cast_engine/core/proxy/http/http_connection.h"
#include "cast_engine/core/proxy/http/http_response.h"
#include "cast_engine/core/proxy/media_proxy.h"
#include "cast_engine/core/proxy/proxy_log.h"
#include "cast_engine/core/proxy/subtitle_converter.h"
#include "cast_engine/core/proxy/upstream_reply.h"

#include <QStringDecoder>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace cast_engine {

namespace {

// "type/subtype" in lower case, without parameters.
QByteArray mediaType(const QByteArray &contentType)
{
    // "Text/VTT; charset=utf-8" becomes "text/vtt", so callers can compare without minding case or
    // parameters.
    const qsizetype semicolon = contentType.indexOf(';');
    return (semicolon < 0 ? contentType : contentType.first(semicolon)).trimmed().toLower();
}

QByteArray primaryType(const QByteArray &contentType)
{
    const QByteArray type = mediaType(contentType);
    const qsizetype slash = type.indexOf('/');
    return slash < 0 ? type : type.first(slash);
}

// White space, the byte-order mark included, removed from the front.
QStringView withoutLeadingSpace(QStringView text)
{
    // The byte-order mark does not count as white space for isSpace(), hence the second test.
    while (!text.isEmpty() && (text.front().isSpace() || text.front() == QChar(0xFEFF)))
        text = text.sliced(1);
    return text;
}

// Works on raw bytes, for a body that could not be decoded as UTF-8. The mark's three bytes go
// first because trimmed() would stop at them.
bool bytesBeginPlaylist(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    return bytes.trimmed().startsWith("#EXTM3U");
}

} // namespace

RemoteStreamRequest::RemoteStreamRequest(HttpConnection *connection, const QString &token, const ProxyRoute &route,
                                         const UpstreamFetcher &fetcher, const QString &baseUrl)
    : QObject(connection)
    , _connection(connection)
    , _token(token)
    , _route(route)
    , _fetcher(fetcher)
    , _baseUrl(baseUrl)
{
}

void RemoteStreamRequest::start()
{
    const HttpRequest &request = _connection->request();
    _upstreamUrl = _route.source;
    _viaUrlParameter = request.hasQueryItem(u"url"_s);
    if (_viaUrlParameter) {
        // The comparison is of exact strings: a URL that is equivalent but written or encoded
        // differently is refused.
        const QString wanted = request.queryItemValue(u"url"_s);
        // Only the route's own source and what its rewrites handed out: never an open relay.
        if (wanted != _route.source && !_route.rewrittenUrls->contains(wanted)) {
            qCWarning(lcProxy).noquote() << "refused to fetch a URL that no rewrite of this route emitted:"
                                         << redactedUrl(wanted);
            answerStatus(403, true);
            return;
        }
        _upstreamUrl = wanted;
    }
    // The lambda reads _reply when it runs, so it stops whichever fetch is current, including one
    // that replaced the first.
    connect(_connection, &HttpConnection::closed, this, [this] {
        if (_reply)
            _reply->abort();
        finish();
    });
    // A playlist is rewritten whole, so it is fetched whole: an origin that honours the players'
    // "Range: bytes=0-" would otherwise answer 206, which no rewrite may touch.
    fetchUpstream(isHlsResponse(_upstreamUrl, std::nullopt) ? QByteArray() : request.header("Range"));
}

void RemoteStreamRequest::fetchUpstream(const QByteArray &range)
{
    // Recorded for each fetch, so that onStarted() can tell a 206 this request asked for. The
    // second fetch, with an empty range, clears it and therefore cannot trigger a third.
    _sentRange = !range.isEmpty();
    _reply = _fetcher.get(_upstreamUrl, range, this);
    connect(_reply, &UpstreamReply::started, this, &RemoteStreamRequest::onStarted);
    connect(_reply, &UpstreamReply::ended, this, &RemoteStreamRequest::onEnded);
}

bool RemoteStreamRequest::isSubtitleResponse(const QString &url, const std::optional<QByteArray> &contentType)
{
    // The text may stand anywhere in the URL, so "/a.SRT?x=1" counts as a subtitle even though a
    // query follows the name.
    const QString lower = url.toLower();
    if (lower.contains(u".srt") || lower.contains(u".vtt"))
        return true;
    if (!contentType)
        return false;
    const QByteArray type = mediaType(*contentType);
    return type.contains("subrip") || type == "text/vtt";
}

bool RemoteStreamRequest::isHlsResponse(const QString &url, const std::optional<QByteArray> &contentType)
{
    if (url.contains(u".m3u8") || url.contains(u".m3u"))
        return true;
    // Matches "application/vnd.apple.mpegurl" as well as "application/x-mpegURL", since
    // mediaType() has lowered the case.
    return contentType && mediaType(*contentType).contains("mpegurl");
}

void RemoteStreamRequest::onStarted()
{
    const QByteArray upstreamType = _reply->header("Content-Type");
    // An absent type is kept as nullopt, so responseHead() leaves the field out instead of sending
    // it empty.
    const std::optional<QByteArray> declared
        = upstreamType.isEmpty() ? std::nullopt : std::optional<QByteArray>(upstreamType);
    // Two types are kept apart: `declared` is what the server said and decides the treatment,
    // while _contentType is what the receiver is told and may be relabelled below.
    _contentType = declared;
    // Segment servers that disguise MPEG-TS as images.
    if (_viaUrlParameter && declared && primaryType(*declared) == "image")
        _contentType = QByteArray("video/mp2t");

    // Only a full 200 is converted; a 206 holds just a part of the file and is passed through. The
    // subtitle test comes before the playlist test, so a URL matching both is treated as a
    // subtitle.
    if (_reply->status() == 200 && isSubtitleResponse(_upstreamUrl, declared)) {
        _body = Body::Subtitle;
        _reply->collectWholeBody();
        return;
    }
    if (_reply->status() == 206 && _sentRange && isHlsResponse(_upstreamUrl, declared)) {
        // Only its type says playlist: fetched again, whole.
        _reply->abort();
        _reply->deleteLater();
        fetchUpstream({});
        return;
    }
    if (_reply->status() == 200 && isHlsResponse(_upstreamUrl, declared)) {
        _body = Body::Playlist;
        _reply->collectWholeBody();
        return;
    }
    // Tests the relabelled type, so segments disguised as images are stripped too. Stripping
    // alters the body's length, which is why the head below then goes out without the upstream
    // Content-Length.
    if (_contentType && mediaType(*_contentType) == "video/mp2t" && _route.stripDvbTables)
        _stripper = std::make_unique<TsDvbStripper>();
    _connection->write(responseHead(std::nullopt, !_stripper).http11StreamHead());
    // The upstream request is a GET even for a HEAD, so the unwanted body has to be cut off here
    // once the head is out.
    if (_connection->request().isHead()) {
        _reply->abort();
        _connection->finish();
        finish();
        return;
    }
    auto *relay = new UpstreamBodyRelay(_reply, _connection, _stripper.get(), this);
    connect(relay, &UpstreamBodyRelay::finished, this, &RemoteStreamRequest::onRelayFinished);
    relay->start();
}

void RemoteStreamRequest::onEnded()
{
    // finish() only schedules the deletion, so a signal can still arrive after the request is
    // over.
    if (_finished)
        return;
    if (!_reply->hasStarted()) {
        failBeforeAnswer(500, _reply->errorString());
        return;
    }
    // A streamed body is the relay's to finish.
    if (_body == Body::Streamed)
        return;
    // A collected body has sent nothing to the receiver yet, so one that broke off, was too large
    // or too slow can still be reported as 502.
    if (_reply->hasFailed()) {
        failBeforeAnswer(502, _reply->errorString());
        return;
    }
    if (_body == Body::Subtitle)
        answerSubtitle();
    else
        answerPlaylist();
}

void RemoteStreamRequest::onRelayFinished(UpstreamBodyRelay::Outcome outcome)
{
    switch (outcome) {
    case UpstreamBodyRelay::Outcome::Complete:
        if (_stripper)
            qCDebug(lcProxy).noquote() << "stream ended," << _stripper->toString();
        _connection->finish();
        break;
    case UpstreamBodyRelay::Outcome::UpstreamFailed:
        // The status is out already: a reset is the only way to tell the receiver the body is short.
        qCWarning(lcProxy).noquote() << "stream broke off after its answer began:" << _reply->errorString();
        _connection->reset();
        break;
    // Nobody is left to answer; only the fetch has to be stopped.
    case UpstreamBodyRelay::Outcome::ConnectionClosed:
        _reply->abort();
        break;
    }
    finish();
}

void RemoteStreamRequest::answerSubtitle()
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(_reply->body());
    if (decoder.hasError()) {
        failBeforeAnswer(500, u"subtitle is not UTF-8: "_s + redactedUrl(_upstreamUrl));
        return;
    }
    // Decided by the text itself, not by the URL or declared type, so SRT served under a ".vtt"
    // name is converted as well.
    if (SubtitleConverter::isSrt(text))
        text = SubtitleConverter::srtToVtt(text);
    if (text.contains(u"X-TIMESTAMP-MAP"))
        text = SubtitleConverter::stripTimestampMap(text);
    // The length must be counted after encoding: "é" is one character in the QString but two bytes
    // in the body.
    const QByteArray body = text.toUtf8();
    HttpResponse response = responseHead(QByteArray("text/vtt"), false);
    response.addHeader("Content-Length", QByteArray::number(body.size()));
    response.setBody(body);
    _connection->send(response);
    finish();
}

void RemoteStreamRequest::answerPlaylist()
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(_reply->body());
    // With broken UTF-8 the raw bytes are examined instead, to separate a damaged playlist, which
    // gets a 500, from a body that is no playlist and is passed on untouched.
    const bool isPlaylist
        = decoder.hasError() ? bytesBeginPlaylist(_reply->body()) : withoutLeadingSpace(text).startsWith(u"#EXTM3U");
    if (isPlaylist && decoder.hasError()) {
        failBeforeAnswer(500, u"playlist is not UTF-8: "_s + redactedUrl(_upstreamUrl));
        return;
    }
    if (!isPlaylist) {
        // Not a playlist after all (an error page, say): passed on as it came, without a length.
        _connection->write(responseHead(std::nullopt, false).http11StreamHead());
        if (!_connection->request().isHead())
            _connection->write(_reply->body());
        _connection->finish();
        finish();
        return;
    }
    QStringList emitted;
    // Relative URIs are relative to where the playlist was found, after any redirect.
    const QString base = _reply->url().toString(QUrl::FullyEncoded);
    const QByteArray body = HlsParser::rewritePlaylist(text, base, _baseUrl, _token, &emitted).toUtf8();
    // Registered before the playlist is sent, because the receiver may ask for these URLs at once
    // and start() refuses those not in the set. URLs the fetcher could not get are left out.
    for (const QString &url : std::as_const(emitted)) {
        if (UpstreamFetcher::isFetchable(QUrl(url)))
            _route.rewrittenUrls->insert(url);
    }
    sendRewrittenPlaylist(body);
}

void RemoteStreamRequest::sendRewrittenPlaylist(const QByteArray &body)
{
    // The rewritten text is the document now: a client's range is a range of it, and a range that
    // covers it whole (the players' "bytes=0-") gets it as a plain 200.
    const QByteArray rangeHeader = _connection->request().header("Range");
    const ByteRange range = ByteRange::forFile(
        rangeHeader.isEmpty() ? std::nullopt : std::optional<QByteArrayView>(rangeHeader), body.size());
    // For a text of 1000 bytes, "bytes=0-" has length 1000 and is not partial, while "bytes=0-499"
    // has length 500 and gives a 206 with "bytes 0-499/1000". The end is inclusive.
    const bool partial = range.kind == ByteRange::Kind::Partial && range.length() < body.size();
    // An empty text can satisfy no range, so it is answered as an empty 200 rather than a 416.
    const int status = range.kind == ByteRange::Kind::Unsatisfiable && !body.isEmpty() ? 416 : partial ? 206 : 200;
    HttpResponse response(status);
    MediaProxy::addCorsHeaders(response, _connection->request());
    response.addHeader("Content-Type", "application/x-mpegURL");
    response.addHeader("Accept-Ranges", "bytes");
    const QByteArray size = QByteArray::number(body.size());
    if (status == 416) {
        response.addHeader("Content-Range", "bytes */" + size);
        response.addHeader("Content-Length", "0");
    } else if (partial) {
        response.addHeader("Content-Range",
                           "bytes " + QByteArray::number(range.start) + '-' + QByteArray::number(range.end) + '/'
                               + size);
        response.addHeader("Content-Length", QByteArray::number(range.length()));
        response.setBody(body.mid(range.start, range.length()));
    } else {
        response.addHeader("Content-Length", size);
        response.setBody(body);
    }
    _connection->send(response);
    finish();
}

HttpResponse RemoteStreamRequest::responseHead(const std::optional<QByteArray> &contentType, bool bodyUnchanged) const
{
    HttpResponse response(_reply->status());
    MediaProxy::addCorsHeaders(response, _connection->request());
    if (const std::optional<QByteArray> type = contentType ? contentType : _contentType)
        response.addHeader("Content-Type", *type);
    // Accept-Ranges is announced only when the upstream answer itself carried a Content-Range.
    const QByteArray contentRange = _reply->header("Content-Range");
    if (!contentRange.isEmpty()) {
        response.addHeader("Content-Range", contentRange);
        response.addHeader("Accept-Ranges", "bytes");
    }
    const QByteArray length = _reply->header("Content-Length");
    // Callers that convert, strip or replace the body pass false, since a length that differs from
    // the bytes sent would mislead the receiver.
    if (bodyUnchanged && !length.isEmpty())
        response.addHeader("Content-Length", length);
    return response;
}

void RemoteStreamRequest::answerStatus(int status, bool cors)
{
    HttpResponse response(status);
    if (cors)
        MediaProxy::addCorsHeaders(response, _connection->request());
    _connection->send(response);
    finish();
}

// Usable only while no head has been written. The reason goes to the log; the receiver sees just
// the status.
void RemoteStreamRequest::failBeforeAnswer(int status, const QString &reason)
{
    qCWarning(lcProxy).noquote() << "stream failed:" << reason;
    answerStatus(status, false);
}

// Can be reached twice, for instance when the connection closes after the answer ended, so only
// the first call counts. Deletion is deferred because callers are still running in this object's
// methods.
void RemoteStreamRequest::finish()
{
    if (_finished)
        return;
    _finished = true;
    deleteLater();
}

} // namespace cast_engine
