/*
 * Reads integers, flags and dates from loosely typed message JSON, giving 0, false or an invalid
 * date where a value cannot be used. Each reader checks the JSON type first and treats text as a
 * separate case.
 */
#include "model/message_readers.h"

#include "model/date_text.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

using namespace Qt::StringLiterals;

qint64 parseMessageInt(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return 0;
    if (value.isDouble()) {
        const double number = value.toDouble();
        return std::isfinite(number) ? static_cast<qint64>(std::trunc(number)) : 0;
    }
    bool ok = false;
    // A boolean's text is "true" or "false", which is no number, so it gives 0, as does "12.5".
    const qint64 parsed = value.toVariant().toString().toLongLong(&ok);
    return ok ? parsed : 0;
}

bool parseMessageBool(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble()) {
        // QJsonValue keeps no integer/real distinction, so 1.0 and 1 both read as the integer 1.
        const double number = value.toDouble();
        // 2 counts as true, but 0.5 does not, because it is no integer.
        return number == std::trunc(number) && number != 0.0;
    }
    if (value.isString())
        return value.toString() == u"1" || value.toString() == u"true";
    return false;
}

QDateTime parseMessageDate(const QJsonValue &value)
{
    if (!value.isString())
        return {};
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return {};
    // The anchored pattern admits no offset, so "2024-05-01T10:00:00Z" goes on to
    // parseLocalDateTime.
    static const QRegularExpression siteForm(uR"(^(\d{4})-(\d{2})-(\d{2})[ T](\d{2}):(\d{2}):(\d{2})(\.\d+)?$)"_s);
    const QRegularExpressionMatch match = siteForm.match(text);
    if (match.hasMatch()) {
        const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
        const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
        return QDateTime(date, time, QTimeZone::utc());
    }
    return parseLocalDateTime(text);
}
