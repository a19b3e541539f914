#pragma once

#include "cast_engine/core/ts/ts_stream_category.h"

namespace cast_engine {

/// One elementary-stream entry of a PMT.
struct TsPmtStream
{
    int streamType = 0;
    int pid = 0;

    bool operator==(const TsPmtStream &) const = default;
};

/// A PMT entry with the category of its stream type.
struct TsTypedStream
{
    int streamType = 0;
    int pid = 0;
    TsStreamCategory category = TsStreamCategory::Other;

    static TsTypedStream fromPmtStream(const TsPmtStream &stream)
    {
        return {stream.streamType, stream.pid, categoriseStreamType(stream.streamType)};
    }

    bool operator==(const TsTypedStream &) const = default;
};

} // namespace cast_engine
