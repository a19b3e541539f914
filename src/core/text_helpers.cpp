/*
 * Orders version strings, decodes HTML entities and turns language codes into names and flags. The
 * language functions share one table, whose order fixes the order of the code lists, while names
 * are fetched from the current S catalogue on each call. Nothing is remembered between calls, and
 * input that is not recognised gets a fallback instead of an error.
 */
#include "core/text_helpers.h"

#include "generated/s.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Reads the ASCII digits of a segment as one decimal number: "v12" gives 12, an empty segment 0.
qint64 segmentNumber(QStringView segment)
{
    qint64 value = 0;
    for (const QChar c : segment) {
        if (c < u'0' || c > u'9')
            continue;
        const int digit = c.unicode() - u'0';
        // Tested before the multiplication because signed overflow is undefined: after
        // 922337203685477580 a digit 7 still fits exactly, an 8 does not. A segment too large for
        // qint64 counts as 0.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return 0;
        value = value * 10 + digit;
    }
    return value;
}

struct NamedEntity
{
    QStringView entity;
    QStringView replacement;
};

// Each entity ends at its only semicolon, so none is the start of another and the order of the
// entries does not affect matching.
constexpr NamedEntity namedEntities[] = {
    {u"&nbsp;", u" "}, {u"&amp;", u"&"},  {u"&lt;", u"<"},         {u"&gt;", u">"},         {u"&quot;", u"\""},
    {u"&#039;", u"'"}, {u"&apos;", u"'"}, {u"&ndash;", u"\u2013"}, {u"&mdash;", u"\u2014"}, {u"&hellip;", u"\u2026"},
};

// The decoded numeric reference at text[i] (which is '&'), advancing i past it; empty when it is none.
QString numericReference(const QString &text, qsizetype &i)
{
    // The shortest reference, such as "&#9;", takes four characters, so this test also covers the
    // reads at i + 1 and i + 2.
    if (i + 3 >= text.size() || text.at(i + 1) != u'#')
        return {};
    const bool hex = text.at(i + 2) == u'x' || text.at(i + 2) == u'X';
    const qsizetype digitsStart = i + (hex ? 3 : 2);
    // The digits are walked up to the first other character, which must be the ';': searching for the ';'
    // first would rescan the rest of a text full of "&#" without one on every ampersand.
    qsizetype end = digitsStart;
    while (end < text.size()) {
        const QChar c = text.at(end);
        const bool decimal = c >= u'0' && c <= u'9';
        if (!decimal && !(hex && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))))
            break;
        ++end;
    }
    if (end == digitsStart || end == text.size() || text.at(end) != u';')
        return {};
    const QStringView digits = QStringView(text).mid(digitsStart, end - digitsStart);
    bool ok = false;
    const qulonglong codePoint = digits.toULongLong(&ok, hex ? 16 : 10);
    // Surrogates and values above 0x10FFFF are refused, as are digits that overflow, for which ok
    // is false. A refusal leaves i alone, so the caller can still copy the ampersand.
    if (!ok || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return {};
    i = end + 1;
    const char32_t scalar = static_cast<char32_t>(codePoint);
    return QString::fromUcs4(&scalar, 1);
}

struct Language
{
    QStringView code;
    QStringView flag;
};

// A new language needs an entry here and a branch in getLanguageName; without the branch its code
// is returned as its name.
constexpr Language languages[] = {
    {u"ar", u"🇸🇦"}, {u"ca", u"🏴"}, {u"de", u"🇩🇪"}, {u"en", u"🇺🇸"}, {u"es", u"🇪🇸"}, {u"fr", u"🇫🇷"}, {u"hi", u"🇮🇳"},
    {u"id", u"🇮🇩"}, {u"it", u"🇮🇹"},   {u"ja", u"🇯🇵"}, {u"ko", u"🇰🇷"}, {u"nl", u"🇳🇱"}, {u"pl", u"🇵🇱"}, {u"pt", u"🇵🇹"},
    {u"ro", u"🇷🇴"}, {u"ru", u"🇷🇺"},   {u"sv", u"🇸🇪"}, {u"tr", u"🇹🇷"}, {u"uk", u"🇺🇦"}, {u"zh", u"🇨🇳"},
};

} // namespace

// The first differing segment decides. "1.2" against "1.2.0" runs three rounds, the last with a
// filled-in 0, and gives 0; an empty version is one empty segment and equals "0".
int compareVersions(const QString &a, const QString &b)
{
    const QStringList left = a.split(u'.');
    const QStringList right = b.split(u'.');
    const qsizetype count = qMax(left.size(), right.size());
    for (qsizetype i = 0; i < count; ++i) {
        const qint64 x = i < left.size() ? segmentNumber(left.at(i)) : 0;
        const qint64 y = i < right.size() ? segmentNumber(right.at(i)) : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

QString decodeWpHtmlEntities(const QString &text)
{
    if (!text.contains(u'&'))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) != u'&') {
            out += text.at(i++);
            continue;
        }
        bool decoded = false;
        for (const NamedEntity &named : namedEntities) {
            if (QStringView(text).mid(i).startsWith(named.entity)) {
                out += named.replacement;
                // Stepping over the whole entity keeps its replacement from being read again: in
                // "&amp;#39;" the scan goes on at "#39;", which is copied as plain text.
                i += named.entity.size();
                decoded = true;
                break;
            }
        }
        if (decoded)
            continue;
        const QString numeric = numericReference(text, i);
        if (!numeric.isEmpty()) {
            out += numeric;
            continue;
        }
        // An ampersand that starts no known reference is copied alone, so every pass moves
        // forward.
        out += text.at(i++);
    }
    return out;
}

QStringList supportedLanguageCodes()
{
    QStringList codes;
    for (const Language &language : languages)
        codes.append(language.code.toString());
    return codes;
}

QStringList localeLanguageCodes()
{
    QStringList codes = supportedLanguageCodes();
    // Taken out first so that English is not listed twice; the others keep the table's order.
    codes.removeOne(u"en"_s);
    codes.prepend(u"en"_s);
    return codes;
}

// Codes match exactly, so "EN" or "en_US" comes back unchanged.
QString getLanguageName(const QString &code)
{
    S *s = S::current();
    if (code == u"ar")
        return s->languageArabic();
    if (code == u"ca")
        return s->languageCatalan();
    if (code == u"de")
        return s->languageGerman();
    if (code == u"en")
        return s->languageEnglish();
    if (code == u"es")
        return s->languageSpanish();
    if (code == u"fr")
        return s->languageFrench();
    if (code == u"hi")
        return s->languageHindi();
    if (code == u"id")
        return s->languageIndonesian();
    if (code == u"it")
        return s->languageItalian();
    if (code == u"ja")
        return s->languageJapanese();
    if (code == u"ko")
        return s->languageKorean();
    if (code == u"nl")
        return s->languageDutch();
    if (code == u"pl")
        return s->languagePolish();
    if (code == u"pt")
        return s->languagePortuguese();
    if (code == u"ro")
        return s->languageRomanian();
    if (code == u"ru")
        return s->languageRussian();
    if (code == u"sv")
        return s->languageSwedish();
    if (code == u"tr")
        return s->languageTurkish();
    if (code == u"uk")
        return s->languageUkrainian();
    if (code == u"zh")
        return s->languageChinese();
    return code;
}

QString getNativeLanguageName(const QString &code)
{
    const QString name = getLanguageName(code);
    const qsizetype bracket = name.indexOf(u'(');
    return bracket < 0 ? name : name.left(bracket).trimmed();
}

QString getLanguageFlag(const QString &code)
{
    for (const Language &language : languages) {
        if (language.code == code)
            return language.flag.toString();
    }
    return u"🌐"_s;
}
