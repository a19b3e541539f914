/*
 * Turns a language code into what a selector shows: a name and a flag emoji. Both lookups use
 * constant tables built on first use and keyed by the exact lower-case code. nativeName shortens
 * whatever name returns, while flag goes from language to country and leaves the emoji to
 * CountryListModel::flagEmoji. A code outside the tables still gives something to show.
 */
#include "widget/kit/field/language_labels.h"

#include "generated/s.h"
#include "widget/kit/field/country_list_model.h"

#include <QHash>

using namespace Qt::StringLiterals;

// The process-wide catalogue answers in the current language; the locale name only ties bindings to it.
QString LanguageLabels::name(const QString &code, const QString &)
{
    using Accessor = QString (S::*)() const;
    // Holds member pointers rather than texts, so the table can be static while each call still
    // asks the catalogue that is current at that moment.
    static const QHash<QString, Accessor> names {
        {u"ar"_s, &S::languageArabic},    {u"ca"_s, &S::languageCatalan},    {u"de"_s, &S::languageGerman},
        {u"en"_s, &S::languageEnglish},   {u"es"_s, &S::languageSpanish},    {u"fr"_s, &S::languageFrench},
        {u"hi"_s, &S::languageHindi},     {u"id"_s, &S::languageIndonesian}, {u"it"_s, &S::languageItalian},
        {u"ja"_s, &S::languageJapanese},  {u"ko"_s, &S::languageKorean},     {u"nl"_s, &S::languageDutch},
        {u"pl"_s, &S::languagePolish},    {u"pt"_s, &S::languagePortuguese}, {u"ro"_s, &S::languageRomanian},
        {u"ru"_s, &S::languageRussian},   {u"sv"_s, &S::languageSwedish},    {u"tr"_s, &S::languageTurkish},
        {u"uk"_s, &S::languageUkrainian}, {u"zh"_s, &S::languageChinese}};
    // For an unlisted code value() gives a null member pointer, which must not be called; the code
    // is returned instead.
    const Accessor accessor = names.value(code);
    return accessor ? (S::current()->*accessor)() : code;
}

QString LanguageLabels::nativeName(const QString &code, const QString &localeName)
{
    const QString full = name(code, localeName);
    // "Abc (Def)" is cut at index 4 to "Abc ", and trimming drops the space; without a parenthesis
    // the index is -1 and the name stays whole.
    const qsizetype paren = full.indexOf(u'(');
    return (paren < 0 ? full : full.left(paren)).trimmed();
}

QString LanguageLabels::flag(const QString &code)
{
    // English stands under the United States' flag, Portuguese under Portugal's, Arabic under Saudi Arabia's;
    // Catalan has no country flag and shows the black flag alone.
    static const QHash<QString, QString> country {
        {u"ar"_s, u"SA"_s}, {u"de"_s, u"DE"_s}, {u"en"_s, u"US"_s}, {u"es"_s, u"ES"_s}, {u"fr"_s, u"FR"_s},
        {u"hi"_s, u"IN"_s}, {u"id"_s, u"ID"_s}, {u"it"_s, u"IT"_s}, {u"ja"_s, u"JP"_s}, {u"ko"_s, u"KR"_s},
        {u"nl"_s, u"NL"_s}, {u"pl"_s, u"PL"_s}, {u"pt"_s, u"PT"_s}, {u"ro"_s, u"RO"_s}, {u"ru"_s, u"RU"_s},
        {u"sv"_s, u"SE"_s}, {u"tr"_s, u"TR"_s}, {u"uk"_s, u"UA"_s}, {u"zh"_s, u"CN"_s}};
    // Answered ahead of the table, which has no country for it; otherwise it would end at the
    // globe below.
    if (code == u"ca")
        return QString::fromUcs4(U"\U0001F3F4");
    const QString countryCode = country.value(code);
    return countryCode.isEmpty() ? QString::fromUcs4(U"\U0001F310") : CountryListModel::flagEmoji(countryCode);
}
