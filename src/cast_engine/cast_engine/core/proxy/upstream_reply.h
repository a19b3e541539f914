#pragma once

#include "cast_engine/core/proxy/proxy_settings.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace cast_engine {

/// One GET of a remote resource on the receiver's behalf, made by `UpstreamFetcher`: only http and
/// https, also after redirects (at most `ProxySettings::maxRedirects`, never from https to http), with
/// "Accept-Encoding: identity" so that the body and its length are exactly what the server sent, and
/// over HTTP/1.1 so that an unread body stops the transfer.
///
/// Streamed use: after `started()`, `read()` what is available; while nothing is read the client's
/// buffer fills up to `upstreamReadBufferBytes` and the server is no longer read (back-pressure). A
/// server that stays silent for `upstreamIdleTimeout` while everything has been read fails the reply.
/// Whole-body use: after `collectWholeBody()`, `body()` holds the body once the reply ends; a body over
/// `maxWholeBodyBytes` (announced or received) or slower than `wholeBodyTimeout` fails it.
///
/// `ended()` is emitted exactly once, after `started()` or without it (when no answer arrived), unless
/// `abort()` came first. Lives on the thread of its client; survives the client's destruction (the
/// reply then fails).
class UpstreamReply : public QObject
{
    Q_OBJECT

public:
    UpstreamReply(QNetworkAccessManager &client, const QString &url, const QByteArray &range,
                  const ProxySettings &settings, QObject *parent = nullptr);
    ~UpstreamReply() override;

    /// Reads the body whole into `body()` instead of handing it out chunk by chunk.
    void collectWholeBody();

    /// Whether the final answer's status and header fields have arrived.
    bool hasStarted() const { return _started; }
    /// Status code of the final answer.
    int status() const { return _status; }
    /// Value of a header field of the final answer, empty when absent.
    QByteArray header(const QByteArray &name) const;
    /// The URL that answered, after redirects.
    QUrl url() const { return _url; }

    qint64 bytesAvailable() const;
    /// Up to `maxBytes` of the body that has arrived.
    QByteArray read(qint64 maxBytes);
    /// The body collected by `collectWholeBody()`.
    const QByteArray &body() const { return _body; }

    /// Whether the reply is over: the body has arrived completely or the reply failed.
    bool hasEnded() const { return _ended; }
    /// Whether the body has arrived completely and has all been read.
    bool atEnd() const { return _ended && !_failed && bytesAvailable() == 0; }
    bool hasFailed() const { return _failed; }
    /// Why the reply failed; URLs in it are redacted.
    QString errorString() const { return _error; }

    /// Stops the transfer; no signal follows.
    void abort();

Q_SIGNALS:
    /// The final answer's status and header fields have arrived.
    void started();
    /// More of the body can be read.
    void readyRead();
    /// The body has arrived completely, or the reply failed.
    void ended();

private:
    void send(const QUrl &url);
    void onMetaDataChanged();
    void onReadyRead();
    void onFinished();
    void followRedirect(const QUrl &target);
    void collectAvailable();
    /// Fails the reply when the announced length is over the whole-body limit.
    bool announcedTooLarge();
    void finishCollected();
    void fail(const QString &reason);
    void dropReply();

    QNetworkAccessManager &_client;
    ProxySettings _settings;
    QByteArray _range;
    QUrl _url;
    QPointer<QNetworkReply> _reply;
    QTimer _headersTimer;
    QTimer _bodyTimer;
    QTimer _idleTimer;
    QByteArray _body;
    QString _error;
    int _status = 0;
    int _redirects = 0;
    /// Body bytes taken from the client's reply so far.
    qint64 _consumed = 0;
    bool _collecting = false;
    bool _started = false;
    bool _ended = false;
    bool _failed = false;
    bool _aborted = false;
};

} // namespace cast_engine
