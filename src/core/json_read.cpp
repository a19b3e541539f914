#include "core/json_read.h"

#include <QJsonValue>
#include <QTimeZone>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

JsonTypeError::JsonTypeError(const QString &key, const char *expected)
    : std::runtime_error(("JSON key \"" + key.toStdString() + "\" is not " + expected).c_str())
{
}

namespace {

bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

double readNumber(const QJsonObject &object, QStringView key, bool &present)
{
    const QJsonValue value = object.value(key);
    present = !isAbsent(value);
    if (!present)
        return 0.0;
    if (!value.isDouble())
        throw JsonTypeError(key.toString(), "a number");
    return value.toDouble();
}

} // namespace

qint64 truncatedInt64(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double limit = 9223372036854775807.0;
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    if (value <= -limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::trunc(value));
}

int truncatedInt(double value)
{
    const qint64 wide = truncatedInt64(value);
    if (wide > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (wide < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(wide);
}

int readInt(const QJsonObject &object, QStringView key, int fallback)
{
    bool present = false;
    const double number = readNumber(object, key, present);
    return present ? truncatedInt(number) : fallback;
}

qint64 readInt64(const QJsonObject &object, QStringView key, qint64 fallback)
{
    bool present = false;
    const double number = readNumber(object, key, present);
    return present ? truncatedInt64(number) : fallback;
}

std::optional<qint64> readOptionalInt(const QJsonObject &object, QStringView key)
{
    bool present = false;
    const double number = readNumber(object, key, present);
    if (!present)
        return std::nullopt;
    return truncatedInt64(number);
}

double readDouble(const QJsonObject &object, QStringView key, double fallback)
{
    bool present = false;
    const double number = readNumber(object, key, present);
    return present ? number : fallback;
}

std::optional<double> readOptionalDouble(const QJsonObject &object, QStringView key)
{
    bool present = false;
    const double number = readNumber(object, key, present);
    if (!present)
        return std::nullopt;
    return number;
}

QString readText(const QJsonObject &object, QStringView key, const QString &fallback)
{
    return readOptionalText(object, key).value_or(fallback);
}

std::optional<QString> readOptionalText(const QJsonObject &object, QStringView key)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return std::nullopt;
    if (!value.isString())
        throw JsonTypeError(key.toString(), "a text");
    return value.toString();
}

bool readBool(const QJsonObject &object, QStringView key, bool fallback)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return fallback;
    if (!value.isBool())
        throw JsonTypeError(key.toString(), "a boolean");
    return value.toBool();
}

bool readTrueOnly(const QJsonObject &object, QStringView key)
{
    const QJsonValue value = object.value(key);
    return value.isBool() && value.toBool();
}

QJsonObject readObject(const QJsonObject &object, QStringView key)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return {};
    if (!value.isObject())
        throw JsonTypeError(key.toString(), "an object");
    return value.toObject();
}

QJsonArray readArray(const QJsonObject &object, QStringView key)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return {};
    if (!value.isArray())
        throw JsonTypeError(key.toString(), "a list");
    return value.toArray();
}

QDateTime parseSiteDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u"0000-00-00"))
        return {};
    QString iso = trimmed;
    if (iso.size() > 10 && iso.at(10) == u' ')
        iso[10] = u'T';
    QDateTime parsed = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return {};
    // Site dates without a zone are UTC.
    if (parsed.timeSpec() == Qt::LocalTime)
        parsed.setTimeZone(QTimeZone::utc());
    return parsed.toUTC();
}

QDateTime readDate(const QJsonObject &object, QStringView key)
{
    const std::optional<QString> text = readOptionalText(object, key);
    return text ? parseSiteDate(*text) : QDateTime();
}
