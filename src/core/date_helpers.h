#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

/// An ISO-8601 date-time as the site writes it: date (with or without dashes), then optionally "T" or a space,
/// HH[:MM[:SS[.fraction]]] and a zone ("Z" or ±HH[:MM]). Out-of-range fields roll over into the next unit.
struct IsoDateTime
{
    QDateTime dateTime;
    /// Microseconds beyond the milliseconds (0 to 999).
    int microseconds = 0;
    bool hasZone = false;
};
std::optional<IsoDateTime> parseIsoDateTime(const QString &text);
/// "YYYY-MM-DDTHH:MM:SS.mmm", three more digits when the microseconds are not zero.
QString localIsoText(const QDateTime &dateTime, int microseconds = 0);

/// A site time (UTC, zone or not) as local ISO text; the input unchanged when it does not parse.
QString convertUtcToLocal(const QString &text);
/// The text in the given date pattern (" HH:mm" added with showTime), in the locale's language. ISO texts and
/// "dd/MM/yyyy" texts are read; anything else comes back unchanged.
QString formatDate(const QString &text, const QString &pattern, bool showTime = false, const QLocale &locale = {});
/// formatDate with the signed-in member's date format.
QString formatDate(const QString &text, bool showTime = false);
QString formatDateFromUnixUtcSeconds(qint64 seconds);
/// "HH:mm" for a time of today, else the member's date, a space and "HH:mm".
QString formatMessageTimestamp(const QDateTime &dateTime, const QDateTime &now = QDateTime::currentDateTime());
/// The age in whole years, or "?" for empty, unreadable, future or current-year dates. inputFormat, when
/// given, is tried strictly and then loosely (any case, any delimiters, any field lengths).
QString formatAgeFromBirthday(const QString &text, const std::optional<QString> &inputFormat = std::nullopt,
                              const QDate &today = QDate::currentDate());
