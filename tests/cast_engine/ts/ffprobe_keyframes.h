#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The reference list of a recording's keyframes: ffprobe's listing of the positions and flags of its
// video packets.
struct FfprobeKeyframes
{
    // The arguments of `ffprobe` that list them as CSV on its standard output.
    static QStringList arguments(const QString &path);
    // The positions of the key packets in that listing.
    static QList<qint64> positions(const QByteArray &listing);
};
