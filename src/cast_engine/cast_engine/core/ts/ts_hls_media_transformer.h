#pragma once

#include "cast_engine/core/proxy/default_media_transformer.h"

namespace cast_engine {

/// The Chromecast session's transformer: remote MPEG-TS is wrapped in a single-entry HLS playlist,
/// and a local MPEG-TS recording is served as an HLS playlist of keyframe-aligned byte ranges of its
/// file, each at least 20 s long, with the file's PAT and PMT put before every segment after the
/// first. Everything else is what DefaultMediaTransformer gives.
///
/// Runs on the proxy's event loop; the keyframe scans of a recording run on a worker thread and are
/// awaited, while the proxy goes on serving. The proxy's PAT and PMT prefix changes only in the turn
/// that stores the new playlist, so the file still playing keeps its own tables meanwhile. Loading a
/// recording begins a new load on the proxy (`MediaProxy::beginLoad`), which abandons the scan of
/// any earlier one; `MediaProxy::stop` abandons it too. An abandoned transform throws
/// LoadAbandonedError and changes nothing on the proxy after its file's registration. Holds no
/// state: one instance serves every session.
class TsHlsMediaTransformer : public DefaultMediaTransformer
{
public:
    constexpr TsHlsMediaTransformer()
        : DefaultMediaTransformer(true)
    {
    }

    QCoro::Task<TransformedMedia> transform(CastMedia media, MediaProxy &proxy) const override;
};

} // namespace cast_engine
