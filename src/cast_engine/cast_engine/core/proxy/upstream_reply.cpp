#include "cast_engine/core/proxy/upstream_reply.h"

#include "cast_engine/core/proxy/proxy_log.h"
#include "cast_engine/core/proxy/upstream_fetcher.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

using namespace Qt::StringLiterals;

namespace cast_engine {

namespace {

bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Errors of the transfer itself, as opposed to error statuses that came with a complete answer.
bool isTransferError(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    const bool contentStatus = code >= 201 && code <= 299;
    const bool serverStatus = code >= 401 && code <= 499;
    return error != QNetworkReply::NoError && !contentStatus && !serverStatus;
}

QString describe(const QUrl &url)
{
    return redactedUrl(url.toString(QUrl::FullyEncoded));
}

} // namespace

UpstreamReply::UpstreamReply(QNetworkAccessManager &client, const QString &url, const QByteArray &range,
                             const ProxySettings &settings, QObject *parent)
    : QObject(parent)
    , _client(client)
    , _settings(settings)
    , _range(range)
    , _url(url)
{
    for (QTimer *timer : {&_headersTimer, &_bodyTimer, &_idleTimer})
        timer->setSingleShot(true);
    _headersTimer.setInterval(settings.upstreamHeadersTimeout);
    _bodyTimer.setInterval(settings.wholeBodyTimeout);
    _idleTimer.setInterval(settings.upstreamIdleTimeout);
    connect(&_headersTimer, &QTimer::timeout, this, [this] { fail(u"no answer from "_s + describe(_url)); });
    connect(&_bodyTimer, &QTimer::timeout, this, [this] { fail(u"body too slow from "_s + describe(_url)); });
    connect(&_idleTimer, &QTimer::timeout, this, [this] { fail(u"body stalled from "_s + describe(_url)); });
    if (!UpstreamFetcher::isFetchable(_url)) {
        // Reported in a later turn, like every other failure, so that the caller can connect first.
        const QString reason = u"refused to fetch "_s + describe(_url) + u": only http and https"_s;
        QMetaObject::invokeMethod(
            this, [this, reason] { fail(reason); }, Qt::QueuedConnection);
        return;
    }
    send(_url);
}

UpstreamReply::~UpstreamReply()
{
    dropReply();
}

void UpstreamReply::send(const QUrl &url)
{
    _url = url;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // HTTP/1.1 only: a body left unread then stops the transfer at the client's buffer.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Bodies, and the lengths copied with them, must be exactly what the server sent.
    request.setRawHeader("Accept-Encoding", "identity");
    if (!_range.isEmpty())
        request.setRawHeader("Range", _range);
    _reply = _client.get(request);
    _reply->setReadBufferSize(_settings.upstreamReadBufferBytes);
    connect(_reply, &QNetworkReply::metaDataChanged, this, &UpstreamReply::onMetaDataChanged);
    connect(_reply, &QNetworkReply::readyRead, this, &UpstreamReply::onReadyRead);
    connect(_reply, &QNetworkReply::finished, this, &UpstreamReply::onFinished);
    connect(_reply, &QObject::destroyed, this, [this] {
        if (!_ended)
            fail(u"upstream client closed"_s);
    });
    _headersTimer.start();
}

void UpstreamReply::collectWholeBody()
{
    if (_collecting)
        return;
    _collecting = true;
    _bodyTimer.start();
    _idleTimer.stop();
    if (_started && !announcedTooLarge())
        collectAvailable();
    if (_ended && !_failed)
        QMetaObject::invokeMethod(this, &UpstreamReply::finishCollected, Qt::QueuedConnection);
}

QByteArray UpstreamReply::header(const QByteArray &name) const
{
    return _reply ? _reply->rawHeader(name) : QByteArray();
}

qint64 UpstreamReply::bytesAvailable() const
{
    return _reply ? _reply->bytesAvailable() : 0;
}

QByteArray UpstreamReply::read(qint64 maxBytes)
{
    if (!_reply)
        return {};
    // Taking everything lets the client hand over its buffered blocks without copying them.
    QByteArray chunk = maxBytes >= _reply->bytesAvailable() ? _reply->readAll() : _reply->read(maxBytes);
    _consumed += chunk.size();
    // Everything has been read: from now on the server keeps the receiver waiting.
    if (!_ended && _reply->bytesAvailable() == 0)
        _idleTimer.start();
    return chunk;
}

void UpstreamReply::abort()
{
    _aborted = true;
    _ended = true;
    for (QTimer *timer : {&_headersTimer, &_bodyTimer, &_idleTimer})
        timer->stop();
    dropReply();
}

void UpstreamReply::onMetaDataChanged()
{
    if (_started || _ended)
        return;
    const int status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray location = _reply->rawHeader("Location");
    if (isRedirectStatus(status) && !location.isEmpty()) {
        followRedirect(_url.resolved(QUrl::fromEncoded(location)));
        return;
    }
    _status = status;
    _started = true;
    _headersTimer.stop();
    if (_collecting && announcedTooLarge())
        return;
    Q_EMIT started();
}

void UpstreamReply::followRedirect(const QUrl &target)
{
    const QUrl from = _url;
    if (++_redirects > _settings.maxRedirects) {
        fail(u"too many redirects from "_s + describe(from));
        return;
    }
    if (!UpstreamFetcher::isFetchable(target)) {
        fail(u"refused redirect from "_s + describe(from) + u" to "_s + describe(target) + u": only http and https"_s);
        return;
    }
    if (from.scheme() == u"https" && target.scheme() == u"http") {
        fail(u"refused redirect from "_s + describe(from) + u" to "_s + describe(target) + u": from https to http"_s);
        return;
    }
    qCDebug(lcProxy).noquote() << "redirected to" << describe(target);
    dropReply();
    send(target);
}

bool UpstreamReply::announcedTooLarge()
{
    bool known = false;
    const qint64 announced = _reply ? _reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known) : 0;
    if (!known || announced <= _settings.maxWholeBodyBytes)
        return false;
    fail(u"body of "_s + QString::number(announced) + u" bytes is too large to read whole from "_s + describe(_url));
    return true;
}

void UpstreamReply::onReadyRead()
{
    if (!_started || _ended)
        return;
    _idleTimer.stop();
    if (_collecting)
        collectAvailable();
    else
        Q_EMIT readyRead();
}

void UpstreamReply::collectAvailable()
{
    if (!_reply)
        return;
    const QByteArray chunk = _reply->readAll();
    _consumed += chunk.size();
    _body += chunk;
    if (_body.size() > _settings.maxWholeBodyBytes)
        fail(u"body is too large to read whole from "_s + describe(_url));
}

void UpstreamReply::onFinished()
{
    if (_ended || !_reply)
        return;
    const QNetworkReply::NetworkError error = _reply->error();
    if (!_started || isTransferError(error)) {
        fail(_reply->errorString().isEmpty() ? u"upstream failed: "_s + describe(_url)
                                             : u"upstream failed: "_s + redactedUrl(_reply->errorString()));
        return;
    }
    // The client does not always notice a server that closes short of the length it announced.
    bool known = false;
    const qint64 announced = _reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && _consumed + _reply->bytesAvailable() < announced) {
        fail(u"body ended short of its announced length from "_s + describe(_url));
        return;
    }
    _ended = true;
    _idleTimer.stop();
    if (_collecting) {
        collectAvailable();
        if (_failed)
            return;
        finishCollected();
        return;
    }
    Q_EMIT ended();
}

void UpstreamReply::finishCollected()
{
    if (_aborted)
        return;
    _bodyTimer.stop();
    Q_EMIT ended();
}

void UpstreamReply::fail(const QString &reason)
{
    if (_failed || _aborted || (_ended && !_collecting))
        return;
    _failed = true;
    _ended = true;
    _error = reason;
    for (QTimer *timer : {&_headersTimer, &_bodyTimer, &_idleTimer})
        timer->stop();
    dropReply();
    Q_EMIT ended();
}

void UpstreamReply::dropReply()
{
    if (!_reply)
        return;
    QNetworkReply *reply = _reply;
    _reply = nullptr;
    reply->disconnect(this);
    // Never inside the reply's own signal: the client would report its end twice. The abort runs before
    // the deletion, both in a later turn, and only for a reply that has not reported an error meanwhile
    // (an error status or a refused connection comes before the end): aborting that one reports a second
    // error, which the client warns of. Deleting it ends its transfer as well.
    if (reply->isRunning()) {
        QMetaObject::invokeMethod(
            reply,
            [reply] {
                if (reply->isRunning() && reply->error() == QNetworkReply::NoError)
                    reply->abort();
            },
            Qt::QueuedConnection);
    }
    reply->deleteLater();
}

} // namespace cast_engine
