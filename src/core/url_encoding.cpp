/*
 * Encodes text for queries and paths and reads queries back into pairs. All encoders work on the
 * UTF-8 bytes, so a character outside ASCII becomes several percent sequences. formQuery and
 * formDecode are counterparts for ordered pairs, whereas encodeUriComponent and encodePath write a
 * blank as "%20" instead of "+".
 */
#include "core/url_encoding.h"

#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool isAsciiAlphaNumeric(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

void appendEscaped(QString &out, char c)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    // A plain char may be signed; without the cast a byte such as 0xC3 could give a negative index
    // into hex.
    const auto byte = static_cast<unsigned char>(c);
    out += u'%';
    out += QLatin1Char(hex[byte >> 4]);
    out += QLatin1Char(hex[byte & 0x0F]);
}

} // namespace

QString formEncode(const QString &text)
{
    QString out;
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size());
    for (const char c : utf8) {
        if (isAsciiAlphaNumeric(c) || c == '-' || c == '.' || c == '_' || c == '~')
            out += QLatin1Char(c);
        else if (c == ' ')
            out += u'+';
        else
            appendEscaped(out, c);
    }
    return out;
}

QString formQuery(const QueryItems &items)
{
    QString out;
    for (const auto &[key, value] : items) {
        // A written pair holds at least its "=", so out is empty only before the first one, even
        // when key and value are empty.
        if (!out.isEmpty())
            out += u'&';
        out += formEncode(key) + u'=' + formEncode(value);
    }
    return out;
}

QueryItems formDecode(QStringView query)
{
    const auto decode = [](QStringView part) {
        QByteArray bytes = part.toUtf8();
        // Must come before the percent decoding, or an encoded plus would turn into a blank too:
        // "a%2Bb+c" has to give "a+b c".
        bytes.replace('+', ' ');
        return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
    };
    QueryItems items;
    for (const QStringView pair : query.split(u'&')) {
        if (pair.isEmpty())
            continue;
        // Only the first "=" separates, so "k=a=b" has the value "a=b".
        const qsizetype equals = pair.indexOf(u'=');
        const QString key = decode(equals < 0 ? pair : pair.left(equals));
        const QString value = equals < 0 ? QString() : decode(pair.mid(equals + 1));
        const auto known
            = std::find_if(items.begin(), items.end(), [&key](const auto &item) { return item.first == key; });
        if (known != items.end())
            known->second = value;
        else
            items.append({key, value});
    }
    return items;
}

std::optional<QString> queryValue(const QueryItems &items, QStringView key)
{
    for (const auto &[name, value] : items) {
        if (name == key)
            return value;
    }
    return std::nullopt;
}

QString encodeUriComponent(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!~*'()"));
}

QString encodePath(const QString &path)
{
    static constexpr QLatin1StringView allowed("-._~!$&'()*+,;=:@/");
    QString out;
    const QByteArray utf8 = path.toUtf8();
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8.at(i);
        // Only a "%" with two hex digits after it passes: "a%20b%4" becomes "a%20b%254". Encoding
        // the result again therefore changes nothing.
        if (c == '%' && i + 2 < utf8.size() && isHexDigit(utf8.at(i + 1)) && isHexDigit(utf8.at(i + 2)))
            out += QLatin1Char(c);
        else if (isAsciiAlphaNumeric(c) || (c != '%' && allowed.contains(QLatin1Char(c))))
            out += QLatin1Char(c);
        else
            appendEscaped(out, c);
    }
    return out;
}
