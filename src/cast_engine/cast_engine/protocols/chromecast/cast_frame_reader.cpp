#include "cast_engine/protocols/chromecast/cast_frame_reader.h"

#include <QtEndian>

using namespace Qt::StringLiterals;

namespace cast_engine {

QList<CastMessage> CastFrameReader::feed(QByteArrayView chunk)
{
    QList<CastMessage> messages;
    if (_failure)
        return messages;
    _buffer.append(chunk);
    qsizetype offset = 0;
    while (_buffer.size() - offset >= 4) {
        const quint32 length = qFromBigEndian<quint32>(_buffer.constData() + offset);
        // Refused as soon as the length is known, before any of the body is held.
        if (length > maxMessageBytes) {
            fail(u"Cast frame of %1 bytes exceeds the limit of %2 bytes"_s.arg(length).arg(maxMessageBytes));
            return messages;
        }
        if (quint64(_buffer.size() - offset) < quint64(length) + 4)
            break;
        CastMessage message;
        // Partial: a record that lacks required fields reads as their defaults (a zero-length frame
        // is a message of defaults); only malformed bytes fail.
        if (!message.ParsePartialFromArray(_buffer.constData() + offset + 4, int(length))) {
            fail(u"Cast frame of %1 bytes does not decode as a CastMessage"_s.arg(length));
            return messages;
        }
        messages.append(std::move(message));
        offset += qsizetype(length) + 4;
    }
    _buffer.remove(0, offset);
    return messages;
}

void CastFrameReader::fail(const QString &message)
{
    _failure.emplace(message);
    _buffer.clear();
    _buffer.squeeze();
}

} // namespace cast_engine
