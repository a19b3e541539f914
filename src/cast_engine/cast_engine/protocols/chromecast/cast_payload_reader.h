#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <stdexcept>

namespace cast_engine {

/// A receiver's payload member is missing where it is required, or is of another JSON kind.
class CastPayloadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// Strict reads of the members of a receiver's payload: a required member that is missing, and any
/// member of the wrong JSON kind, raise CastPayloadError; an optional member that is absent (or null)
/// yields none.
namespace CastPayloadReader {

QString requiredText(const QJsonObject &object, QStringView key);
std::optional<QString> optionalText(const QJsonObject &object, QStringView key);
/// Only a JSON number without a fractional part that fits 64 bits counts: 3 and 3.0 alike, never 3.5.
qint64 requiredInteger(const QJsonObject &object, QStringView key);
/// Integers are widened.
std::optional<double> optionalReal(const QJsonObject &object, QStringView key);
std::optional<bool> optionalBool(const QJsonObject &object, QStringView key);
std::optional<QJsonObject> optionalObject(const QJsonObject &object, QStringView key);

} // namespace CastPayloadReader

} // namespace cast_engine
