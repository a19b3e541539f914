/*
 * Derives a language's own name and its flag from the code: ICU names the locale in that same
 * locale, and a table picks the country whose flag CountryListModel::flagEmoji builds.
 */
#include "widget/kit/language_labels.h"

#include "widget/kit/country_list_model.h"

#include <QLocale>
#include <unicode/locid.h>
#include <unicode/unistr.h>

using namespace Qt::StringLiterals;

QString LanguageLabels::name(const QString &code)
{
    const icu::Locale locale(code.toLatin1().constData());
    icu::UnicodeString out;
    locale.getDisplayName(locale, out);
    // The length is passed because ICU's buffer need not end in a null; the constructor copies the
    // units, so text outlives out.
    QString text(reinterpret_cast<const QChar *>(out.getBuffer()), out.length());
    // Upper case depends on the language, so its own locale is used: in Turkish, i becomes İ.
    if (!text.isEmpty())
        text = QLocale(code).toUpper(text.left(1)) + text.mid(1);
    return text;
}

QString LanguageLabels::nativeName(const QString &code)
{
    const QString full = name(code);
    const qsizetype paren = full.indexOf(u'(');
    return (paren < 0 ? full : full.left(paren)).trimmed();
}

QString LanguageLabels::flag(const QString &code)
{
    static const QHash<QString, QString> country {
        {u"ar"_s, u"SA"_s}, {u"ca"_s, u"AD"_s}, {u"de"_s, u"DE"_s}, {u"en"_s, u"GB"_s}, {u"es"_s, u"ES"_s},
        {u"fr"_s, u"FR"_s}, {u"hi"_s, u"IN"_s}, {u"id"_s, u"ID"_s}, {u"it"_s, u"IT"_s}, {u"ja"_s, u"JP"_s},
        {u"ko"_s, u"KR"_s}, {u"nl"_s, u"NL"_s}, {u"pl"_s, u"PL"_s}, {u"pt"_s, u"PT"_s}, {u"ro"_s, u"RO"_s},
        {u"ru"_s, u"RU"_s}, {u"sv"_s, u"SE"_s}, {u"tr"_s, u"TR"_s}, {u"uk"_s, u"UA"_s}, {u"zh"_s, u"CN"_s}};
    return CountryListModel::flagEmoji(country.value(code));
}
