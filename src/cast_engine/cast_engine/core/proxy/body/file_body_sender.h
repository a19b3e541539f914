#pragma once

#include "cast_engine/core/proxy/proxy_settings.h"

#include <QFile>
#include <QObject>
#include <QPointer>
#include <memory>

namespace cast_engine {

class HttpConnection;

/// Streams bytes `start`..`start + length - 1` of an open file as the rest of a connection's answer,
/// after whatever the answer has queued before it, then finishes the connection. Aborts the
/// connection when the file cannot be read or the peer has gone, since the announced length can no
/// longer be honoured. Memory stays bounded however large the file and however slow the reader.
///
/// `send` picks how: on Linux the kernel copies the file straight to the socket (`sendfile`), with
/// the socket's own buffer as the only queue; otherwise, when `ProxySettings::zeroCopy` is off, or
/// when the file system cannot do that, the file is read in chunks into the connection's write
/// buffer. Each path is a subclass; this class holds the range and the ending.
///
/// A child of the connection, on its thread; deletes itself when the connection closes.
class FileBodySender : public QObject
{
    Q_OBJECT

public:
    /// `file` must be open for reading.
    static void send(HttpConnection *connection, std::unique_ptr<QFile> file, qint64 start, qint64 length,
                     const ProxySettings &settings);

    /// Counts body bytes that went out before this sender took the answer over, for the end's log line.
    void countEarlier(qint64 bytes) { _sent += bytes; }

protected:
    FileBodySender(HttpConnection *connection, std::unique_ptr<QFile> file, qint64 offset, qint64 remaining,
                   const ProxySettings &settings);

    /// Sends what the socket takes now, calling `advance` for what went out.
    virtual void pump() = 0;
    /// The connection is gone: its socket must not be touched any more.
    virtual void release() { }
    /// For the log line at the end of the body.
    virtual const char *pathName() const = 0;

    /// Connects to the connection's end, then pumps.
    void begin();
    /// Counts bytes that went out; finishes the connection once the whole range has.
    void advance(qint64 bytes);
    /// Drops the connection; the answer cannot be completed.
    void fail();
    /// Continues the rest of the range on the buffered path, for files the kernel cannot send.
    void continueBuffered();
    bool isSending() const { return _connection && _remaining > 0 && !_ended; }

    QPointer<HttpConnection> _connection;
    std::unique_ptr<QFile> _file;
    qint64 _offset;
    qint64 _remaining;
    ProxySettings _settings;

private:
    void onClosed();

    qint64 _sent = 0;
    bool _ended = false;
};

} // namespace cast_engine
