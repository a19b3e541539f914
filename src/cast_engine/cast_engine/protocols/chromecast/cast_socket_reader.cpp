/*
 * Moves bytes from a socket through the frame reader into a message stream, driven by the socket's
 * signals. Data, errors and disconnection all pass through readAvailable() before the stream ends,
 * so messages already received come ahead of the error or the end. The closed state of _source is
 * the one flag that tells the handlers to stop.
 */
#include "cast_engine/protocols/chromecast/cast_socket_reader.h"

#include "cast_engine/protocols/chromecast/cast_socket_error.h"

#include <QAbstractSocket>

namespace cast_engine {

CastSocketReader::CastSocketReader(QAbstractSocket *socket)
    : QObject(socket)
    , _socket(socket)
{
    QObject::connect(socket, &QIODevice::readyRead, this, &CastSocketReader::readAvailable);
    QObject::connect(socket, &QAbstractSocket::errorOccurred, this, &CastSocketReader::onError);
    // The last bytes can still sit in the socket's buffer when it disconnects, so they are drained
    // before the stream closes.
    QObject::connect(socket, &QAbstractSocket::disconnected, this, [this] {
        readAvailable();
        end();
    });
    // Bytes that arrived with the handshake are already waiting.
    if (socket->bytesAvailable() > 0)
        readAvailable();
}

void CastSocketReader::readAvailable()
{
    if (_source.isClosed())
        return;
    while (_socket->bytesAvailable() > 0) {
        const QByteArray chunk = _socket->read(64 * 1024);
        if (chunk.isEmpty())
            break;
        for (CastMessage &message : _reader.feed(chunk))
            _source.add(std::move(message));
        // Checked after the loop above, so that good messages ahead of a bad frame in the same
        // chunk are delivered before the error.
        if (const auto &failure = _reader.failure()) {
            _source.addError(std::make_exception_ptr(*failure));
            end();
            return;
        }
    }
}

void CastSocketReader::onError()
{
    // A receiver that closes its end is the stream's ordinary end, which `disconnected` brings.
    if (_socket->error() == QAbstractSocket::RemoteHostClosedError || _source.isClosed())
        return;
    // Draining may meet a refused frame and end the stream by itself; the second check then keeps
    // the socket error from being added to a closed stream.
    readAvailable();
    if (_source.isClosed())
        return;
    _source.addError(std::make_exception_ptr(CastSocketError(_socket->error(), _socket->errorString())));
    end();
}

void CastSocketReader::end()
{
    if (_source.isClosed())
        return;
    _source.close();
    // The signals are cut before abort(), which would otherwise raise `disconnected` and call back
    // into this object.
    QObject::disconnect(_socket, nullptr, this, nullptr);
    if (_socket->state() != QAbstractSocket::UnconnectedState)
        _socket->abort();
}

} // namespace cast_engine
