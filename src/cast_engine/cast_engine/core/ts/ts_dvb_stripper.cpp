#include "cast_engine/core/ts/ts_dvb_stripper.h"

#include <cstring>

using namespace Qt::StringLiterals;

namespace cast_engine {

namespace {

constexpr char syncByte = 0x47;

} // namespace

QByteArray TsDvbStripper::process(QByteArrayView chunk)
{
    QByteArray out;
    if (chunk.isEmpty())
        return out;
    out.reserve(_pending.size() + chunk.size());
    qsizetype offset = 0;
    if (!_pending.isEmpty()) {
        // Finish the pending packet on a small buffer of its own; the rest of the chunk is then read in
        // place. The pending bytes begin with a sync byte and never make a whole packet, so with a packet's
        // worth of the chunk behind them the scan ends inside the chunk's part.
        const qsizetype borrowed = qMin(chunk.size(), packetSize);
        QByteArray joined = _pending;
        joined.append(chunk.first(borrowed));
        const qsizetype pendingSize = _pending.size();
        const qsizetype end = scan(joined.constData(), joined.size(), out);
        if (borrowed < packetSize) {
            _pending = joined.sliced(end);
            return out;
        }
        offset = end - pendingSize;
    }
    const qsizetype end = offset + scan(chunk.data() + offset, chunk.size() - offset, out);
    _pending.resize(0);
    _pending.append(chunk.sliced(end));
    return out;
}

QByteArray TsDvbStripper::flush()
{
    QByteArray rest;
    rest.swap(_pending);
    return rest;
}

QString TsDvbStripper::toString() const
{
    return u"TsDvbStripper(kept="_s + QString::number(_kept) + u", dropped="_s + QString::number(_dropped) + u')';
}

qsizetype TsDvbStripper::scan(const char *data, qsizetype size, QByteArray &out)
{
    qsizetype i = 0;
    // Kept packets that follow one another are copied in one piece.
    qsizetype runStart = 0;
    qsizetype runLength = 0;
    const auto flushRun = [&] {
        if (runLength > 0)
            out.append(data + runStart, runLength);
        runLength = 0;
    };
    while (i < size) {
        // Bytes before a sync byte are dropped even in the tail, so that where the body is cut into
        // chunks never changes what passes.
        if (data[i] != syncByte) {
            flushRun();
            const void *next = std::memchr(data + i, syncByte, size_t(size - i));
            i = next ? static_cast<const char *>(next) - data : size;
            continue;
        }
        if (i + packetSize > size)
            break;
        const int pid
            = ((static_cast<unsigned char>(data[i + 1]) & 0x1F) << 8) | static_cast<unsigned char>(data[i + 2]);
        if (isDvbPid(pid)) {
            flushRun();
            ++_dropped;
        } else {
            if (runLength == 0)
                runStart = i;
            runLength += packetSize;
            ++_kept;
        }
        i += packetSize;
    }
    flushRun();
    return i;
}

} // namespace cast_engine
