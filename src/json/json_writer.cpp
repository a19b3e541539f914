/*
 * Turns a QVariant tree into compact UTF-8 JSON by appending to one shared byte buffer. writeJson
 * creates the buffer and writeValue picks a form by the variant's type, calling itself for nested
 * lists and objects and handing Qt's own JSON values to writeJsonValue, which recurses separately.
 * Both end in the same string and double writers, so escaping and number form agree whichever kind
 * of container a value came in. The ordered object is a plain list of pairs searched from the
 * front, which keeps insertion order at the cost of linear lookups.
 */
#include "json/json_writer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

using namespace Qt::StringLiterals;

OrderedJsonObject::OrderedJsonObject(std::initializer_list<std::pair<QString, QVariant>> members)
{
    // Going through insert keeps the keys unique: a=1, b=2, a=3 ends as a=3, b=2, with a still in
    // first place.
    for (const auto &member : members)
        insert(member.first, member.second);
}

OrderedJsonObject &OrderedJsonObject::insert(const QString &key, const QVariant &value)
{
    for (auto &member : _members) {
        if (member.first == key) {
            member.second = value;
            return *this;
        }
    }
    _members.append({key, value});
    return *this;
}

bool OrderedJsonObject::contains(const QString &key) const
{
    for (const auto &member : _members) {
        if (member.first == key)
            return true;
    }
    return false;
}

QVariant OrderedJsonObject::value(const QString &key) const
{
    for (const auto &member : _members) {
        if (member.first == key)
            return member.second;
    }
    // An absent key gives an invalid QVariant, and so does a key stored with an invalid value;
    // contains() tells the two apart.
    return {};
}

QStringList OrderedJsonObject::keys() const
{
    QStringList result;
    result.reserve(_members.size());
    for (const auto &member : _members)
        result.append(member.first);
    return result;
}

QByteArray OrderedJsonObject::toJson() const
{
    // Wrapped in a QVariant, the outermost object takes the same path through writeValue as a
    // nested one.
    return writeJson(QVariant::fromValue(*this));
}

namespace {

void writeString(QByteArray &out, const QString &text)
{
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    // Bytes can be checked one by one because every byte of a multi-byte UTF-8 sequence is 0x80 or
    // above, so none can be mistaken for a quote, a backslash or a control character.
    for (const char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                out += "\\u00" + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    out += '"';
}

void writeDouble(QByteArray &out, double number)
{
    // JSON has no notation for NaN or the infinities.
    if (!std::isfinite(number)) {
        out += "null";
        return;
    }
    // Uses the fewest digits that still read back as the same double, so 0.1 stays 0.1.
    QByteArray text = QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
    // A whole number comes out bare, so 8.0 gives "8" and gets ".0" to stay recognisable as a
    // real. 1e+300 already has an exponent and is left alone, since "1e+300.0" would not be JSON.
    if (!text.contains('.') && !text.contains('e'))
        text += ".0";
    out += text;
}

void writeValue(QByteArray &out, const QVariant &value);

void writeJsonValue(QByteArray &out, const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out += "null";
        break;
    case QJsonValue::Bool:
        out += value.toBool() ? "true" : "false";
        break;
    case QJsonValue::Double: {
        // QJsonValue keeps integers it parsed as integers.
        const QVariant variant = value.toVariant();
        // An integer is written from its 64-bit form, so 8 stays 8 and an id above 2^53 keeps all
        // its digits, which a double could not hold.
        if (variant.typeId() == QMetaType::LongLong)
            out += QByteArray::number(variant.toLongLong());
        else
            writeDouble(out, value.toDouble());
        break;
    }
    case QJsonValue::String:
        writeString(out, value.toString());
        break;
    case QJsonValue::Array: {
        out += '[';
        // The flag puts commas only between elements, so an empty array comes out as [].
        bool first = true;
        const QJsonArray elements = value.toArray();
        for (const QJsonValue &element : elements) {
            if (!first)
                out += ',';
            first = false;
            writeJsonValue(out, element);
        }
        out += ']';
        break;
    }
    case QJsonValue::Object: {
        out += '{';
        const QJsonObject object = value.toObject();
        bool first = true;
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!first)
                out += ',';
            first = false;
            writeString(out, it.key());
            out += ':';
            writeJsonValue(out, it.value());
        }
        out += '}';
        break;
    }
    }
}

void writeValue(QByteArray &out, const QVariant &value)
{
    if (!value.isValid()) {
        out += "null";
        return;
    }
    const int type = value.typeId();
    // The id of a type declared with Q_DECLARE_METATYPE is assigned at run time, so it cannot be a
    // case label and is compared before the switch.
    if (type == qMetaTypeId<OrderedJsonObject>()) {
        out += '{';
        bool first = true;
        // Bound to a name: a range-for over members() of a temporary would read a destroyed object.
        const OrderedJsonObject object = value.value<OrderedJsonObject>();
        for (const auto &[key, member] : object.members()) {
            if (!first)
                out += ',';
            first = false;
            writeString(out, key);
            out += ':';
            writeValue(out, member);
        }
        out += '}';
        return;
    }
    switch (type) {
    case QMetaType::Nullptr:
        out += "null";
        return;
    case QMetaType::Bool:
        out += value.toBool() ? "true" : "false";
        return;
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        out += QByteArray::number(value.toLongLong());
        return;
    // Unsigned types have their own branch because a value above the signed 64-bit maximum would
    // turn negative in the one above.
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        out += QByteArray::number(value.toULongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        writeDouble(out, value.toDouble());
        return;
    case QMetaType::QString:
        writeString(out, value.toString());
        return;
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        out += '[';
        bool first = true;
        for (const QVariant &element : value.toList()) {
            if (!first)
                out += ',';
            first = false;
            writeValue(out, element);
        }
        out += ']';
        return;
    }
    case QMetaType::QVariantMap: {
        out += '{';
        const QVariantMap map = value.toMap();
        bool first = true;
        for (auto it = map.begin(); it != map.end(); ++it) {
            if (!first)
                out += ',';
            first = false;
            writeString(out, it.key());
            out += ':';
            writeValue(out, it.value());
        }
        out += '}';
        return;
    }
    case QMetaType::QJsonValue:
        writeJsonValue(out, value.toJsonValue());
        return;
    case QMetaType::QJsonObject:
        writeJsonValue(out, value.toJsonObject());
        return;
    case QMetaType::QJsonArray:
        writeJsonValue(out, value.toJsonArray());
        return;
    default:
        // A type with no conversion to text gives an empty string here, so its member is written
        // as "" and the JSON stays well formed.
        writeString(out, value.toString());
    }
}

} // namespace

QByteArray writeJson(const QVariant &value)
{
    QByteArray out;
    writeValue(out, value);
    return out;
}
