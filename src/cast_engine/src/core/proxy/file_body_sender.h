#pragma once

#include <QFile>
#include <QObject>
#include <QPointer>

namespace cast_engine {

class HttpConnection;

/// Streams bytes `start`..`start + length - 1` of a file to a connection, reading the next chunk only
/// when the socket has drained below its write buffer limit, so memory stays bounded however large the
/// file and however slow the reader. Finishes the connection at the end, aborts it when the file
/// cannot be read. A child of the connection; deletes itself when done.
class FileBodySender : public QObject
{
    Q_OBJECT

public:
    /// `file` must be open for reading.
    FileBodySender(HttpConnection *connection, std::unique_ptr<QFile> file, qint64 start, qint64 length,
                   qint64 chunkBytes);

    void start();

private:
    void pump();

    QPointer<HttpConnection> _connection;
    std::unique_ptr<QFile> _file;
    qint64 _remaining;
    qint64 _chunkBytes;
    bool _pumping = false;
};

} // namespace cast_engine
