#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

namespace cast_engine {

/// Drops the DVB service-information packets (PIDs 0x10 to 0x14, 0x1E and 0x1F: NIT, SDT, BAT, EIT,
/// RST, TDT, TOT, DIT, SIT) from an MPEG-TS body fed to it chunk by chunk, for receivers that choke on
/// them. Every other packet passes unchanged (PAT, PMT, null packets and every elementary stream);
/// bytes before a sync byte are discarded, at the end of the body too, so what `flush` returns is the
/// start of a packet cut short. Any split of a body into chunks gives the same output and counts as a
/// single pass over it.
///
/// One per streamed answer; it holds at most one partial packet between chunks.
class TsDvbStripper
{
public:
    static constexpr qsizetype packetSize = 188;

    /// Whether the PID is one of the DVB service-information PIDs.
    static constexpr bool isDvbPid(int pid) { return (pid >= 0x10 && pid <= 0x14) || pid == 0x1E || pid == 0x1F; }

    /// The bytes to pass on now: the whole packets of the pending bytes followed by `chunk` whose PID is
    /// not a DVB one. The tail that does not yet form a whole packet is kept for the next call.
    QByteArray process(QByteArrayView chunk);
    /// The pending bytes (fewer than a packet, beginning with a sync byte), unfiltered; empties them.
    QByteArray flush();

    /// Packets passed on.
    qint64 kept() const { return _kept; }
    /// Packets dropped for their DVB PID.
    qint64 dropped() const { return _dropped; }
    /// "TsDvbStripper(kept=" + kept + ", dropped=" + dropped + ")".
    QString toString() const;

private:
    /// Filters `data` from its start, appending kept packets to `out`; returns where the unfinished tail
    /// begins.
    qsizetype scan(const char *data, qsizetype size, QByteArray &out);

    QByteArray _pending;
    qint64 _kept = 0;
    qint64 _dropped = 0;
};

} // namespace cast_engine
