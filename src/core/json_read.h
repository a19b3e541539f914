#pragma once

#include <QCborValue>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QVariantList>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>

/// The one set of readers for the site's JSON. The strict readers (read…) follow the tolerant convention: an
/// absent key and JSON null take the given default; numbers may arrive as integers or reals (reals are
/// truncated toward zero where an integer is read); a value present with the wrong type throws JsonTypeError,
/// so a record reader fails as a whole and its operation reports a lost connection. The loose readers
/// (…IfNumber, …IfObject, loose…, jsonTextForm) are for the fields whose rules read other types instead of
/// failing; they never throw.
class JsonTypeError : public std::runtime_error
{
public:
    JsonTypeError(const QString &key, const char *expected);
};

/// Where a key's value stands in an object, or that the object has no such key. The readers below that
/// take a field read it exactly as those taking an object and a key; a field is valid while its object is.
class JsonField
{
public:
    /// The field of key in object, found by one search.
    JsonField(const QJsonObject &object, QStringView key);
    JsonField() = default;
    /// A key the object does not have.
    explicit JsonField(QStringView key)
        : _key(key)
    {
    }
    /// The key's value is the object's index-th.
    JsonField(QStringView key, const QJsonObject &object, qsizetype index)
        : _key(key)
        , _object(&object)
        , _index(index)
    {
    }

    QStringView key() const { return _key; }
    bool isFound() const { return _object != nullptr; }
    /// Undefined when the key is absent.
    QJsonValue::Type type() const { return _object ? value().type() : QJsonValue::Undefined; }
    /// The value in place; only for a found field.
    QJsonValueConstRef value() const { return *QJsonObject::const_iterator(_object, _index); }

private:
    QStringView _key;
    const QJsonObject *_object = nullptr;
    qsizetype _index = 0;
};

/// A record's keys, held also as CBOR texts: the walk of JsonFields compares an object's key with them in
/// place, where reading the key as a QString would allocate it. Build one per record type (a static).
template<std::size_t N> class JsonKeys
{
public:
    explicit JsonKeys(const std::array<QStringView, N> &keys)
        : _views(keys)
    {
        for (std::size_t i = 0; i < N; ++i)
            _texts[i] = QCborValue(keys[i]);
    }
    std::span<const QStringView> views() const { return _views; }
    std::span<const QCborValue> texts() const { return _texts; }

private:
    std::array<QStringView, N> _views;
    std::array<QCborValue, N> _texts;
};

/// The fields of a record's keys, found in one walk over its object: a search per key compares the key with
/// several of the object's keys, each comparison decoding the stored key, where the walk visits each of the
/// object's keys once. For records that read most of their object's keys; fields[i] is the field of keys[i].
/// Keys in sorted order (the object's own) cost the least; any order gives the same fields.
template<std::size_t N> class JsonFields
{
public:
    JsonFields(const QJsonObject &object, const JsonKeys<N> &keys);
    const JsonField &operator[](std::size_t index) const { return _fields[index]; }

private:
    std::array<JsonField, N> _fields;
};

/// Fills fields[i] with the field of keys views[i] (texts[i] the same key as CBOR text) in one walk over the
/// object (JsonFields's work).
void locateJsonFields(const QJsonObject &object, std::span<const QStringView> views, std::span<const QCborValue> texts,
                      std::span<JsonField> fields);

template<std::size_t N> JsonFields<N>::JsonFields(const QJsonObject &object, const JsonKeys<N> &keys)
{
    locateJsonFields(object, keys.views(), keys.texts(), _fields);
}

int readInt(const JsonField &field, int fallback = 0);
std::optional<double> readOptionalDouble(const JsonField &field);
QString readText(const JsonField &field, const QString &fallback = {});
std::optional<bool> readOptionalBool(const JsonField &field);
bool readTrueOnly(const JsonField &field);
QJsonArray readArray(const JsonField &field);
std::optional<int> intIfNumber(const JsonField &field);
std::optional<double> doubleIfNumber(const JsonField &field);

int readInt(const QJsonObject &object, QStringView key, int fallback = 0);
qint64 readInt64(const QJsonObject &object, QStringView key, qint64 fallback = 0);
std::optional<qint64> readOptionalInt(const QJsonObject &object, QStringView key);
double readDouble(const QJsonObject &object, QStringView key, double fallback = 0.0);
std::optional<double> readOptionalDouble(const QJsonObject &object, QStringView key);
QString readText(const QJsonObject &object, QStringView key, const QString &fallback = {});
std::optional<QString> readOptionalText(const QJsonObject &object, QStringView key);
bool readBool(const QJsonObject &object, QStringView key, bool fallback = false);
std::optional<bool> readOptionalBool(const QJsonObject &object, QStringView key);
/// True only for JSON true; any other value, of any type, is false. Never throws.
bool readTrueOnly(const QJsonObject &object, QStringView key);
QJsonObject readObject(const QJsonObject &object, QStringView key);
/// The object under key; anything else, absent and null included, throws.
QJsonObject readRequiredObject(const QJsonObject &object, QStringView key);
QJsonArray readArray(const QJsonObject &object, QStringView key);
/// A site date (UTC, "YYYY-MM-DD HH:MM:SS" or ISO-8601); "0000-00-00 00:00:00", an empty text and an
/// unreadable text give an invalid date-time. A non-text value throws.
QDateTime readDate(const QJsonObject &object, QStringView key);

/// The most elements the list readers below keep: they read a longer list up to here and leave the rest
/// unread, so that a faulty or hostile answer cannot make the client build a record per element of a list
/// of hundreds of thousands.
inline constexpr qsizetype jsonListMaxElements = 10'000;

/// Whether a list under key must be there.
enum class ListPresence {
    /// Absent or null reads as an empty list.
    Optional,
    /// Absent or null throws.
    Required,
};
/// Every element of the list under key, up to jsonListMaxElements, each of which must be an object (any other
/// element throws).
QList<QJsonObject> readObjects(const QJsonObject &object, QStringView key,
                               ListPresence presence = ListPresence::Optional);
/// The JSON objects of a list, in order, up to jsonListMaxElements of them; other elements are skipped.
QList<QJsonObject> objectElements(const QJsonArray &list);
/// objectElements of readArray(object, key): the list itself must be a list, null or absent.
QList<QJsonObject> objectElements(const QJsonObject &object, QStringView key);
/// The object elements of a list as maps, other elements skipped.
QVariantList objectMaps(const QJsonArray &list);
/// objectMaps of readArray(object, key).
QVariantList readObjectMaps(const QJsonObject &object, QStringView key);

/// Throws unless every key holds a value other than null.
void requireKeys(const QJsonObject &object, std::initializer_list<QStringView> keys);
/// Reads the keys that a record does not keep but whose type the site guarantees, so that a malformed
/// value fails the record as the keys it keeps would.
void checkNumberKeys(const QJsonObject &object, std::initializer_list<QStringView> keys);
void checkTextKeys(const QJsonObject &object, std::initializer_list<QStringView> keys);

/// The object under key only when the value is a JSON object.
std::optional<QJsonObject> objectIfObject(const QJsonObject &object, QStringView key);
/// The list under key when the value is a JSON list, else an empty list.
QJsonArray arrayIfArray(const QJsonObject &object, QStringView key);
/// The text under key when the value is a JSON text; any other value gives none.
std::optional<QString> textIfText(const QJsonObject &object, QStringView key);
/// The number under key truncated to an integer when it is a number; any other value gives none.
std::optional<int> intIfNumber(const QJsonObject &object, QStringView key);
/// The number under key as a real when it is a number; any other value gives none.
std::optional<double> doubleIfNumber(const QJsonObject &object, QStringView key);

/// The text form of a value: null or absent gives "", a text is kept, true and false their names, a number
/// its plain decimal form (2001 gives "2001", 7.5 gives "7.5"), a list or object its compact JSON.
QString jsonTextForm(const QJsonValue &value);
/// jsonTextForm of the value under key.
QString readTextForm(const QJsonObject &object, QStringView key);
/// A number truncated, a text trimmed and parsed as a decimal integer (0 when it is none or out of range);
/// anything else 0.
qint64 looseInt64(const QJsonValue &value);
/// looseInt64 clamped to the int range.
int looseInt(const QJsonValue &value);
/// A number as it is; anything else its text form parsed as a real, 0.0 when that fails.
double looseDouble(const QJsonValue &value);
/// JSON true, a non-zero whole number, or exactly the texts "1" and "true".
bool looseBool(const QJsonValue &value);

/// Number conversions shared by the readers: truncation toward zero, clamped to the target range.
qint64 truncatedInt64(double value);
int truncatedInt(double value);
/// Parses a site date text as UTC; see readDate.
QDateTime parseSiteDate(const QString &text);
/// An ISO-8601 date or date-time ("T" or a space between the parts, optional fractions, optional zone).
/// A text without a zone is local time; a date alone is local midnight. Invalid when it does not parse.
QDateTime parseLocalDateTime(const QString &text);
/// The date rule of the message records: "YYYY-MM-DD HH:MM:SS[.fff]" (space or "T") is UTC with the fraction
/// dropped; any other text is parseLocalDateTime. Invalid for a blank or unreadable text or a non-text.
QDateTime parseMessageDate(const QJsonValue &value);
