#pragma once

#include "cast_engine/protocols/chromecast/cast_frame_error.h"
#include "cast_engine/protocols/chromecast/cast_message.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

namespace cast_engine {

/// Cuts the bytes of one connection into CastMessages. A frame is the length N of the encoded message
/// (unsigned 32-bit, big-endian) followed by those N bytes; frames follow one another with nothing
/// between them. Bytes are held only until their frame is complete.
///
/// A declared length above `maxMessageBytes`, or a record that does not decode, fails the reader for
/// good: it drops what it held and takes nothing more, so a false peer cannot make it hold more than one
/// frame's worth.
class CastFrameReader
{
public:
    /// The Cast channel's limit on one encoded message.
    static constexpr quint32 maxMessageBytes = 65536;

    /// Appends the chunk and yields the messages it completed, in order. After a failure (the messages
    /// before the bad frame are still yielded) `failure` says why and further chunks yield nothing.
    QList<CastMessage> feed(QByteArrayView chunk);

    const std::optional<CastFrameError> &failure() const { return _failure; }
    /// Bytes of an incomplete frame held for the next chunk.
    qsizetype bufferedBytes() const { return _buffer.size(); }

private:
    void fail(const QString &message);

    QByteArray _buffer;
    std::optional<CastFrameError> _failure;
};

} // namespace cast_engine
