#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace cast_engine {

/// One "#EXT-X-STREAM-INF:" entry of a master playlist.
struct HlsVariant
{
    /// The AUDIO attribute: the group of the audio renditions that go with this variant.
    std::optional<QString> audioGroup;
    /// The BANDWIDTH attribute, 0 when there is none.
    qint64 bandwidth = 0;
    /// The variant playlist's absolute URL.
    QString url;

    bool operator==(const HlsVariant &) const = default;
};

} // namespace cast_engine
