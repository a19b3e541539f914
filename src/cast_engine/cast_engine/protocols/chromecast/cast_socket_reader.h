#pragma once

#include "cast_engine/core/event_stream.h"
#include "cast_engine/protocols/chromecast/cast_frame_reader.h"

#include <QObject>

class QAbstractSocket;

namespace cast_engine {

/// The frame reader of one connected socket as a single-listener stream of its messages. The stream
/// ends when the socket closes. A socket error (CastSocketError) or a frame the reader refuses
/// (CastFrameError) is added as an error and ends the stream; the socket is then aborted, so nothing
/// more arrives from it.
///
/// A child of its socket: it lives as long as the socket, and the stream ends with it.
class CastSocketReader : public QObject
{
    Q_OBJECT

public:
    explicit CastSocketReader(QAbstractSocket *socket);

    EventStream<CastMessage> stream() const { return _source.stream(); }

private:
    void readAvailable();
    void onError();
    void end();

    QAbstractSocket *_socket;
    CastFrameReader _reader;
    EventSource<CastMessage> _source {StreamKind::SingleListener};
};

} // namespace cast_engine
