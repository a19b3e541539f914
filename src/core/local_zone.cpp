#include "core/local_zone.h"

#include <QTimeZone>

namespace {

// The system zone when Qt's reading of it agrees with the C library's local time now; otherwise none, and
// every conversion takes QDateTime's own local-time path.
QTimeZone readSystemZone()
{
    QTimeZone zone = QTimeZone::systemTimeZone();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (!zone.isValid() || zone.offsetFromUtc(now) != now.toLocalTime().offsetFromUtc())
        return {};
    return zone;
}

const QTimeZone &processZone()
{
    static const QTimeZone zone = readSystemZone();
    return zone;
}

void writeDigits(QChar *out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = QChar(u'0' + value % 10);
        value /= 10;
    }
}

QString qtLocalText(const QDateTime &instant)
{
    return instant.toLocalTime().toString(Qt::ISODateWithMs);
}

} // namespace

QString LocalZone::isoText(const QDateTime &instant)
{
    if (!instant.isValid())
        return {};
    const QTimeZone &zone = processZone();
    const qint64 utcMs = instant.toMSecsSinceEpoch();
    // Before 1970 QDateTime guesses local time its own way, which a zone's rules need not match.
    if (!zone.isValid() || utcMs < 0)
        return qtLocalText(instant);
    const qint64 wallMs = utcMs + qint64(zone.offsetFromUtc(instant)) * 1000;
    const QDateTime wall = QDateTime::fromMSecsSinceEpoch(wallMs, Qt::UTC);
    const QDate date = wall.date();
    const QTime time = wall.time();
    // Qt writes years outside four digits its own way.
    if (date.year() < 1 || date.year() > 9999)
        return qtLocalText(instant);
    QString text(23, Qt::Uninitialized);
    QChar *out = text.data();
    writeDigits(out, date.year(), 4);
    out[4] = u'-';
    writeDigits(out + 5, date.month(), 2);
    out[7] = u'-';
    writeDigits(out + 8, date.day(), 2);
    out[10] = u'T';
    writeDigits(out + 11, time.hour(), 2);
    out[13] = u':';
    writeDigits(out + 14, time.minute(), 2);
    out[16] = u':';
    writeDigits(out + 17, time.second(), 2);
    out[19] = u'.';
    writeDigits(out + 20, time.msec(), 3);
    return text;
}
