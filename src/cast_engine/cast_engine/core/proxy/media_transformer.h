#pragma once

#include "cast_engine/core/cast_media.h"
#include "cast_engine/core/proxy/transformed_media.h"

#include <QCoroTask>

namespace cast_engine {

class MediaProxy;

/// Registers a media item with a session's proxy and says what the receiver should load. The proxy
/// must be started and must outlive the returned task.
class MediaTransformer
{
public:
    virtual ~MediaTransformer() = default;
    virtual QCoro::Task<TransformedMedia> transform(CastMedia media, MediaProxy &proxy) const = 0;
};

} // namespace cast_engine
