/*
 * Checks that byte ranges computed from arbitrary header text and an arbitrary, possibly negative,
 * file size stay inside the file, aborting otherwise.
 */
#include "cast_engine/core/proxy/http/byte_range.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

using cast_engine::ByteRange;

// The first eight bytes are the file size, the rest the "Range" value.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 8)
        return 0;
    qint64 fileSize = 0;
    std::memcpy(&fileSize, data, 8);
    const QByteArrayView value(reinterpret_cast<const char *>(data + 8), qsizetype(size - 8));
    const ByteRange range = ByteRange::forFile(value, fileSize);
    if (range.kind != ByteRange::Kind::Unsatisfiable) {
        if (!(fileSize > 0 && range.start >= 0 && range.start <= range.end && range.end < fileSize))
            std::abort();
    }
    // The same text also serves as a pair of bounds, cut at the first dash: "10-20" gives "10" and
    // "20", and "-5" gives an empty start.
    const qsizetype dash = value.indexOf('-');
    if (dash >= 0) {
        const ByteRange segment = ByteRange::forSegment(value.first(dash), value.sliced(dash + 1), fileSize);
        if (segment.kind != ByteRange::Kind::Unsatisfiable && !(segment.start >= 0 && segment.end < fileSize))
            std::abort();
    }
    return 0;
}
