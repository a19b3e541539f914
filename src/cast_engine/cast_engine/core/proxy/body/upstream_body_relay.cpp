/*
 * Moves body bytes from the reply to the connection in one loop, `pump`, which runs once at the
 * start and again on each connected signal of either side. A pass looks for a reason to end, then
 * for room, and only then reads, so bytes stay in the reply while the connection is full. What was
 * read is cut to the window before the stripper sees it. `end` sets `_done`, which turns later
 * signals into no-ops.
 */
#include "cast_engine/core/proxy/body/upstream_body_relay.h"

#include "cast_engine/core/proxy/http/http_connection.h"
#include "cast_engine/core/proxy/upstream_reply.h"
#include "cast_engine/core/ts/ts_dvb_stripper.h"

namespace cast_engine {

UpstreamBodyRelay::UpstreamBodyRelay(UpstreamReply *reply, HttpConnection *connection, TsDvbStripper *stripper,
                                     QObject *parent)
    : QObject(parent)
    , _reply(reply)
    , _connection(connection)
    , _stripper(stripper)
{
}

void UpstreamBodyRelay::setWindow(qint64 skip, qint64 length)
{
    _skip = qMax<qint64>(0, skip);
    _remaining = length;
}

void UpstreamBodyRelay::start()
{
    connect(_reply, &UpstreamReply::readyRead, this, &UpstreamBodyRelay::pump);
    connect(_reply, &UpstreamReply::ended, this, &UpstreamBodyRelay::pump);
    connect(_connection, &HttpConnection::drained, this, &UpstreamBodyRelay::pump);
    connect(_connection, &HttpConnection::closed, this, &UpstreamBodyRelay::pump);
    pump();
}

void UpstreamBodyRelay::pump()
{
    // A signal raised while the loop runs would re-enter here; the nested call can return because
    // the running loop checks the state again on its next pass.
    if (_pumping || _done)
        return;
    _pumping = true;
    while (!_done) {
        if (!_connection || _connection->isClosed()) {
            end(Outcome::ConnectionClosed);
            break;
        }
        if (!_reply || _reply->hasFailed()) {
            end(Outcome::UpstreamFailed);
            break;
        }
        // A negative count never reaches zero, so without a length the body runs until the reply
        // ends.
        if (_remaining == 0) {
            end(Outcome::Complete);
            break;
        }
        if (!_connection->hasRoom())
            break;
        const qint64 available = _reply->bytesAvailable();
        if (available == 0) {
            if (_reply->hasEnded())
                end(Outcome::Complete);
            break;
        }
        QByteArray chunk = _reply->read(available);
        // With a skip of 10, a length of 5 and a first chunk of 12 bytes, 10 are removed, 2 go on
        // and 3 remain.
        if (_skip > 0) {
            const qint64 skipped = qMin<qint64>(_skip, chunk.size());
            chunk.remove(0, skipped);
            _skip -= skipped;
        }
        if (_remaining > 0 && chunk.size() > _remaining)
            chunk.truncate(_remaining);
        if (_remaining > 0)
            _remaining -= chunk.size();
        write(_stripper ? _stripper->process(chunk) : chunk);
    }
    _pumping = false;
}

void UpstreamBodyRelay::write(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    _connection->write(bytes);
    _written += bytes.size();
}

void UpstreamBodyRelay::end(Outcome outcome)
{
    _done = true;
    if (outcome == Outcome::Complete && _stripper && _connection)
        write(_stripper->flush());
    // `pump` still writes `_pumping` after this returns, so a slot must not delete the relay
    // directly.
    Q_EMIT finished(outcome);
}

} // namespace cast_engine
