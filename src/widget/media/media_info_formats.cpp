/*
 * Turns durations, dates, sizes, heights and speeds into short display texts. Each function
 * depends on its arguments alone, and the millisecond and "×" variants reuse the plain ones.
 */
#include "widget/media/media_info_formats.h"

#include <cmath>

using namespace Qt::StringLiterals;

QString fmtMediaDuration(double seconds)
{
    // NaN, infinities and negative values become 0 and show as "00:00"; 3725 splits into 1, 2 and
    // 5 and shows as "1:02:05".
    const qint64 total = std::isfinite(seconds) ? qMax<qint64>(0, std::llround(seconds)) : 0;
    const qint64 hours = total / 3600;
    const qint64 minutes = (total % 3600) / 60;
    const qint64 rest = total % 60;
    const QString mmss = u"%1:%2"_s.arg(minutes, 2, 10, QChar(u'0')).arg(rest, 2, 10, QChar(u'0'));
    return hours < 1 ? mmss : QString::number(hours) + u':' + mmss;
}

QString fmtMediaDurationD(qint64 milliseconds)
{
    // Whole seconds: the fraction is cut off, not rounded.
    const qint64 wholeSeconds = milliseconds / 1000;
    return fmtMediaDuration(double(wholeSeconds));
}

QString mediaInfoDateText(const QDateTime &date)
{
    const QDate day = date.date();
    return u"%1/%2/%3"_s.arg(day.day(), 2, 10, QChar(u'0')).arg(day.month(), 2, 10, QChar(u'0')).arg(day.year());
}

QString mediaInfoSizeText(double mebibytes)
{
    return QString::number(mebibytes, 'f', 2) + u" MB"_s;
}

QString mediaInfoHeightQuality(int height)
{
    // The tests run from the highest threshold down, so the first hit is the best label: 1200
    // gives "1080p".
    if (height >= 2160)
        return u"4K"_s;
    if (height >= 1440)
        return u"1440p"_s;
    if (height >= 1080)
        return u"1080p"_s;
    if (height >= 720)
        return u"720p"_s;
    if (height >= 480)
        return u"480p"_s;
    if (height >= 360)
        return u"360p"_s;
    return {};
}

QString mediaInfoSpeedLabel(double rate)
{
    if (rate == std::floor(rate))
        return QString::number(qint64(rate));
    // Trailing zeros go first, then a bare point: 1.5 passes through "1.50" to "1.5", and 2.001
    // through "2.00" and "2." to "2".
    QString text = QString::number(rate, 'f', 2);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString mediaInfoSpeedText(double rate)
{
    return mediaInfoSpeedLabel(rate) + u'×';
}
