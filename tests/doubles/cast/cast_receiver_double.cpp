/*
 * Accepts TLS connections from Cast senders, cuts their byte streams into length-prefixed records
 * and answers each record by script or by default. Input runs from onReadyRead, which decodes and
 * records a message, to handle, which picks the reactions, and back out through send, sendText and
 * sendBytes. Writing and closing act on the socket accepted last, whichever connection the message
 * came on.
 */
#include "doubles/cast/cast_receiver_double.h"

#include "doubles/cast/tls_test_identity.h"

#include <QJsonDocument>
#include <QSslConfiguration>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

/// The largest record a receiver takes, as the Cast channel allows.
constexpr quint32 maxRecordBytes = 65536;

} // namespace

CastReceiverDouble::CastReceiverDouble(QObject *parent)
    : QObject(parent)
{
    // Emitted once a connection is ready, after its handshake.
    QObject::connect(&_server, &QTcpServer::pendingConnectionAvailable, this, &CastReceiverDouble::onConnection);
    QObject::connect(&_server, &QSslServer::errorOccurred, this, [this] { ++_failedHandshakes; });
}

CastReceiverDouble::~CastReceiverDouble()
{
    // Cut off from this object before the abort, which emits disconnected at once: the handler
    // would otherwise emit connectionClosed from an object being destroyed.
    for (const QPointer<QSslSocket> &socket : std::as_const(_sockets)) {
        if (socket) {
            QObject::disconnect(socket, nullptr, this, nullptr);
            socket->abort();
        }
    }
}

bool CastReceiverDouble::listen(const TlsTestIdentity &identity, quint16 port)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(identity.certificate);
    configuration.setPrivateKey(identity.key);
    // The sender is not asked for a certificate of its own; only the receiver presents one.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    _server.setSslConfiguration(configuration);
    return _server.listen(QHostAddress::LocalHost, port);
}

QList<CastReceivedMessage> CastReceiverDouble::receivedOfType(const QString &type) const
{
    QList<CastReceivedMessage> matching;
    for (const CastReceivedMessage &message : _received) {
        if (message.type == type)
            matching.append(message);
    }
    return matching;
}

QStringList CastReceiverDouble::receivedTypes() const
{
    QStringList types;
    for (const CastReceivedMessage &message : _received)
        types.append(message.type);
    return types;
}

int CastReceiverDouble::openConnectionCount() const
{
    int open = 0;
    for (const QPointer<QSslSocket> &socket : _sockets) {
        // Closed sockets stay in the list. Their pointers turn null once deleteLater has run, and
        // until then the state tells them apart.
        if (socket && socket->state() == QAbstractSocket::ConnectedState)
            ++open;
    }
    return open;
}

void CastReceiverDouble::scriptNext(const QString &type, QList<Reaction> reactions)
{
    _nextScripts[type].append(std::move(reactions));
}

void CastReceiverDouble::scriptAlways(const QString &type, QList<Reaction> reactions)
{
    // Replaces an earlier list for the same type, while scriptNext adds to a queue.
    _alwaysScripts.insert(type, std::move(reactions));
}

void CastReceiverDouble::send(const QString &namespaceName, const QJsonObject &payload, const QString &sourceId,
                              const QString &destinationId)
{
    sendText(namespaceName, QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact)), sourceId,
             destinationId);
}

void CastReceiverDouble::sendText(const QString &namespaceName, const QString &payload, const QString &sourceId,
                                  const QString &destinationId)
{
    CastWireMessage record;
    record.sourceId = sourceId;
    record.destinationId = destinationId;
    record.namespaceName = namespaceName;
    record.payloadUtf8 = payload;
    sendBytes(CastWireCodec::frame(CastWireCodec::encode(record)));
}

void CastReceiverDouble::sendBytes(const QByteArray &bytes)
{
    // Without a connection, or once the newest socket is deleted, the bytes are dropped; an older
    // connection that is still open does not get them.
    if (!_sockets.isEmpty() && _sockets.constLast())
        _sockets.constLast()->write(bytes);
}

void CastReceiverDouble::closeConnection()
{
    if (!_sockets.isEmpty() && _sockets.constLast())
        _sockets.constLast()->disconnectFromHost();
}

CastReceiverDouble::Reaction CastReceiverDouble::reply(const QString &namespaceName, const QJsonObject &payload)
{
    return [namespaceName, payload](CastReceiverDouble &receiver, const CastReceivedMessage &message) {
        // Source and destination change places, so the answer comes from the id the sender
        // addressed.
        receiver.send(namespaceName, payload, message.record.destinationId, message.record.sourceId);
    };
}

CastReceiverDouble::Reaction CastReceiverDouble::replyBytes(const QByteArray &bytes)
{
    return [bytes](CastReceiverDouble &receiver, const CastReceivedMessage &) { receiver.sendBytes(bytes); };
}

CastReceiverDouble::Reaction CastReceiverDouble::close()
{
    return [](CastReceiverDouble &receiver, const CastReceivedMessage &) { receiver.closeConnection(); };
}

void CastReceiverDouble::answer(const CastReceivedMessage &message)
{
    if (message.type == u"PING"_s)
        send(message.record.namespaceName, {{u"type"_s, u"PONG"_s}}, message.record.destinationId,
             message.record.sourceId);
}

void CastReceiverDouble::onConnection()
{
    // Several connections may be waiting by the time the signal is handled, so the queue is
    // drained.
    while (QTcpSocket *pending = _server.nextPendingConnection()) {
        auto *socket = qobject_cast<QSslSocket *>(pending);
        if (!socket) {
            pending->deleteLater();
            continue;
        }
        socket->setParent(this);
        _sockets.append(socket);
        _connectionNumbers.insert(socket, ++_connectionCount);
        // The fault describes the newest connection's input, so a new connection starts without
        // one.
        _inputFault.clear();
        QObject::connect(socket, &QIODevice::readyRead, this, [this, socket] { onReadyRead(socket); });
        QObject::connect(socket, &QAbstractSocket::disconnected, this, [this, socket] {
            _buffers.remove(socket);
            // Deleted later and not at once, because an abort in onReadyRead leads here while that
            // method still uses the socket.
            socket->deleteLater();
            Q_EMIT connectionClosed();
        });
        // Bytes that arrived before readyRead was connected gave no signal here and would
        // otherwise lie unread until more came.
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

// Cuts whole frames off the front of the buffer and keeps the rest for the next call. With a
// length of 10 and only 6 record bytes there, all 10 bytes stay buffered; 4 more complete the
// frame of 14.
void CastReceiverDouble::onReadyRead(QSslSocket *socket)
{
    // Taken out while the frames are handled: a reaction may close the connection, which forgets it.
    QByteArray buffer = _buffers.take(socket) + socket->readAll();
    const QPointer<QSslSocket> guard(socket);
    while (buffer.size() >= 4) {
        const quint32 length = qFromBigEndian<quint32>(buffer.constData());
        // Checked before the body is awaited, so a huge length ends the connection instead of
        // filling the buffer. A record of exactly 65536 bytes still passes.
        if (length > maxRecordBytes) {
            _inputFault = u"a frame of %1 bytes"_s.arg(length);
            socket->abort();
            return;
        }
        if (quint64(buffer.size()) < quint64(length) + 4)
            break;
        CastReceivedMessage message;
        message.frame = buffer.left(qsizetype(length) + 4);
        buffer.remove(0, qsizetype(length) + 4);
        const std::optional<CastWireMessage> record = CastWireCodec::decode(message.frame.mid(4));
        if (!record) {
            _inputFault = u"a record that does not decode"_s;
            socket->abort();
            return;
        }
        message.record = *record;
        message.connection = _connectionNumbers.value(socket);
        // A payload that is no JSON object gives an empty object and an empty type; the message is
        // still recorded and handled.
        message.payload = QJsonDocument::fromJson(record->payloadUtf8.toUtf8()).object();
        message.type = message.payload.value(u"type").toString();
        // Recorded before the signal and the reactions, so that both find it in received().
        _received.append(message);
        Q_EMIT messageReceived(message);
        handle(message);
        // A listener or a reaction may have closed the connection. The remaining frames are then
        // dropped, and the buffer is not put back for a socket that is going away.
        if (!guard || guard->state() != QAbstractSocket::ConnectedState)
            return;
    }
    _buffers.insert(socket, buffer);
}

void CastReceiverDouble::handle(const CastReceivedMessage &message)
{
    QList<Reaction> reactions;
    const auto next = _nextScripts.find(message.type);
    // A used-up queue stays in the hash as an empty list, so finding the type is not enough.
    if (next != _nextScripts.end() && !next->isEmpty()) {
        // Taken off the queue before it runs, so a reaction may script further messages of the
        // same type.
        reactions = next->takeFirst();
    } else if (const auto always = _alwaysScripts.constFind(message.type); always != _alwaysScripts.cend()) {
        reactions = *always;
    } else {
        answer(message);
        return;
    }
    // An empty list gives silence here, as the default answer was already passed by.
    for (const Reaction &reaction : reactions)
        reaction(*this, message);
}
