/*
 * Recognises countries in free text and turns them into flags and localized names. A text is split
 * into items, each item is looked up as a code or as a name with ICU's country list, and a match
 * carries code, flag and display name. "WW" is handled beside ICU's list as the code for the whole
 * world.
 */
#include "utils/country_texts.h"

#include <QRegularExpression>
#include <QStringList>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <array>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView worldWideCode = u"WW";

QString fromIcu(const icu::UnicodeString &s)
{
    // Both sides hold UTF-16, so the units are copied as they are, with the length given
    // explicitly.
    return QString(reinterpret_cast<const QChar *>(s.getBuffer()), s.length());
}

// ICU answers the code itself for regions it cannot name.
QString icuCountryName(const QString &code, const QString &language)
{
    const icu::Locale display(language.toLatin1().constData());
    const icu::Locale country("", code.toLatin1().constData());
    icu::UnicodeString name;
    country.getDisplayCountry(display, name);
    const QString text = fromIcu(name);
    // An echoed code becomes an empty name, which lets the caller try another language.
    return text == code ? QString() : text;
}

bool isKnownCode(const QString &code)
{
    if (code == worldWideCode)
        return true;
    // ICU's list ends with a null pointer.
    for (const char *const *c = icu::Locale::getISOCountries(); *c; ++c) {
        if (code == QLatin1StringView(*c))
            return true;
    }
    return false;
}

QStringList countryItems(const QString &countryText)
{
    static const QRegularExpression separators(u"[,;|]"_s);
    QStringList items;
    for (const QString &item : countryText.trimmed().split(separators)) {
        const QString trimmed = item.trimmed();
        if (!trimmed.isEmpty())
            items.append(trimmed);
    }
    return items;
}

} // namespace

QString countryFlagEmoji(const QString &code)
{
    if (code.size() != 2)
        return {};
    QString flag;
    const QString upper = code.toUpper();
    for (const QChar c : upper) {
        if (c < u'A' || c > u'Z')
            return {};
        // Each letter maps to its regional indicator: E is 4 after A, giving 0x1F1EA. Two of them
        // in a row are shown as a flag.
        const std::array<char32_t, 1> indicator {char32_t(0x1F1E6 + (c.unicode() - u'A'))};
        flag += QString::fromUcs4(indicator.data(), 1);
    }
    return flag;
}

QString countryDisplayName(const QString &code, const QString &language)
{
    const QString upper = code.toUpper();
    if (upper == worldWideCode)
        return u"World Wide"_s;
    QString name = icuCountryName(upper, language);
    // Falls back to the English name, and below to the code itself, so the result is not blank for
    // an unnamed region.
    if (name.trimmed().isEmpty())
        name = icuCountryName(upper, u"en"_s);
    return name.isEmpty() ? upper : name;
}

std::optional<CountryMatch> lookupCountry(const QString &text, const QString &language)
{
    const QString upper = text.trimmed().toUpper();
    if (upper.isEmpty())
        return std::nullopt;
    // An unknown two-letter text is not rejected here but goes on to the name search.
    if (upper.size() == 2 && isKnownCode(upper))
        return CountryMatch {upper, countryFlagEmoji(upper), countryDisplayName(upper, language)};
    if (upper == u"WORLD WIDE")
        return CountryMatch {worldWideCode.toString(), countryFlagEmoji(worldWideCode.toString()),
                             countryDisplayName(worldWideCode.toString(), language)};
    for (const char *const *c = icu::Locale::getISOCountries(); *c; ++c) {
        const QString code = QString::fromLatin1(*c);
        const QString localized = icuCountryName(code, language);
        // Names match whole, ignoring case, in the given language or in English. An empty
        // localized name cannot match, since `upper` is not empty here.
        if (localized.toUpper() == upper || icuCountryName(code, u"en"_s).toUpper() == upper)
            return CountryMatch {code, countryFlagEmoji(code), countryDisplayName(code, language)};
    }
    return std::nullopt;
}

QString formatCountriesForUi(const QString &countryText, const QString &language)
{
    QStringList parts;
    for (const QString &item : countryItems(countryText)) {
        const std::optional<CountryMatch> match = lookupCountry(item, language);
        // An unrecognised item stays as written, so no part of the text is lost.
        parts.append(match ? match->flag + u' ' + match->name : item);
    }
    return parts.join(u" · "_s);
}

QString libraryCompactGridFirstCountryFlagEmoji(const QString &countryText, const QString &language)
{
    const QStringList items = countryItems(countryText);
    if (items.isEmpty())
        return {};
    // Only the first item counts: if it is not recognised the result is empty, even when a later
    // one would be.
    const std::optional<CountryMatch> match = lookupCountry(items.first(), language);
    return match ? match->flag : QString();
}
