/*
 * Reads date texts into QDateTime values and writes them back as text for display.
 * parseIsoDateTime is the base of the ISO readings, and rolledOver does the calendar arithmetic,
 * so a day 32 carries into the next month instead of failing. Text that cannot be read comes back
 * unchanged from the converters and as "?" from the age. Formatting in the member's own date
 * pattern needs a live AppState.
 */
#include "core/date_helpers.h"

#include "core/app_state.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Counts months and then days from 1 January, so fields carry over: year 2023, month 13, day 32
// goes to 1 January 2024 and then to 1 February 2024. An invalid zone means local time; a year
// without a valid 1 January, such as 0, gives an invalid result.
QDateTime rolledOver(int year, int month, int day, qint64 milliseconds, const QTimeZone &zone)
{
    const QDate base(year, 1, 1);
    if (!base.isValid())
        return {};
    const QDate date = base.addMonths(month - 1).addDays(day - 1);
    if (zone.isValid())
        return QDateTime(date, QTime(0, 0), zone).addMSecs(milliseconds);
    return QDateTime(date, QTime(0, 0)).addMSecs(milliseconds);
}

} // namespace

std::optional<IsoDateTime> parseIsoDateTime(const QString &text)
{
    // The year takes up to six digits but gives back what month and day need, so 20240131T0930
    // reads as 2024-01-31 09:30.
    static const QRegularExpression pattern(
        uR"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?\s?(Z|[+-]\d\d(?::?\d\d)?)?)?$)"_s,
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int year = match.captured(1).toInt();
    const int month = match.captured(2).toInt();
    const int day = match.captured(3).toInt();
    // Groups that took no part in the match capture an empty text, which toInt() reads as 0; a
    // date alone is therefore midnight.
    const int hour = match.captured(4).toInt();
    const int minute = match.captured(5).toInt();
    const int second = match.captured(6).toInt();
    // Padded or cut to six digits: ".5" becomes 500000 microseconds, ".1234567" becomes 123456, of
    // which 123 ms go into the time and 456 into result.microseconds.
    const QString fraction = QString(match.captured(7) + u"000000"_s).left(6);
    const int fractionMicros = fraction.toInt();
    const QString zoneText = match.captured(8);

    IsoDateTime result;
    result.hasZone = !zoneText.isEmpty();
    result.microseconds = fractionMicros % 1000;
    qint64 ms = ((qint64(hour) * 60 + minute) * 60 + second) * 1000 + fractionMicros / 1000;
    QTimeZone zone;
    if (result.hasZone) {
        zone = QTimeZone::utc();
        if (zoneText.compare(u"Z", Qt::CaseInsensitive) != 0) {
            const int sign = zoneText.startsWith(u'-') ? -1 : 1;
            const QString digits = zoneText.mid(1).remove(u':');
            const int offsetMinutes = digits.left(2).toInt() * 60 + digits.mid(2).toInt();
            // Subtracting the offset gives UTC: 10:00+02:00 loses 120 minutes and becomes 08:00.
            // The sum may drop below zero or pass a full day; rolledOver then moves the date.
            ms -= sign * qint64(offsetMinutes) * 60'000;
        }
    }
    result.dateTime = rolledOver(year, month, day, ms, zone);
    if (!result.dateTime.isValid())
        return std::nullopt;
    return result;
}

QString localIsoText(const QDateTime &dateTime, int microseconds)
{
    QString text = dateTime.toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s);
    // QDateTime stops at milliseconds, so the finer digits are appended, padded to three: .123
    // with 7 becomes .123007. The value must lie between 0 and 999.
    if (microseconds != 0)
        text += u"%1"_s.arg(microseconds, 3, 10, QLatin1Char('0'));
    return text;
}

QString convertUtcToLocal(const QString &text)
{
    if (text.isEmpty())
        return text;
    QString candidate = text;
    // Text without a UTC mark is taken as UTC: "2024-01-31 09:30" becomes "2024-01-31T09:30Z". One
    // with another offset gets the Z as well, does not parse and is returned unchanged.
    if (!(text.endsWith(u'Z') || text.contains(u"+00:00") || text.contains(u"-00:00"))) {
        if (!candidate.contains(u'T'))
            candidate.replace(u' ', u'T');
        candidate += u'Z';
    }
    // A date without a time does not parse once "Z" is appended.
    if (!candidate.contains(u'T'))
        return text;
    const std::optional<IsoDateTime> parsed = parseIsoDateTime(candidate);
    if (!parsed)
        return text;
    return localIsoText(parsed->dateTime.toLocalTime(), parsed->microseconds);
}

QString formatDate(const QString &text, const QString &pattern, bool showTime, const QLocale &locale)
{
    if (text.isEmpty())
        return {};
    const QString outputPattern = showTime ? pattern + u" HH:mm"_s : pattern;
    static const QRegularExpression isoStart(u"^\\d{4}-\\d{2}-\\d{2}"_s);
    QDateTime dateTime;
    if (isoStart.match(text).hasMatch()) {
        const std::optional<IsoDateTime> parsed = parseIsoDateTime(text);
        if (!parsed)
            return text;
        // A text with a zone shows its UTC clock time.
        dateTime = parsed->hasZone ? parsed->dateTime.toUTC() : parsed->dateTime;
    } else {
        // dd/MM/yyyy, trailing text accepted and ranges not checked.
        static const QRegularExpression dayFirst(u"^(\\d{1,2})/(\\d{1,2})/(\\d{1,4})"_s);
        const QRegularExpressionMatch match = dayFirst.match(text);
        if (!match.hasMatch())
            return text;
        // 31/02/2024 counts 30 days on from 1 February and shows as 2 March 2024. The empty zone
        // selects local time.
        dateTime = rolledOver(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt(), 0, {});
        if (!dateTime.isValid())
            return text;
    }
    const QString formatted = locale.toString(dateTime, outputPattern);
    return formatted.isEmpty() ? text : formatted;
}

QString formatDate(const QString &text, bool showTime)
{
    return formatDate(text, AppState::instance().currentUser().dateFormat, showTime);
}

// Throws std::out_of_range beyond the limit on either side, so callers need to handle it; the text
// readers return a fallback instead.
QString formatDateFromUnixUtcSeconds(qint64 seconds)
{
    constexpr qint64 limit = 8'640'000'000'000;
    if (seconds > limit || seconds < -limit)
        throw std::out_of_range("seconds beyond the calendar's range");
    const QDateTime local = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).toLocalTime();
    // The local time is passed on without a zone on purpose: formatDate would turn a text with a
    // zone back into UTC clock time.
    return formatDate(localIsoText(local), true);
}

QString formatMessageTimestamp(const QDateTime &dateTime, const QDateTime &now)
{
    const QDateTime local = dateTime.toLocalTime();
    const QString time = local.toString(u"HH:mm"_s);
    // Both times are made local first, so "today" means the local calendar day and not the UTC
    // one.
    if (local.date() == now.toLocalTime().date())
        return time;
    return QLocale().toString(local.date(), AppState::instance().currentUser().dateFormat) + u' ' + time;
}

QString formatAgeFromBirthday(const QString &text, const std::optional<QString> &inputFormat, const QDate &today)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return u"?"_s;
    QDate birth;
    if (!inputFormat) {
        if (const auto parsed = parseIsoDateTime(trimmed))
            birth = parsed->dateTime.date();
    } else {
        birth = QDate::fromString(trimmed, *inputFormat);
        if (!birth.isValid()) {
            // Loose reading: the numbers in the order the pattern names year, month and day.
            static const QRegularExpression numbers(u"\\d+"_s);
            QList<int> values;
            for (auto it = numbers.globalMatch(trimmed); it.hasNext();)
                values.append(it.next().captured().toInt());
            const QString fields = inputFormat->toLower();
            // For dd/MM/yyyy the letters stand at d 0, m 3 and y 6. Sorted by position, they
            // assign the numbers of "5-3-1990" to day 5, month 3 and year 1990. Without exactly
            // three numbers and all three letters the date stays invalid.
            const qsizetype y = fields.indexOf(u'y'), m = fields.indexOf(u'm'), d = fields.indexOf(u'd');
            if (values.size() == 3 && y >= 0 && m >= 0 && d >= 0) {
                QList<std::pair<qsizetype, QChar>> order {{y, u'y'}, {m, u'm'}, {d, u'd'}};
                std::sort(order.begin(), order.end());
                int year = 0, month = 0, day = 0;
                for (int i = 0; i < 3; ++i) {
                    const QChar field = order.at(i).second;
                    (field == u'y' ? year : field == u'm' ? month : day) = values.at(i);
                }
                birth = QDate(year, month, day);
            }
        }
    }
    if (!birth.isValid())
        return u"?"_s;
    int age = today.year() - birth.year();
    // A birthday still ahead this year takes one off: born 20 May 2000, the age on 19 May 2020 is
    // 19.
    if (today.month() < birth.month() || (today.month() == birth.month() && today.day() < birth.day()))
        --age;
    return age > 0 ? QString::number(age) : u"?"_s;
}
