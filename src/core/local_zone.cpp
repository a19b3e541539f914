#include "core/local_zone.h"

#include <QTimeZone>

#include <limits>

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

// An offset of the zone and the UTC times it holds for, [from, to): between two of the zone's changes.
struct OffsetSpan
{
    qint64 fromMs = 0;
    qint64 toMs = 0;
    int offsetSeconds = 0;
};

// The zone's offset at the instant. The span around the last instant is kept (per thread), so that the
// dates of a page, mostly from the same months, cost one reading of the zone's rules instead of one each.
int offsetAt(const QTimeZone &zone, const QDateTime &instant, qint64 utcMs)
{
    thread_local OffsetSpan span;
    if (utcMs >= span.fromMs && utcMs < span.toMs)
        return span.offsetSeconds;
    const int offset = zone.offsetFromUtc(instant);
    // The last change at or before the instant and the first after it.
    const QTimeZone::OffsetData before = zone.previousTransition(instant.addMSecs(1));
    const QTimeZone::OffsetData after = zone.nextTransition(instant);
    const qint64 fromMs
        = before.atUtc.isValid() ? before.atUtc.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    const qint64 toMs = after.atUtc.isValid() ? after.atUtc.toMSecsSinceEpoch() : std::numeric_limits<qint64>::max();
    // Kept only when the zone's changes agree with its offset here; otherwise every instant is looked up.
    const bool agrees = fromMs <= utcMs && utcMs < toMs && (!before.atUtc.isValid() || before.offsetFromUtc == offset);
    span = agrees ? OffsetSpan {fromMs, toMs, offset} : OffsetSpan {};
    return offset;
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
    const qint64 wallMs = utcMs + qint64(offsetAt(zone, instant, utcMs)) * 1000;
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
