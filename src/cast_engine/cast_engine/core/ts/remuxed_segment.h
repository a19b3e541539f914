#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace cast_engine {

/// One MPEG-TS segment made of a video segment and an audio segment, with what the remux did.
struct RemuxedSegment
{
    QByteArray bytes;
    /// Whole 188-byte packets of the output.
    qint64 packets = 0;
    /// Video packets copied.
    qint64 video = 0;
    /// Audio packets copied.
    qint64 audio = 0;
    /// Input packets (at a sync byte) of the passes made that were not copied.
    qint64 dropped = 0;

    /// "RemuxedSegment(packets=…, video=…, audio=…, dropped=…, bytes=<byte length>)".
    QString toString() const
    {
        using namespace Qt::StringLiterals;
        return u"RemuxedSegment(packets="_s + QString::number(packets) + u", video="_s + QString::number(video)
            + u", audio="_s + QString::number(audio) + u", dropped="_s + QString::number(dropped) + u", bytes="_s
            + QString::number(bytes.size()) + u')';
    }
};

} // namespace cast_engine
