/*
 * Sends a file range by reading chunks into the connection's write buffer. start() seeks and pumps
 * once; after that each drained signal resumes pump() until the range is sent or a read fails.
 */
#include "cast_engine/core/proxy/body/buffered_body_sender.h"

#include "cast_engine/core/proxy/http/http_connection.h"
#include "cast_engine/core/proxy/proxy_log.h"

namespace cast_engine {

BufferedBodySender::BufferedBodySender(HttpConnection *connection, std::unique_ptr<QFile> file, qint64 offset,
                                       qint64 remaining, const ProxySettings &settings)
    : FileBodySender(connection, std::move(file), offset, remaining, settings)
{
}

void BufferedBodySender::start()
{
    begin();
    connect(_connection, &HttpConnection::drained, this, &BufferedBodySender::pump);
    if (!_file->seek(_offset)) {
        qCWarning(lcProxy) << "file seek failed:" << _file->errorString();
        fail();
        return;
    }
    pump();
}

void BufferedBodySender::pump()
{
    // A drained signal raised by the write below would re-enter here; the outer loop carries on
    // instead.
    if (_pumping)
        return;
    _pumping = true;
    while (isSending() && _connection->hasRoom()) {
        // Capping at _remaining keeps bytes past the range out: with 100 left and larger chunks,
        // 100 are read.
        const QByteArray chunk = _file->read(qMin(_settings.fileChunkBytes, _remaining));
        if (chunk.isEmpty()) {
            // The file shrank or failed.
            qCWarning(lcProxy) << "file read failed:" << _file->errorString();
            fail();
            break;
        }
        _connection->write(chunk);
        advance(chunk.size());
    }
    _pumping = false;
}

} // namespace cast_engine
