#pragma once

#include <QObject>
#include <QPointer>

namespace cast_engine {

class HttpConnection;
class TsDvbStripper;
class UpstreamReply;

/// Copies an upstream body into a connection's answer as it arrives, reading the upstream reply only
/// while the connection has room and going on when it drains, so that a fast server and a slow
/// receiver keep memory bounded. Optionally passes the body through a `TsDvbStripper`, and optionally
/// keeps only a window of it (for a byte range of a single-file source).
///
/// Neither writes the head nor ends the answer: the owner does that on `finished`. A child of its
/// owner, on the connection's thread; the reply and the stripper must outlive it.
class UpstreamBodyRelay : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        /// The body (or its window) has been written completely.
        Complete,
        /// The upstream reply failed before its body was complete.
        UpstreamFailed,
        /// The connection closed.
        ConnectionClosed
    };
    Q_ENUM(Outcome)

    UpstreamBodyRelay(UpstreamReply *reply, HttpConnection *connection, TsDvbStripper *stripper = nullptr,
                      QObject *parent = nullptr);

    /// Passes on only `length` bytes (all the rest when negative) after skipping the first `skip`.
    void setWindow(qint64 skip, qint64 length);
    void start();

    /// Body bytes handed to the connection so far.
    qint64 written() const { return _written; }

Q_SIGNALS:
    void finished(cast_engine::UpstreamBodyRelay::Outcome outcome);

private:
    void pump();
    void write(const QByteArray &bytes);
    void end(Outcome outcome);

    QPointer<UpstreamReply> _reply;
    QPointer<HttpConnection> _connection;
    TsDvbStripper *_stripper;
    qint64 _skip = 0;
    qint64 _remaining = -1;
    qint64 _written = 0;
    bool _pumping = false;
    bool _done = false;
};

} // namespace cast_engine
