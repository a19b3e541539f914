#pragma once

#include "cast_engine/core/cast_timings.h"
#include "cast_engine/core/event_stream.h"
#include "cast_engine/protocols/chromecast/cast_message.h"

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

class QAbstractSocket;
class QSslSocket;

namespace cast_engine {

/// One TLS connection to a receiver's control port, carrying length-prefixed CastMessage frames both
/// ways (CastFrameReader) and a broadcast stream of the messages that arrive.
///
/// The receiver's certificate is accepted whatever it is: a receiver cannot be checked without the
/// Cast device authentication, which this client does not do. The frame limit bounds what a false
/// peer can make the channel hold.
///
/// Made unconnected, connected once, released by close; a session makes a new channel for every
/// receiver it connects to. Lives on the application's event loop.
class CastV2Channel : public QObject
{
    Q_OBJECT

public:
    explicit CastV2Channel(std::chrono::milliseconds connectTimeout = CastTimings {}.castTlsConnectTimeout,
                           QObject *parent = nullptr);
    ~CastV2Channel() override;

    /// Opens the TLS connection and starts reading. A failure leaves the channel unconnected and
    /// reaches the caller as the socket reported it (CastSocketError: refused, unreachable, handshake),
    /// or as a TimeoutError after the connect time-out.
    QCoro::Task<void> connect(QString host, int port);
    bool isConnected() const { return _socket != nullptr; }

    /// Broadcast, from `connect` until `close`: every arriving message in arrival order, each in a later
    /// turn of the event loop, no replay to late listeners. A socket error or a refused frame is
    /// delivered as an error and ends the stream. Raises StateError "Not connected. Call connect()
    /// first." while unconnected.
    EventStream<CastMessage> messageStream() const;

    /// Frames the message from "sender-0" and hands the whole frame to the socket in one write; it
    /// neither waits for the write nor reports write failures. Raises the same StateError while
    /// unconnected.
    void sendMessage(const QString &destinationId, const QString &namespaceName, const QString &payload);

    /// Stops reading, closes the connection (after the queued frames went out, or after the connect
    /// time-out) and ends the message stream for every listener. Harmless when unconnected.
    QCoro::Task<void> close();

    /// The record sendMessage writes: all six fields set, so all six are encoded.
    static CastMessage buildMessage(const QString &destinationId, const QString &namespaceName, const QString &payload);
    /// The length of the encoded message in four bytes, then the encoded message.
    static QByteArray frameMessage(const CastMessage &message);
    /// Four bytes, unsigned and big-endian.
    static QByteArray writeLength(quint32 length);
    /// The frame reader of one connected socket (CastSocketReader): a single-listener stream.
    static EventStream<CastMessage> parseMessages(QAbstractSocket *socket);

private:
    std::chrono::milliseconds _connectTimeout;
    std::unique_ptr<QSslSocket> _socket;
    std::optional<EventSource<CastMessage>> _messageSource;
    Subscription _readerSubscription;
};

} // namespace cast_engine
