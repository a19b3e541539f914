#pragma once

namespace cast_engine {

/// What an elementary stream of a PMT carries, as far as the remuxer cares.
enum class TsStreamCategory { Video, Audio, Other };

/// The category of a PMT stream_type: MPEG-1/2 video, MPEG-4 part 2, H.264 and HEVC are video;
/// MPEG-1/2 audio, AAC (ADTS and LATM), AC-3 and E-AC-3 are audio; every other type (0x82 included,
/// which is DTS on some systems and private data on others) is other.
constexpr TsStreamCategory categoriseStreamType(int streamType)
{
    switch (streamType) {
    case 0x01:
    case 0x02:
    case 0x10:
    case 0x1B:
    case 0x24:
        return TsStreamCategory::Video;
    case 0x03:
    case 0x04:
    case 0x0F:
    case 0x11:
    case 0x81:
    case 0x87:
        return TsStreamCategory::Audio;
    default:
        return TsStreamCategory::Other;
    }
}

} // namespace cast_engine
