#pragma once

#include "cast_engine/core/ts/ts_pmt_stream.h"

#include <QByteArrayView>
#include <QList>

#include <optional>

namespace cast_engine {

/// Reads the program tables of an MPEG-TS segment held whole, in 188-byte steps from offset 0. No
/// byte outside the data is ever read; fields that would lie outside it are not read at all.
class TsScan
{
public:
    /// The PMT PID of the first program (program_number other than 0) of the first PAT that names
    /// one; none without such a PAT. Throws `TsScanError` when a PAT's program loop runs past the end
    /// of the data before such an entry.
    static std::optional<int> findPmtPid(QByteArrayView bytes);

    /// The elementary streams of the first PMT section on `pmtPid`, in table order. The section is
    /// read from its first packet on, so one that spans packets yields the entries that packet holds
    /// followed by whatever the next bytes make of it.
    static QList<TsPmtStream> readPmtStreams(QByteArrayView bytes, int pmtPid);
};

} // namespace cast_engine
