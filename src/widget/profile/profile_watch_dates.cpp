/*
 * Turns the site's watch times into local days, labels and month keys for the diary. The label and
 * the month key both ask profileWatchDiaryDate, so they agree on which watches have no date, and
 * datedText filters blank and zero dates before anything is converted.
 */
#include "widget/profile/profile_watch_dates.h"

#include "core/date_helpers.h"
#include "generated/s.h"

#include <QLocale>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The trimmed watch date, or empty when the site sent none or its zero date.
QString datedText(const UserProfileWatchItem &item)
{
    const QString trimmed = item.watchedAt.value_or(QString()).trimmed();
    return trimmed.startsWith(u"0000-00-00") ? QString() : trimmed;
}

} // namespace

std::optional<QDate> profileWatchDiaryDate(const UserProfileWatchItem &item)
{
    const QString trimmed = datedText(item);
    if (trimmed.isEmpty())
        return std::nullopt;
    const QString local = convertUtcToLocal(trimmed);
    QString isoText = local;
    // The ISO form wants a "T" between date and time, so "2024-03-05 18:07:00" becomes
    // "2024-03-05T18:07:00" before parsing.
    if (!isoText.contains(u'T') && isoText.contains(u' '))
        isoText.replace(isoText.indexOf(u' '), 1, u'T');
    if (const std::optional<IsoDateTime> parsed = parseIsoDateTime(isoText)) {
        // A zoned time can fall on another local day than its text shows; a zoneless one is taken
        // as it stands.
        const QDateTime value = parsed->hasZone ? parsed->dateTime.toLocalTime() : parsed->dateTime;
        if (value.date().isValid())
            return value.date();
    }
    // Text the parser refuses can still open with a usable day; QDate then rejects impossible ones
    // such as 2024-02-31.
    static const QRegularExpression dayStart(u"^(\\d{4})-(\\d{2})-(\\d{2})"_s);
    const QRegularExpressionMatch match = dayStart.match(local);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate day(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

QString profileWatchDiaryDateLabel(const UserProfileWatchItem &item)
{
    const QString trimmed = datedText(item);
    // An unreadable date counts as none, as in the day column and the month badge.
    if (trimmed.isEmpty() || !profileWatchDiaryDate(item))
        return S::current()->entryWatchedNoDate();
    return formatDate(convertUtcToLocal(trimmed), false);
}

QString profileWatchDiaryMonthKey(const UserProfileWatchItem &item)
{
    const std::optional<QDate> day = profileWatchDiaryDate(item);
    if (!day)
        return u"undated"_s;
    // The month is padded to two digits, so March 2024 gives "2024-03" and not "2024-3".
    return u"%1-%2"_s.arg(day->year()).arg(day->month(), 2, 10, QChar(u'0'));
}

QString profileWatchDiaryMonthBadge(const QDate &date, const QString &languageCode)
{
    if (!date.isValid())
        return {};
    return QLocale(languageCode).toString(date, u"MMM"_s).toUpper();
}

QString formatActivityDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    static const QRegularExpression timeOfDay(u"\\d{1,2}:\\d{2}"_s);
    // The time is looked for in the text as it came, so a bare date gets no clock time from the
    // conversion.
    return formatDate(convertUtcToLocal(trimmed), timeOfDay.match(trimmed).hasMatch());
}
