#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

/// Readers for the looser value forms some feeds use, beside the strict ones of core/json_read.h.
/// Null or absent gives "", a text is kept, any other value becomes its plain text form (2001 gives "2001").
QString jsonTextForm(const QJsonValue &value);

/// An integer as sent, a real truncated, a text trimmed and parsed (0 when it is no integer); anything else 0.
int looseInt(const QJsonValue &value);

/// The JSON objects of the list under key, in order; other elements are skipped. Null or absent gives none;
/// a value that is not a list throws JsonTypeError.
QList<QJsonObject> objectElements(const QJsonObject &object, QStringView key);

/// The object under key only when the value is a JSON object.
std::optional<QJsonObject> objectIfObject(const QJsonObject &object, QStringView key);

/// The number under key truncated to an integer when it is a number; any other value gives none.
std::optional<int> intIfNumber(const QJsonObject &object, QStringView key);

/// The number under key as a real when it is a number; any other value gives none.
std::optional<double> doubleIfNumber(const QJsonObject &object, QStringView key);

/// Reads the keys that a record does not keep but whose type the site guarantees, so that a malformed
/// value fails the record as the keys it keeps would.
void checkNumberKeys(const QJsonObject &object, std::initializer_list<QStringView> keys);
void checkTextKeys(const QJsonObject &object, std::initializer_list<QStringView> keys);
