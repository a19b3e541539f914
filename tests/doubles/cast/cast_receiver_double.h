#pragma once

#include "doubles/cast/cast_wire_codec.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslServer>
#include <QSslSocket>
#include <QString>

#include <functional>

struct TlsTestIdentity;

/// One message the receiver double read from a sender.
struct CastReceivedMessage
{
    CastWireMessage record;
    /// The whole frame as it arrived: the 4 length bytes and the record.
    QByteArray frame;
    /// The payload as a JSON object; empty when it is not one.
    QJsonObject payload;
    /// The payload's "type", empty when it has none.
    QString type;
    /// Which connection it came on, counted from 1.
    int connection = 0;
};

/// A Google Cast receiver's control port on 127.0.0.1: a TLS server with a certificate made at test
/// time, which reads and writes length-prefixed Cast records (with a codec of its own) and records
/// every message and every connection.
///
/// What it answers is scripted per message type (`scriptNext`): any payloads, bytes that are no valid
/// frame, silence or a closed connection. Without a script it answers a PING with a PONG and nothing
/// else.
class CastReceiverDouble : public QObject
{
    Q_OBJECT

public:
    /// What the double does with one message from the sender.
    using Reaction = std::function<void(CastReceiverDouble &receiver, const CastReceivedMessage &message)>;

    explicit CastReceiverDouble(QObject *parent = nullptr);
    ~CastReceiverDouble() override;

    /// Binds 127.0.0.1 on `port` (0: a free one) with the identity's certificate and key.
    bool listen(const TlsTestIdentity &identity, quint16 port = 0);
    quint16 port() const { return _server.serverPort(); }

    /// Every message from senders, in arrival order.
    QList<CastReceivedMessage> received() const { return _received; }
    /// The messages of one payload type, in order (on any namespace).
    QList<CastReceivedMessage> receivedOfType(const QString &type) const;
    /// The payload types received, in order.
    QStringList receivedTypes() const;
    void clearReceived() { _received.clear(); }

    /// Connections completed (TLS handshake done) so far, and those still open.
    int connectionCount() const { return _connectionCount; }
    int openConnectionCount() const;
    /// Handshakes that failed.
    int failedHandshakes() const { return _failedHandshakes; }
    /// Why the last connection's input was refused (a frame above the limit, bytes that do not decode),
    /// empty when none was.
    QString inputFault() const { return _inputFault; }

    /// The next message of `type` from the sender gets these reactions instead of the usual answer; each
    /// call queues the answer to one more such message. An empty list answers with silence.
    void scriptNext(const QString &type, QList<Reaction> reactions);
    /// Every message of `type` gets these reactions, after any queued for the next ones.
    void scriptAlways(const QString &type, QList<Reaction> reactions);

    /// A record from `sourceId` to `destinationId` on the newest connection.
    void send(const QString &namespaceName, const QJsonObject &payload,
              const QString &sourceId = QStringLiteral("receiver-0"),
              const QString &destinationId = QStringLiteral("sender-0"));
    void sendText(const QString &namespaceName, const QString &payload,
                  const QString &sourceId = QStringLiteral("receiver-0"),
                  const QString &destinationId = QStringLiteral("sender-0"));
    /// Bytes written as they are on the newest connection.
    void sendBytes(const QByteArray &bytes);
    /// Closes the newest connection (its queued bytes go out first).
    void closeConnection();

    /// Reactions for scripts.
    static Reaction reply(const QString &namespaceName, const QJsonObject &payload);
    static Reaction replyBytes(const QByteArray &bytes);
    static Reaction close();

Q_SIGNALS:
    void messageReceived(const CastReceivedMessage &message);
    void connectionClosed();

protected:
    /// The receiver's own answer to a message no script took; the base class answers PING only.
    virtual void answer(const CastReceivedMessage &message);

private:
    void onConnection();
    void onReadyRead(QSslSocket *socket);
    void handle(const CastReceivedMessage &message);

    QSslServer _server;
    QList<QPointer<QSslSocket>> _sockets;
    QHash<QSslSocket *, QByteArray> _buffers;
    QHash<QSslSocket *, int> _connectionNumbers;
    QList<CastReceivedMessage> _received;
    QHash<QString, QList<QList<Reaction>>> _nextScripts;
    QHash<QString, QList<Reaction>> _alwaysScripts;
    int _connectionCount = 0;
    int _failedHandshakes = 0;
    QString _inputFault;
};
