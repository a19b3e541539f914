#pragma once

#include "cast_engine/core/proxy/media_transformer.h"

namespace cast_engine {

/// Serves local files through "/file/" and everything else through "/stream/" (DVB tables stripped).
/// With `wrapTsInHls`, a remote MPEG-TS stream is handed over as a single-entry HLS playlist, for
/// receivers that play MPEG-TS only inside HLS.
class DefaultMediaTransformer : public MediaTransformer
{
public:
    explicit constexpr DefaultMediaTransformer(bool wrapTsInHls = false)
        : _wrapTsInHls(wrapTsInHls)
    {
    }

    bool wrapTsInHls() const { return _wrapTsInHls; }
    QCoro::Task<TransformedMedia> transform(CastMedia media, MediaProxy &proxy) const override;

private:
    bool _wrapTsInHls;
};

} // namespace cast_engine
