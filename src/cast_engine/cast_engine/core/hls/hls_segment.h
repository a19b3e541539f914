#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace cast_engine {

/// One media segment of a media playlist: its absolute URL and, for "#EXT-X-BYTERANGE:", the part
/// of that resource it occupies.
struct HlsSegment
{
    QString url;
    /// Bytes of the sub-range, or -1 when the segment is the whole resource.
    qint64 length = -1;
    /// First byte of the sub-range; by default the byte after the previous segment's sub-range.
    qint64 offset = 0;

    bool hasByteRange() const { return length >= 0; }
    /// The "Range" value that fetches exactly this segment, empty for a whole resource.
    QByteArray rangeHeader() const
    {
        if (!hasByteRange())
            return {};
        return "bytes=" + QByteArray::number(offset) + '-' + QByteArray::number(offset + length - 1);
    }

    bool operator==(const HlsSegment &) const = default;
};

} // namespace cast_engine
