#include "cast_engine/core/proxy/default_media_transformer.h"

#include "cast_engine/core/proxy/media_proxy.h"

namespace cast_engine {

QCoro::Task<TransformedMedia> DefaultMediaTransformer::transform(CastMedia media, MediaProxy &proxy) const
{
    // The item's headers are not sent upstream: the proxy fetches with its own client.
    const QString url = media.isLocalFile ? proxy.registerFile(media.url) : proxy.registerMedia(media.url);
    if (media.type == CastMediaType::MpegTs && _wrapTsInHls && !media.isLocalFile)
        co_return TransformedMedia {proxy.wrapInHlsPlaylist(url), CastMediaType::Hls, false};
    co_return TransformedMedia {url, media.type};
}

} // namespace cast_engine
