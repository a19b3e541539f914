#pragma once

#include "cast_engine/core/proxy/http/http_request_parser.h"
#include "cast_engine/core/proxy/proxy_settings.h"

#include <QObject>
#include <QTimer>

class QTcpSocket;

namespace cast_engine {

class HttpResponse;

/// One accepted connection: reads a single request head within the size and time limits, then lets
/// its owner answer. Every answer ends with the close of the connection. Writers keep memory bounded
/// by writing only while `hasRoom()` and continuing on `drained()`.
///
/// Lives on the thread that owns the socket. Emits `closed()` once, when the socket is gone; the
/// owner deletes the connection then (later, never inside the signal).
class HttpConnection : public QObject
{
    Q_OBJECT

public:
    /// Takes ownership of `socket`.
    HttpConnection(QTcpSocket *socket, const ProxySettings &settings, QObject *parent = nullptr);

    const HttpRequest &request() const { return _parser.request(); }
    QTcpSocket *socket() const { return _socket; }
    /// Reads the request bytes the peer has already sent (after `early`, bytes the owner took from
    /// the socket before making the connection), in this turn of the event loop rather than the
    /// next; the owner calls it once it has connected to the signals, which it may emit.
    void readWaiting(QByteArrayView early = {});
    /// Takes over an answer the owner has begun on the socket itself for the request head `head`:
    /// the request is complete and answered, and `requestReceived` is not emitted for it.
    void adoptAnswered(QByteArrayView head);

    /// Writes a complete HTTP/1.1 answer (no body for HEAD) and finishes.
    void send(const HttpResponse &response);
    /// Queues raw bytes, for answers that write their own status line and for bodies (framed as
    /// chunks after `startChunkedBody`).
    void write(const QByteArray &bytes);
    /// Writes `head` (which announces "Transfer-Encoding: chunked"); every later `write` goes out as
    /// one chunk, and `finish` ends the body with the last chunk, so a client tells a complete body of
    /// unknown length from one that broke off.
    void startChunkedBody(const QByteArray &head);
    /// Whether the queued bytes are below the write buffer limit.
    bool hasRoom() const;
    /// Whether every queued byte has been handed to the system.
    bool isFlushed() const;
    /// Whether anything has been written for the request yet.
    bool hasAnswered() const { return _answered; }
    /// Closes once the queued bytes have been written.
    void finish();
    /// Drops the connection at once, queued bytes included.
    void abort();
    /// Drops the connection with a TCP reset, so that an answer whose end is the close never looks
    /// complete to the receiver.
    void reset();
    /// Whether the connection has closed; `closed()` has been emitted.
    bool isClosed() const { return _closed; }

Q_SIGNALS:
    /// The request head is complete; `request()` holds it.
    void requestReceived();
    /// The queued bytes fell below the write buffer limit.
    void drained();
    /// Every queued byte has been handed to the system; writers that use the descriptor directly
    /// may start.
    void flushed();
    void closed();

private:
    void onReadyRead();
    void consume(QByteArrayView data);
    void onBytesWritten();
    void onDisconnected();

    QTcpSocket *_socket;
    ProxySettings _settings;
    HttpRequestParser _parser;
    QTimer _headerTimer;
    bool _answered = false;
    bool _chunked = false;
    bool _closed = false;
};

} // namespace cast_engine
