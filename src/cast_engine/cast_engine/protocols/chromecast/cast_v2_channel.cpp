/*
 * Holds one TLS connection to a receiver, sends framed messages over it and rebroadcasts what
 * arrives. connect() must finish before messageStream() or sendMessage() can be used; it installs
 * the socket, the broadcast source and the subscription that links the socket's reader to that
 * source. close() takes these apart again, after which a new connect() is possible. Both are
 * coroutines that may outlive the channel, so what they need across a wait is held in local
 * variables.
 */
#include "cast_engine/protocols/chromecast/cast_v2_channel.h"

#include "cast_engine/core/first_event.h"
#include "cast_engine/core/state_error.h"
#include "cast_engine/core/timeout_error.h"
#include "cast_engine/protocols/chromecast/cast_socket_error.h"
#include "cast_engine/protocols/chromecast/cast_socket_reader.h"

#include <QPointer>
#include <QSslSocket>
#include <QtEndian>

#include <string>

using namespace Qt::StringLiterals;

namespace cast_engine {

namespace {

StateError notConnected()
{
    return StateError(u"Not connected. Call connect() first."_s);
}

/// How a connection attempt settled: no failure once encrypted.
struct ConnectOutcome
{
    std::exception_ptr failure;
};

} // namespace

CastV2Channel::CastV2Channel(std::chrono::milliseconds connectTimeout, QObject *parent)
    : QObject(parent)
    , _connectTimeout(connectTimeout)
{
}

// The subscription goes first: aborting the socket can end the reader's stream, and its callbacks
// reach into this object.
CastV2Channel::~CastV2Channel()
{
    _readerSubscription.cancel();
    if (_socket)
        _socket->abort();
}

QCoro::Task<void> CastV2Channel::connect(QString host, int port)
{
    // The channel may be destroyed while the coroutine waits; this pointer turns null then and is
    // checked before members are touched again.
    QPointer self(this);
    if (_socket)
        throw StateError(u"The Cast channel is already connected."_s);
    auto socket = std::make_unique<QSslSocket>();
    // No device authentication: whatever certificate the receiver shows is taken (see the class).
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);

    EventSource<ConnectOutcome> outcome;
    // Context object for the two handlers below, which lets them be disconnected as a group
    // without touching other connections of the socket.
    QObject settle;
    QObject::connect(socket.get(), &QSslSocket::encrypted, &settle, [&outcome] { outcome.add({}); });
    QObject::connect(socket.get(), &QAbstractSocket::errorOccurred, &settle, [&outcome, raw = socket.get()] {
        outcome.add({std::make_exception_ptr(CastSocketError(raw->error(), raw->errorString()))});
    });
    // The wait is set up before the connection starts, so that an early outcome is not missed.
    auto settled = firstEvent(outcome.stream(), _connectTimeout);
    socket->connectToHostEncrypted(host, quint16(port));
    const std::optional<ConnectOutcome> result = co_await settled;
    // The error handler writes to `outcome`, a local; cutting it here keeps the abort() calls
    // below from reaching it.
    QObject::disconnect(socket.get(), nullptr, &settle, nullptr);
    if (!result) {
        socket->abort();
        throw TimeoutError(
            u"TLS connection to %1:%2 timed out after %3 ms"_s.arg(host).arg(port).arg(_connectTimeout.count()));
    }
    if (result->failure) {
        socket->abort();
        std::rethrow_exception(result->failure);
    }
    // With the channel gone nobody is left to own the socket, so the attempt ends quietly without
    // an error.
    if (!self) {
        socket->abort();
        co_return;
    }
    // Tested again after the wait: two overlapping connect() calls both pass the first test while
    // _socket is null. The first to finish installs its socket and the other throws here.
    if (_socket) {
        socket->abort();
        throw StateError(u"The Cast channel is already connected."_s);
    }

    _socket = std::move(socket);
    // The source must exist before the subscription below, whose callbacks dereference it.
    _messageSource.emplace(StreamKind::Broadcast);
    _readerSubscription = parseMessages(_socket.get())
                              .subscribe([this](const CastMessage &message) { _messageSource->add(message); },
                                         [this](std::exception_ptr error) { _messageSource->addError(error); },
                                         [this] { _messageSource->close(); });
}

EventStream<CastMessage> CastV2Channel::messageStream() const
{
    if (!_messageSource)
        throw notConnected();
    return _messageSource->stream();
}

void CastV2Channel::sendMessage(const QString &destinationId, const QString &namespaceName, const QString &payload)
{
    if (!_socket)
        throw notConnected();
    // A connection that broke takes nothing more; the message stream has already told why.
    if (_socket->state() == QAbstractSocket::ConnectedState)
        _socket->write(frameMessage(buildMessage(destinationId, namespaceName, payload)));
}

QCoro::Task<void> CastV2Channel::close()
{
    QPointer self(this);
    // Cancelled before _messageSource is emptied, since the reader's callbacks would dereference
    // it when the socket disconnects.
    _readerSubscription.cancel();
    // The socket now belongs to this call, so that the wait survives the channel.
    std::unique_ptr<QSslSocket> socket = std::move(_socket);
    // A moved-from optional still counts as holding a value, so the reset is needed for
    // messageStream() to report that there is no connection.
    std::optional<EventSource<CastMessage>> source = std::move(_messageSource);
    _messageSource.reset();
    if (socket && socket->state() != QAbstractSocket::UnconnectedState) {
        EventSource<bool> closed;
        QObject watch;
        QObject::connect(socket.get(), &QAbstractSocket::disconnected, &watch, [&closed] { closed.add(true); });
        auto disconnected = firstEvent(closed.stream(), _connectTimeout);
        // Queued frames (the CLOSE messages of a leaving session) go out before the connection closes.
        socket->disconnectFromHost();
        // With nothing left to write, the socket can be unconnected as soon as
        // disconnectFromHost() returns, and there is nothing to wait for.
        if (socket->state() != QAbstractSocket::UnconnectedState)
            co_await disconnected;
        QObject::disconnect(socket.get(), nullptr, &watch, nullptr);
        // Still not unconnected means the wait ran out after _connectTimeout; the abort drops
        // whatever was not yet written.
        if (socket->state() != QAbstractSocket::UnconnectedState)
            socket->abort();
    }
    // Listeners get their end here rather than from the reader, whose subscription was cancelled
    // above. The source is a local, so this works even if the channel was destroyed during the
    // wait.
    if (source)
        source->close();
}

// The payload type must agree with the field that is filled: STRING goes with payload_utf8.
CastMessage CastV2Channel::buildMessage(const QString &destinationId, const QString &namespaceName,
                                        const QString &payload)
{
    CastMessage message;
    message.set_protocol_version(extensions::api::cast_channel::CastMessage_ProtocolVersion_CASTV2_1_0);
    message.set_source_id(CastEndpoints::senderId.toString().toStdString());
    message.set_destination_id(destinationId.toStdString());
    message.set_namespace_(namespaceName.toStdString());
    message.set_payload_type(extensions::api::cast_channel::CastMessage_PayloadType_STRING);
    message.set_payload_utf8(payload.toStdString());
    return message;
}

// Produces the layout CastFrameReader reads: a message of 300 encoded bytes becomes 00 00 01 2C
// followed by those 300 bytes, 304 in all. The prefix counts the body without its own four bytes.
QByteArray CastV2Channel::frameMessage(const CastMessage &message)
{
    const std::string encoded = message.SerializePartialAsString();
    return writeLength(quint32(encoded.size())) + QByteArray(encoded.data(), qsizetype(encoded.size()));
}

QByteArray CastV2Channel::writeLength(quint32 length)
{
    // Left uninitialized because qToBigEndian overwrites all four bytes.
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(length, bytes.data());
    return bytes;
}

// The reader makes itself a child of the socket, so the socket deletes it and no pointer is kept
// here.
EventStream<CastMessage> CastV2Channel::parseMessages(QAbstractSocket *socket)
{
    return (new CastSocketReader(socket))->stream();
}

} // namespace cast_engine
