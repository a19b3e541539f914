/*
 * Reads fields out of JSON objects at three levels of strictness. The strict readers answer an
 * absent or null field with a fallback or nothing and throw JsonTypeError for a wrong type; the
 * "if" forms turn a wrong type into nothing or an empty list; the loose ones convert what they can
 * and otherwise give zero or false. Single fields are largely read through JsonField, which notes
 * an object and a position instead of copying the value. Numbers pass through double and are
 * clamped when narrowed, and date texts are read as UTC or as local time depending on the parser
 * chosen.
 */
#include "core/json_read.h"

#include <QCborMap>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

// expected completes the sentence "JSON key ... is not ...", so callers pass a phrase such as "a
// number" or "present".
JsonTypeError::JsonTypeError(const QString &key, const char *expected)
    : std::runtime_error(("JSON key \"" + key.toStdString() + "\" is not " + expected).c_str())
{
}

namespace {

// A missing key comes out of QJsonObject::value() as Undefined and an explicit null as Null; both
// count as absent.
bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// Whether the field holds a value of the given type; false when it is absent or null; any other value throws.
bool presentValue(const JsonField &field, QJsonValue::Type type, const char *expected)
{
    const QJsonValue::Type held = field.type();
    if (held == type)
        return true;
    if (held == QJsonValue::Null || held == QJsonValue::Undefined)
        return false;
    throw JsonTypeError(field.key().toString(), expected);
}

// The optional keeps a stored 0 apart from an absent field, so a fallback replaces the latter but
// not the former.
std::optional<double> presentNumber(const JsonField &field)
{
    return presentValue(field, QJsonValue::Double, "a number") ? std::optional<double>(field.value().toDouble())
                                                               : std::nullopt;
}

std::optional<double> presentNumber(const QJsonObject &object, QStringView key)
{
    return presentNumber(JsonField(object, key));
}

} // namespace

// The value is read in place: a QJsonValue taken from an object copies a text into a container of its
// own, and every record field is read through here.
JsonField::JsonField(const QJsonObject &object, QStringView key)
    : _key(key)
{
    // The object's address and the pair's index are all that is kept. The object must outlive the
    // field and must not gain or lose keys meanwhile, as that would shift the index.
    const QJsonObject::const_iterator at = object.constFind(key);
    if (at != object.constEnd()) {
        _object = &object;
        _index = at - object.constBegin();
    }
}

// Fills many fields in one pass over the object instead of one search per key. texts[i] must hold
// the same key as views[i]: the match is made on texts, while the field is built from views.
void locateJsonFields(const QJsonObject &object, std::span<const QStringView> views, std::span<const QCborValue> texts,
                      std::span<JsonField> fields)
{
    Q_ASSERT(views.size() == fields.size() && texts.size() == fields.size());
    const std::size_t count = fields.size();
    // Every entry is reset first, so a key the object lacks does not keep a position from an
    // earlier object.
    for (std::size_t i = 0; i < count; ++i)
        fields[i] = JsonField(views[i]);
    // The same data seen as a CBOR map, whose keys compare in place; its pairs are the object's, in order.
    const QCborMap map = QCborMap::fromJsonObject(object);
    Q_ASSERT(map.size() == object.size());
    // An object keeps its keys sorted: the search for each key starts after the last one found, so keys given
    // in sorted order are each found at the first try.
    std::size_t next = 0;
    // Counted alongside the iterator because JsonField stores a position, not an iterator.
    qsizetype index = 0;
    for (QCborMap::ConstIterator pair = map.constBegin(), end = map.constEnd(); pair != end; ++pair, ++index) {
        const QCborValue key = pair.key();
        for (std::size_t tried = 0; tried < count; ++tried) {
            // With four keys and next at 2 the order tried is 2, 3, 0, 1, so unsorted keys are
            // found too, just later. next can equal count after a match on the last key, and the
            // remainder brings it back to 0. A pair nobody asked for costs count comparisons and
            // leaves next alone.
            const std::size_t i = (next + tried) % count;
            if (key == texts[i]) {
                fields[i] = JsonField(views[i], object, index);
                next = i + 1;
                break;
            }
        }
    }
}

// Casting NaN or an out-of-range double to an integer is undefined in C++, so those cases are
// settled before the cast: NaN gives 0, and anything too large, infinity included, gives the
// nearer bound. Within range the fraction is dropped towards zero: 2.9 gives 2 and -2.9 gives -2.
qint64 truncatedInt64(double value)
{
    if (std::isnan(value))
        return 0;
    // As a double this literal rounds up to 2^63, one more than the largest qint64. The comparison
    // must therefore include equality, or that value would reach the cast.
    constexpr double limit = 9223372036854775807.0;
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    if (value <= -limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::trunc(value));
}

// Clamps twice, to 64 bits and then to int, so 3000000000 gives 2147483647 instead of wrapping
// round.
int truncatedInt(double value)
{
    const qint64 wide = truncatedInt64(value);
    if (wide > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (wide < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(wide);
}

// A text such as "5" throws here and does not yield the fallback; looseInt is the reader that
// accepts it.
int readInt(const JsonField &field, int fallback)
{
    const std::optional<double> number = presentNumber(field);
    return number ? truncatedInt(*number) : fallback;
}

std::optional<double> readOptionalDouble(const JsonField &field)
{
    return presentNumber(field);
}

QString readText(const JsonField &field, const QString &fallback)
{
    return presentValue(field, QJsonValue::String, "a text") ? field.value().toString() : fallback;
}

std::optional<bool> readOptionalBool(const JsonField &field)
{
    return presentValue(field, QJsonValue::Bool, "a boolean") ? std::optional<bool>(field.value().toBool())
                                                              : std::nullopt;
}

// Bypasses presentValue, so a wrong type does not throw: null, the number 1 and the text "true"
// all read as false.
bool readTrueOnly(const JsonField &field)
{
    return field.type() == QJsonValue::Bool && field.value().toBool();
}

QJsonArray readArray(const JsonField &field)
{
    return presentValue(field, QJsonValue::Array, "a list") ? field.value().toArray() : QJsonArray();
}

// The tolerant counterpart of readInt: a value of another type gives nothing, just like an absent
// one.
std::optional<int> intIfNumber(const JsonField &field)
{
    const std::optional<double> number = doubleIfNumber(field);
    return number ? std::optional<int>(truncatedInt(*number)) : std::nullopt;
}

std::optional<double> doubleIfNumber(const JsonField &field)
{
    return field.type() == QJsonValue::Double ? std::optional<double>(field.value().toDouble()) : std::nullopt;
}

int readInt(const QJsonObject &object, QStringView key, int fallback)
{
    const std::optional<double> number = presentNumber(object, key);
    return number ? truncatedInt(*number) : fallback;
}

// The value comes through a double, which holds whole numbers exactly up to 2^53; larger ones may
// arrive rounded.
qint64 readInt64(const QJsonObject &object, QStringView key, qint64 fallback)
{
    const std::optional<double> number = presentNumber(object, key);
    return number ? truncatedInt64(*number) : fallback;
}

std::optional<qint64> readOptionalInt(const QJsonObject &object, QStringView key)
{
    const std::optional<double> number = presentNumber(object, key);
    return number ? std::optional<qint64>(truncatedInt64(*number)) : std::nullopt;
}

double readDouble(const QJsonObject &object, QStringView key, double fallback)
{
    return presentNumber(object, key).value_or(fallback);
}

std::optional<double> readOptionalDouble(const QJsonObject &object, QStringView key)
{
    return presentNumber(object, key);
}

QString readText(const QJsonObject &object, QStringView key, const QString &fallback)
{
    return readText(JsonField(object, key), fallback);
}

// Tells an empty text from an absent one, which readText with an empty fallback cannot do.
std::optional<QString> readOptionalText(const QJsonObject &object, QStringView key)
{
    const JsonField field(object, key);
    return presentValue(field, QJsonValue::String, "a text") ? std::optional<QString>(field.value().toString())
                                                             : std::nullopt;
}

bool readBool(const QJsonObject &object, QStringView key, bool fallback)
{
    return readOptionalBool(object, key).value_or(fallback);
}

std::optional<bool> readOptionalBool(const QJsonObject &object, QStringView key)
{
    return readOptionalBool(JsonField(object, key));
}

bool readTrueOnly(const QJsonObject &object, QStringView key)
{
    return readTrueOnly(JsonField(object, key));
}

QJsonObject readObject(const QJsonObject &object, QStringView key)
{
    const JsonField field(object, key);
    return presentValue(field, QJsonValue::Object, "an object") ? field.value().toObject() : QJsonObject();
}

QJsonObject readRequiredObject(const QJsonObject &object, QStringView key)
{
    // Absence is an error here: Undefined and null are not objects either, so they throw where
    // readObject returns an empty one.
    const QJsonValue value = object.value(key);
    if (!value.isObject())
        throw JsonTypeError(key.toString(), "an object");
    return value.toObject();
}

QJsonArray readArray(const QJsonObject &object, QStringView key)
{
    return readArray(JsonField(object, key));
}

namespace {

// The digits of text[from, from + count) as a number; -1 when one of them is not a digit.
int digitsAt(QStringView text, qsizetype from, qsizetype count)
{
    // The range is not checked; siteFormDate guarantees it by testing for exactly 19 characters
    // first.
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The site's own form "YYYY-MM-DD HH:MM:SS" (or with "T") read without QDateTime's general parser; none for
// any other text, which the general parser then reads.
std::optional<QDateTime> siteFormDate(QStringView text)
{
    if (text.size() != 19 || text[4] != u'-' || text[7] != u'-' || (text[10] != u' ' && text[10] != u'T')
        || text[13] != u':' || text[16] != u':')
        return std::nullopt;
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    const int hour = digitsAt(text, 11, 2);
    const int minute = digitsAt(text, 14, 2);
    const int second = digitsAt(text, 17, 2);
    // A part with a non-digit arrives as -1 and makes the date or time invalid, which sends the
    // text to the general parser. The year needs its own test below, because QDate accepts
    // negative years.
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    // "24:00:00" and any field out of range are the general parser's to judge.
    if (year < 1 || !date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

QDateTime parseSiteDate(const QString &text)
{
    if (const std::optional<QDateTime> quick = siteFormDate(text))
        return *quick;
    const QString trimmed = text.trimmed();
    // An all-zero date means no date, so it gives an invalid QDateTime just as an empty text does.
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
    // A text that named an offset is converted here: 10:00+02:00 becomes 08:00 UTC.
    return parsed.toUTC();
}

// Unreadable text gives an invalid QDateTime, the same as an absent field; a value that is not a
// text throws.
QDateTime readDate(const QJsonObject &object, QStringView key)
{
    const std::optional<QString> text = readOptionalText(object, key);
    return text ? parseSiteDate(*text) : QDateTime();
}

// Text without a zone is taken as local time, the opposite of parseSiteDate, so the two must not
// be exchanged.
QDateTime parseLocalDateTime(const QString &text)
{
    QString iso = text.trimmed();
    if (iso.size() > 10 && iso.at(10) == u' ')
        iso[10] = u'T';
    // Ten characters can hold no more than the date, which then means local midnight.
    if (iso.size() == 10)
        return QDateTime(QDate::fromString(iso, Qt::ISODate), QTime(0, 0), Qt::LocalTime);
    return QDateTime::fromString(iso, Qt::ISODateWithMs);
}

QDateTime parseMessageDate(const QJsonValue &value)
{
    if (!value.isString())
        return {};
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return {};
    // Text in the full form without a zone is UTC, and the rest goes to parseLocalDateTime.
    // "2024-01-31 09:30:00" is thus UTC, while "2024-01-31" is local midnight.
    static const QRegularExpression siteForm(uR"(^(\d{4})-(\d{2})-(\d{2})[ T](\d{2}):(\d{2}):(\d{2})(\.\d+)?$)"_s);
    const QRegularExpressionMatch match = siteForm.match(text);
    if (match.hasMatch()) {
        const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
        // The pattern admits a fraction but it is not used: 09:30:15.250 gives 09:30:15.
        const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
        return QDateTime(date, time, QTimeZone::utc());
    }
    return parseLocalDateTime(text);
}

QList<QJsonObject> readObjects(const QJsonObject &object, QStringView key, ListPresence presence)
{
    // readArray treats absence as an empty list, so a required list has to be tested beforehand.
    if (presence == ListPresence::Required && isAbsent(object.value(key)))
        throw JsonTypeError(key.toString(), "a list");
    const QJsonArray list = readArray(object, key);
    QList<QJsonObject> objects;
    objects.reserve(std::min(list.size(), jsonListMaxElements));
    for (const QJsonValue &element : list) {
        // Elements past the limit are dropped without being looked at, so a wrong type among them
        // does not throw.
        if (objects.size() == jsonListMaxElements)
            break;
        if (!element.isObject())
            throw JsonTypeError(key.toString(), "a list of objects");
        objects.append(element.toObject());
    }
    return objects;
}

// Skips elements that are not objects, where readObjects throws. Skipped ones do not count towards
// the limit, which applies to the objects collected.
QList<QJsonObject> objectElements(const QJsonArray &list)
{
    QList<QJsonObject> objects;
    objects.reserve(std::min(list.size(), jsonListMaxElements));
    for (const QJsonValue &element : list) {
        if (objects.size() == jsonListMaxElements)
            break;
        if (element.isObject())
            objects.append(element.toObject());
    }
    return objects;
}

// The tolerance covers the elements only: a field that is present but not a list still throws,
// through readArray.
QList<QJsonObject> objectElements(const QJsonObject &object, QStringView key)
{
    return objectElements(readArray(object, key));
}

QVariantList objectMaps(const QJsonArray &list)
{
    QVariantList maps;
    for (const QJsonObject &element : objectElements(list))
        maps.append(element.toVariantMap());
    return maps;
}

QVariantList readObjectMaps(const QJsonObject &object, QStringView key)
{
    return objectMaps(readArray(object, key));
}

// Tests presence and not type, and throws for the first missing key in the order given.
void requireKeys(const QJsonObject &object, std::initializer_list<QStringView> keys)
{
    for (const QStringView key : keys) {
        if (isAbsent(object.value(key)))
            throw JsonTypeError(key.toString(), "present");
    }
}

// Reads for the exception alone and discards the values. Absent and null keys pass; combine with
// requireKeys where they must not.
void checkNumberKeys(const QJsonObject &object, std::initializer_list<QStringView> keys)
{
    for (const QStringView key : keys)
        presentNumber(object, key);
}

void checkTextKeys(const QJsonObject &object, std::initializer_list<QStringView> keys)
{
    for (const QStringView key : keys)
        readOptionalText(object, key);
}

std::optional<QJsonObject> objectIfObject(const QJsonObject &object, QStringView key)
{
    const QJsonValue value = object.value(key);
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

// An absent key, a wrong type and an empty list look the same to the caller; use readArray where a
// wrong type must be noticed.
QJsonArray arrayIfArray(const QJsonObject &object, QStringView key)
{
    const QJsonValue value = object.value(key);
    return value.isArray() ? value.toArray() : QJsonArray();
}

std::optional<QString> textIfText(const QJsonObject &object, QStringView key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<int> intIfNumber(const QJsonObject &object, QStringView key)
{
    return intIfNumber(JsonField(object, key));
}

std::optional<double> doubleIfNumber(const QJsonObject &object, QStringView key)
{
    return doubleIfNumber(JsonField(object, key));
}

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
        const qint64 whole = truncatedInt64(number);
        // Whole numbers are written out in full, so 1e6 gives "1000000". 1e300 is clamped by
        // truncatedInt64, fails the comparison and takes the shortest form that reads back as the
        // same number, as 2.5 does.
        if (number == static_cast<double>(whole))
            return QString::number(whole);
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return {};
}

QString readTextForm(const QJsonObject &object, QStringView key)
{
    return jsonTextForm(object.value(key));
}

qint64 looseInt64(const QJsonValue &value)
{
    if (value.isDouble())
        return truncatedInt64(value.toDouble());
    if (value.isString()) {
        bool ok = false;
        // The whole text must be an integer that fits: " 42 " gives 42, but "42.5", "42px" and an
        // overflowing number give 0.
        const qint64 parsed = value.toString().trimmed().toLongLong(&ok);
        return ok ? parsed : 0;
    }
    return 0;
}

int looseInt(const QJsonValue &value)
{
    // The detour through double loses nothing: a value that fits an int is exact in a double, and
    // a larger one is clamped anyway.
    return truncatedInt(static_cast<double>(looseInt64(value)));
}

double looseDouble(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    bool ok = false;
    // Going through the text form lets "42.5" be read, which looseInt64 turns into 0. Null becomes
    // an empty text and a boolean a word; neither parses, so both give 0.
    const double parsed = jsonTextForm(value).trimmed().toDouble(&ok);
    return ok ? parsed : 0.0;
}

bool looseBool(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble()) {
        // QJsonValue keeps no integer/real distinction, so 1.0 and 1 both read as the integer 1.
        const double number = value.toDouble();
        // Any whole number but zero is true, so 2 and -1 are true while 0 and 1.5 are false.
        return number == std::trunc(number) && number != 0.0;
    }
    // The texts are compared exactly: "TRUE" and " 1 " read as false.
    if (value.isString())
        return value.toString() == u"1" || value.toString() == u"true";
    return false;
}
