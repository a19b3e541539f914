#pragma once

#include <QtGlobal>

namespace cast_engine {

/// A keyframe of a local MPEG-TS recording that carries a presentation time stamp.
struct KeyframeInfo
{
    /// Offset in the file of the transport packet that starts the keyframe.
    qint64 byteOffset = 0;
    /// The 33-bit presentation time stamp, in 90 kHz ticks, as the packet carries it.
    qint64 pts = 0;

    friend bool operator==(const KeyframeInfo &, const KeyframeInfo &) = default;
};

} // namespace cast_engine
