/*
 * Feeds a file range to a connection in chunks: each run writes while the connection has room,
 * then returns until the drained signal starts the next. One counter holds both progress and
 * outcome: above zero is bytes left, 0 is all sent, -1 is failed and -2 is ended.
 */
#include "cast_engine/src/core/proxy/file_body_sender.h"

#include "cast_engine/src/core/proxy/http_connection.h"
#include "cast_engine/src/core/proxy/proxy_log.h"

namespace cast_engine {

FileBodySender::FileBodySender(HttpConnection *connection, std::unique_ptr<QFile> file, qint64 start, qint64 length,
                               qint64 chunkBytes)
    : QObject(connection)
    , _connection(connection)
    , _file(std::move(file))
    , _remaining(length)
    , _chunkBytes(chunkBytes)
{
    // The failure is only recorded here; the first pump() after start() aborts the connection.
    if (!_file->seek(start))
        _remaining = -1;
}

void FileBodySender::start()
{
    connect(_connection, &HttpConnection::drained, this, &FileBodySender::pump);
    connect(_connection, &HttpConnection::closed, this, &QObject::deleteLater);
    pump();
}

void FileBodySender::pump()
{
    // Should a write emit drained, the nested call returns here instead of reading a chunk out of
    // turn.
    if (_pumping || !_connection)
        return;
    _pumping = true;
    while (_remaining > 0 && _connection->hasRoom()) {
        const QByteArray chunk = _file->read(qMin(_chunkBytes, _remaining));
        if (chunk.isEmpty()) {
            // The file shrank or failed: the announced length can no longer be honoured.
            qCWarning(lcProxy) << "file read failed:" << _file->errorString();
            _remaining = -1;
            break;
        }
        _remaining -= chunk.size();
        _connection->write(chunk);
    }
    _pumping = false;
    if (_remaining == 0) {
        // Set before finish(), so a later pump() cannot end the connection twice.
        _remaining = -2;
        _connection->finish();
    } else if (_remaining == -1) {
        _remaining = -2;
        _connection->abort();
    }
}

} // namespace cast_engine
