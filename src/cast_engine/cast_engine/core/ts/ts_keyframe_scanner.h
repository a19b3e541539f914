#pragma once

#include "cast_engine/core/ts/keyframe_info.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>
#include <stop_token>

class QIODevice;

namespace cast_engine {

/// Finds the keyframes of an MPEG-TS recording (188-byte transport packets) and copies its first PAT
/// and PMT packets.
///
/// Every scan reads the whole device from its start in chunks of `chunkBytes`, so memory stays at one
/// chunk whatever the file's size. A slice that does not begin with the sync byte is skipped: there
/// is no resynchronisation. The scans block: the casting engine runs them on a worker thread. They
/// share nothing, so several may run at once on different devices. When `stop` is requested, a scan
/// ends at its next chunk with what it had found; callers drop that. Read failures throw TsFileError
/// (a file is closed first).
class TsKeyframeScanner
{
public:
    static constexpr qsizetype packetBytes = 188;
    /// 1,024 packets.
    static constexpr qsizetype chunkBytes = 192512;
    /// The start of the file searched for the PAT and PMT: 340 packets.
    static constexpr qsizetype patPmtWindowBytes = 63920;

    /// Offsets of the packets that start keyframes: marked by the random_access_indicator, or
    /// beginning a video PES whose packet holds an H.264 IDR start. Always begins with 0; sorted and
    /// without repeats. [0] for a device shorter than a packet or without any sync byte.
    static QList<qint64> findKeyframeOffsets(QIODevice &device, std::stop_token stop = {});
    /// Opens `path` for reading; throws TsFileError when it cannot.
    static QList<qint64> findKeyframeOffsets(const QString &path, std::stop_token stop = {});

    /// The keyframes (as above) whose packets also begin a video PES with a presentation time stamp,
    /// by offset, the first of them also recorded at offset 0 when it lies later. None when there is
    /// no such keyframe.
    static std::optional<QList<KeyframeInfo>> findKeyframeOffsetsWithPts(QIODevice &device, std::stop_token stop = {});
    static std::optional<QList<KeyframeInfo>> findKeyframeOffsetsWithPts(const QString &path,
                                                                         std::stop_token stop = {});

    /// The first PAT packet within the first `patPmtWindowBytes`, followed by the first later packet
    /// on the PID of its first program's PMT: 376 bytes, or the PAT alone (188) when that PMT is not
    /// there. None without a PAT. Looks only at the slices that begin at multiples of 188.
    static std::optional<QByteArray> extractPatPmt(QIODevice &device);
    static std::optional<QByteArray> extractPatPmt(const QString &path);

    /// Whether one 188-byte slice starts a keyframe, as the byte scan counts it.
    static bool isKeyframePacket(QByteArrayView packet);
    /// The presentation time stamp of a slice that the time-stamp scan records, or none.
    static std::optional<qint64> keyframePts(QByteArrayView packet);
};

} // namespace cast_engine
