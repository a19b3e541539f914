/*
 * Builds the ffprobe command line and reads keyframe byte positions back from the CSV it prints,
 * in listing order.
 */
#include "ffprobe_keyframes.h"

using namespace Qt::StringLiterals;

QStringList FfprobeKeyframes::arguments(const QString &path)
{
    return {u"-v"_s,  u"error"_s, u"-select_streams"_s, u"v:0"_s, u"-show_entries"_s, u"packet=pos,flags"_s, u"-of"_s,
            u"csv"_s, path};
}

QList<qint64> FfprobeKeyframes::positions(const QByteArray &listing)
{
    QList<qint64> found;
    for (const QByteArray &line : listing.split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        // The line "packet,564,K__" gives 564; blank or shorter lines are passed over.
        if (fields.size() >= 3 && fields.at(0) == "packet" && fields.at(2).contains('K'))
            found.append(fields.at(1).toLongLong());
    }
    return found;
}
