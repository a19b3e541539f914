#include "cast_engine/core/ts/ts_dvb_stripper.h"

#include <cstdint>
#include <cstdlib>

using cast_engine::TsDvbStripper;

// The first byte chooses the chunk sizes; the rest is the body, fed once whole and once in chunks. Both
// passes must give the same bytes and counts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const unsigned seed = data[0];
    const QByteArrayView body(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    TsDvbStripper whole;
    const QByteArray single = whole.process(body) + whole.flush();

    TsDvbStripper chunked;
    QByteArray split;
    qsizetype at = 0;
    unsigned state = seed * 2654435761u + 1;
    while (at < body.size()) {
        state = state * 1103515245u + 12345u;
        const qsizetype step = qsizetype((state >> 16) % (seed % 3 == 0 ? 7 : seed % 3 == 1 ? 400 : 3000));
        const qsizetype next = qMin(body.size(), at + step);
        split += chunked.process(body.sliced(at, next - at));
        at = next;
    }
    split += chunked.flush();
    if (split != single || chunked.kept() != whole.kept() || chunked.dropped() != whole.dropped())
        std::abort();
    if (single.size() > body.size() || whole.kept() * 188 > body.size())
        std::abort();
    return 0;
}
