#pragma once

#include <QString>
#include <optional>

namespace cast_engine {

/// One "#EXT-X-MEDIA:" entry of TYPE=AUDIO in a master playlist.
struct HlsAudioRendition
{
    /// The GROUP-ID attribute, empty when absent.
    QString groupId;
    /// Whether DEFAULT=YES.
    bool isDefault = false;
    /// The NAME attribute, empty when absent.
    QString name;
    /// The rendition playlist's absolute URL; absent when the audio is muxed into the variants.
    std::optional<QString> uri;

    bool operator==(const HlsAudioRendition &) const = default;
};

} // namespace cast_engine
