#pragma once

#include "cast_engine/core/ts/ts_pmt_stream.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace cast_engine {

/// The PAT and PMT packets of a remuxed segment: one program (number 1, transport_stream_id 1) whose
/// PMT is on PID 0x1000, version 0, each table in one packet with continuity counter 0.
class TsPsiBuilder
{
public:
    static constexpr int pmtPid = 0x1000;

    /// The fixed PAT packet naming PMT PID 0x1000 for program 1.
    static QByteArray buildPatPacket();
    /// A PMT packet with `pcrPid` and the entries in order, no descriptors.
    static QByteArray buildPmtPacket(int pcrPid, const QList<TsPmtStream> &streams);
    /// `section` (its CRC included) in one 188-byte packet of `pid` that starts it, padded with 0xFF.
    static QByteArray wrapPsiInTsPacket(int pid, QByteArrayView section);
};

} // namespace cast_engine
