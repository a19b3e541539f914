/*
 * Converts JSON values whose type may vary into plain C++ values, with a different answer to a
 * wrong type in each group. The text and integer forms fall back to another reading or 0, the
 * optional readers give none, and the check functions call the readers of core/json_read.h only
 * for the exception they may throw.
 */
#include "model/json_value_forms.h"

#include "core/json_read.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

QString jsonTextForm(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return {};
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // Holds for whole numbers, so 2001.0 prints as "2001", while 7.5 turns into 7, differs,
        // and takes the real form below.
        if (number == static_cast<double>(static_cast<qint64>(number)))
            return QString::number(static_cast<qint64>(number));
        // 17 significant digits are enough to read back the same double, though 0.1 then shows as
        // 0.10000000000000001.
        return QString::number(number, 'g', 17);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return {};
}

int looseInt(const QJsonValue &value)
{
    if (value.isDouble())
        return truncatedInt(value.toDouble());
    if (value.isString()) {
        bool ok = false;
        // toInt accepts the whole text or nothing: " 12 " gives 12, but "12.5" gives 0, unlike the
        // number 12.5, which is truncated. A text beyond the range of int gives 0 too.
        const int parsed = value.toString().trimmed().toInt(&ok);
        return ok ? parsed : 0;
    }
    return 0;
}

QList<QJsonObject> objectElements(const QJsonObject &object, QStringView key)
{
    QList<QJsonObject> objects;
    for (const QJsonValue &element : readArray(object, key)) {
        if (element.isObject())
            objects.append(element.toObject());
    }
    return objects;
}

std::optional<QJsonObject> objectIfObject(const QJsonObject &object, QStringView key)
{
    const QJsonValue value = object.value(key);
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

std::optional<int> intIfNumber(const QJsonObject &object, QStringView key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return std::nullopt;
    return truncatedInt(value.toDouble());
}

std::optional<double> doubleIfNumber(const QJsonObject &object, QStringView key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

void checkNumberKeys(const QJsonObject &object, std::initializer_list<QStringView> keys)
{
    for (const QStringView key : keys)
        readOptionalDouble(object, key);
}

void checkTextKeys(const QJsonObject &object, std::initializer_list<QStringView> keys)
{
    for (const QStringView key : keys)
        readOptionalText(object, key);
}
