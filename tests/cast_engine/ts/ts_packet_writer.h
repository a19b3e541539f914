#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

// Writes MPEG-TS packets byte by byte, for the cases that need exact bytes: keyframe marks with and
// without a PES start, time stamps of any value, and PAT and PMT packets anywhere in a file.
class TsPacketWriter
{
public:
    static constexpr int videoPid = 0x100;
    static constexpr int pmtPid = 0x1000;

    // One transport packet; bytes after the payload are 0xFF.
    struct Packet
    {
        int pid = videoPid;
        bool payloadUnitStart = false;
        bool randomAccess = false;
        // An adaptation field and no payload (adaptation_field_control 2).
        bool adaptationOnly = false;
        // An adaptation field whose length byte is 0.
        bool emptyAdaptationField = false;
        // Stuffing bytes in the adaptation field, which then is present.
        int stuffing = 0;
        QByteArray payload {};
    };

    static QByteArray packet(const Packet &spec);
    // A PES header (stream id 0xE0 for video) with an optional time stamp, then `elementary`.
    static QByteArray pes(std::optional<qint64> pts, const QByteArray &elementary, int streamId = 0xE0);
    // An access unit delimiter and a NAL unit of type 5 (IDR) or 1, behind four- or three-byte starts.
    static QByteArray accessUnit(bool idr, bool fourByteStart = true);

    // A keyframe as encoders write it: PUSI, random_access_indicator, a video PES with its time stamp
    // and an IDR picture.
    static QByteArray keyframe(qint64 pts);
    // A keyframe marked only by the random_access_indicator, in a packet that starts no PES.
    static QByteArray markedOnly();
    // A video PES start of a picture that is not a keyframe.
    static QByteArray frame(qint64 pts);
    static QByteArray nullPackets(int count);

    // A PAT naming `programPid` for program 1 (after a program 0 entry when `networkFirst`), with
    // `pointer` filler bytes before the section.
    static QByteArray pat(int programPid = pmtPid, int pointer = 0, bool networkFirst = false);
    static QByteArray pmt(int programPid = pmtPid);

    // Keyframes at the given time stamps, each followed by `fillerPackets` null packets.
    static QByteArray groups(const QList<qint64> &pts, int fillerPackets);
};
