#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <stdexcept>

/// Tolerant readers for the site's JSON. An absent key and JSON null take the given default; numbers may
/// arrive as integers or reals (reals are truncated toward zero where an integer is read). A value present
/// with the wrong type throws JsonTypeError, so a record reader fails as a whole and its operation reports a
/// lost connection.
class JsonTypeError : public std::runtime_error
{
public:
    JsonTypeError(const QString &key, const char *expected);
};

int readInt(const QJsonObject &object, QStringView key, int fallback = 0);
qint64 readInt64(const QJsonObject &object, QStringView key, qint64 fallback = 0);
std::optional<qint64> readOptionalInt(const QJsonObject &object, QStringView key);
double readDouble(const QJsonObject &object, QStringView key, double fallback = 0.0);
std::optional<double> readOptionalDouble(const QJsonObject &object, QStringView key);
QString readText(const QJsonObject &object, QStringView key, const QString &fallback = {});
std::optional<QString> readOptionalText(const QJsonObject &object, QStringView key);
bool readBool(const QJsonObject &object, QStringView key, bool fallback = false);
/// True only for JSON true; any other value, of any type, is false. Never throws.
bool readTrueOnly(const QJsonObject &object, QStringView key);
QJsonObject readObject(const QJsonObject &object, QStringView key);
QJsonArray readArray(const QJsonObject &object, QStringView key);
/// A site date (UTC, "YYYY-MM-DD HH:MM:SS" or ISO-8601); "0000-00-00 00:00:00", an empty text and an
/// unreadable text give an invalid date-time. A non-text value throws.
QDateTime readDate(const QJsonObject &object, QStringView key);

/// Number conversions shared by the readers: truncation toward zero, clamped to the target range.
qint64 truncatedInt64(double value);
int truncatedInt(double value);
/// Parses a site date text as UTC; see readDate.
QDateTime parseSiteDate(const QString &text);
