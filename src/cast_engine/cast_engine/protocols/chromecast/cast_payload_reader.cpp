/*
 * Reads single members of a JSON object by kind, keeping absence apart from error. Each read first
 * asks present() whether there is a value at all, then checks its JSON kind, and converts after
 * both. Because the kind is settled before the conversion, Qt's silent fallbacks (an empty text,
 * 0, false) do not stand in for a mistyped member.
 */
#include "cast_engine/protocols/chromecast/cast_payload_reader.h"

#include <QVariant>

namespace cast_engine::CastPayloadReader {

namespace {

/// None for an absent or null member.
std::optional<QJsonValue> present(const QJsonObject &object, QStringView key)
{
    // Qt gives undefined for a missing key and null for a written null; these are distinct kinds,
    // so both are tested.
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return value;
}

// Marked noreturn because callers run straight on to their conversion after calling it, relying on
// the throw to stop them.
[[noreturn]] void mistyped(QStringView key, const char *expected)
{
    throw CastPayloadError("\"" + key.toString().toStdString() + "\" is not " + expected);
}

} // namespace

// Builds on optionalText, so a wrong kind throws there first and what is left here is absence.
// Null counts as missing; an empty string is present and is returned.
QString requiredText(const QJsonObject &object, QStringView key)
{
    const std::optional<QString> text = optionalText(object, key);
    if (!text)
        throw CastPayloadError("\"" + key.toString().toStdString() + "\" is missing");
    return *text;
}

std::optional<QString> optionalText(const QJsonObject &object, QStringView key)
{
    const std::optional<QJsonValue> value = present(object, key);
    if (!value)
        return std::nullopt;
    if (!value->isString())
        mistyped(key, "a text");
    return value->toString();
}

qint64 requiredInteger(const QJsonObject &object, QStringView key)
{
    const std::optional<QJsonValue> value = present(object, key);
    if (!value)
        throw CastPayloadError("\"" + key.toString().toStdString() + "\" is missing");
    // Qt's reader keeps every number without a fractional part that fits 64 bits as an integer.
    if (!value->isDouble() || value->toVariant().typeId() != QMetaType::LongLong)
        mistyped(key, "an integer");
    return value->toInteger();
}

std::optional<double> optionalReal(const QJsonObject &object, QStringView key)
{
    const std::optional<QJsonValue> value = present(object, key);
    if (!value)
        return std::nullopt;
    // Qt's isDouble holds for integers too, so 5 passes and comes back as 5.0.
    if (!value->isDouble())
        mistyped(key, "a number");
    return value->toDouble();
}

std::optional<bool> optionalBool(const QJsonObject &object, QStringView key)
{
    const std::optional<QJsonValue> value = present(object, key);
    if (!value)
        return std::nullopt;
    if (!value->isBool())
        mistyped(key, "a boolean");
    return value->toBool();
}

// An empty object {} counts as present, so callers then find its members absent one by one.
std::optional<QJsonObject> optionalObject(const QJsonObject &object, QStringView key)
{
    const std::optional<QJsonValue> value = present(object, key);
    if (!value)
        return std::nullopt;
    if (!value->isObject())
        mistyped(key, "an object");
    return value->toObject();
}

} // namespace cast_engine::CastPayloadReader
