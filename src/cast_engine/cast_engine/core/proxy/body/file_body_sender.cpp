/*
 * Chooses how a file range is sent and keeps the state shared by both ways: the position, the
 * bytes left and the single ending. Subclasses report progress through advance(), which finishes
 * the connection at zero, or give up through fail(); _ended makes sure only the first ending acts.
 */
#include "cast_engine/core/proxy/body/file_body_sender.h"

#include "cast_engine/core/proxy/body/buffered_body_sender.h"
#include "cast_engine/core/proxy/http/http_connection.h"
#include "cast_engine/core/proxy/proxy_log.h"
#if defined(Q_OS_LINUX)
#include "cast_engine/core/proxy/body/sendfile_body_sender.h"
#endif

namespace cast_engine {

void FileBodySender::send(HttpConnection *connection, std::unique_ptr<QFile> file, qint64 start, qint64 length,
                          const ProxySettings &settings)
{
#if defined(Q_OS_LINUX)
    // The raw pointer is not leaked: the connection is the sender's QObject parent.
    if (settings.zeroCopy) {
        (new SendfileBodySender(connection, std::move(file), start, length, settings))->start();
        return;
    }
#endif
    (new BufferedBodySender(connection, std::move(file), start, length, settings))->start();
}

FileBodySender::FileBodySender(HttpConnection *connection, std::unique_ptr<QFile> file, qint64 offset, qint64 remaining,
                               const ProxySettings &settings)
    : QObject(connection)
    , _connection(connection)
    , _file(std::move(file))
    , _offset(offset)
    , _remaining(remaining)
    , _settings(settings)
{
}

void FileBodySender::begin()
{
    connect(_connection, &HttpConnection::closed, this, &FileBodySender::onClosed);
}

void FileBodySender::advance(qint64 bytes)
{
    _offset += bytes;
    _remaining -= bytes;
    _sent += bytes;
    if (_remaining > 0 || _ended)
        return;
    _ended = true;
    qCDebug(lcProxy, "body of %lld bytes sent by %s", static_cast<long long>(_sent), pathName());
    // Runs before finish() so that the subclass lets go of the socket while it is still open.
    release();
    if (_connection)
        _connection->finish();
}

void FileBodySender::fail()
{
    if (_ended)
        return;
    _ended = true;
    release();
    if (_connection)
        _connection->abort();
}

void FileBodySender::continueBuffered()
{
    if (_ended || !_connection)
        return;
    // Set before the handover, so this object can no longer finish or abort the connection its
    // successor uses.
    _ended = true;
    release();
    qCInfo(lcProxy) << "the system cannot send" << _file->fileName() << "directly; reading it instead";
    (new BufferedBodySender(_connection, std::move(_file), _offset, _remaining, _settings))->start();
    // Deferred, because the caller may be this object's own pump(), still on the stack.
    deleteLater();
}

void FileBodySender::onClosed()
{
    _ended = true;
    release();
    deleteLater();
}

} // namespace cast_engine
