#pragma once

#include "cast_engine/core/proxy/body/file_body_sender.h"

#include <QSocketNotifier>

namespace cast_engine {

/// The Linux body path: once the connection's write buffer is empty (the head and any prefix have
/// gone to the kernel), `sendfile` copies the file to the non-blocking socket in the kernel, and a
/// write notifier resumes it when the socket has room again. Nothing is buffered in the process.
/// Hands the range to the buffered path when the file system cannot be sent from.
class SendfileBodySender : public FileBodySender
{
    Q_OBJECT

public:
    SendfileBodySender(HttpConnection *connection, std::unique_ptr<QFile> file, qint64 offset, qint64 remaining,
                       const ProxySettings &settings);

    void start();

    /// How `sendNow` ended.
    enum class Outcome {
        /// The whole range went out.
        Sent,
        /// The socket is full, or this turn's share is spent: a sender must go on with the rest.
        Blocked,
        /// The file cannot be sent by the kernel; a sender takes the rest to the buffered path.
        Unsupported,
        /// The peer has gone or the file failed (logged); the connection must be dropped.
        Failed,
    };
    /// sendfile has no MSG_NOSIGNAL: a write to a receiver that has gone would raise SIGPIPE, whose default
    /// action ends the process. As Qt does when it first starts a process, the signal is ignored process-wide,
    /// unless the application has a handler of its own, so that such a write fails with EPIPE instead. The
    /// proxy calls it when it starts.
    static void ignoreBrokenPipes();
    /// Sets the send buffer of a socket that answers with a file; see `sendBufferBytes`.
    static void sizeSendBuffer(int socket);
    /// Whether a body of `length` bytes fits the send buffer `sizeSendBuffer` sets and one call's chunk.
    static bool takesInOneCall(qint64 length, const ProxySettings &settings);
    /// Sizes the send buffer and holds the head back until the body follows (`TCP_CORK`); whether the cork
    /// is on.
    static bool prepareSocket(int socket);
    /// Sends the range from `offset` on a socket that no sender owns yet, as far as the socket takes
    /// it without waiting; moves `offset` and `remaining` on.
    static Outcome sendNow(int socket, int file, qint64 &offset, qint64 &remaining, const ProxySettings &settings);

protected:
    void pump() override;
    void release() override;
    const char *pathName() const override { return "sendfile"; }
    /// One kernel send of up to `count` file bytes from `offset`: the bytes sent, or -1 with `errno`
    /// set. Tests replace it to act as a file system that cannot be sent from.
    virtual qint64 transfer(int socket, int file, qint64 offset, qint64 count);

private:
    void onFlushed();
    /// Resumes `pump` whenever the socket can take more.
    void watchWritable();

    std::unique_ptr<QSocketNotifier> _writable;
    bool _corked = false;
};

} // namespace cast_engine
