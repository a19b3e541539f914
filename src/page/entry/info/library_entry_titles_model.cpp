/*
 * Chooses an entry's titles from its card, its detail and the interface language, and prepares the
 * rows of the all-titles sheet. The setters store an input and call recompute, which derives the
 * outputs in one pass and then emits changed(), so QML reads values that belong together. The
 * headline prefers the viewer title, then the localized title, then the original. An equal year or
 * language is ignored, while assigning the detail or the entry always recomputes.
 */
#include "page/entry/info/library_entry_titles_model.h"

#include "core/json_read.h"
#include "generated/s.h"
#include "model/library/library_entry.h"
#include "page/entry/info/library_entry_alt_titles.h"
#include "page/entry/library_entry_qml_values.h"
#include "utils/country_texts.h"
#include "utils/library_entry_viewer_title.h"
#include "widget/kit/text/text_direction.h"

#include <QJSValue>
#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

bool sameIgnoringCase(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

LibraryEntryTitlesModel::LibraryEntryTitlesModel(QObject *parent)
    : QObject(parent)
    , _language(S::current() ? S::current()->languageCode() : u"en"_s)
{
}

void LibraryEntryTitlesModel::setDetail(const QVariantMap &detail)
{
    _detail = detail;
    recompute();
}

void LibraryEntryTitlesModel::setEntry(const QVariant &entry)
{
    _entry = LibraryEntryQmlValues::plain(entry);
    recompute();
}

void LibraryEntryTitlesModel::setYear(const QString &year)
{
    if (_year == year)
        return;
    _year = year;
    recompute();
}

void LibraryEntryTitlesModel::setLanguage(const QString &language)
{
    if (_language == language)
        return;
    _language = language;
    recompute();
}

QStringList LibraryEntryTitlesModel::alternativeLines(const QVariantMap &detail)
{
    const QJsonObject titles = objectIfObject(QJsonObject::fromVariantMap(detail), u"titles").value_or(QJsonObject());
    QStringList lines;
    const QJsonArray alternatives = arrayIfArray(titles, u"alternatives");
    for (const QJsonValue &value : alternatives) {
        if (const QString line = jsonTextForm(value).trimmed(); !line.isEmpty())
            lines.append(line);
    }
    return lines;
}

void LibraryEntryTitlesModel::recompute()
{
    // An entry of another type, null included, is not converted: an empty card takes its place and
    // the titles then rest on the detail.
    const LibraryEntry card
        = _entry.metaType() == QMetaType::fromType<LibraryEntry>() ? _entry.value<LibraryEntry>() : LibraryEntry();
    const QString original = jsonTextForm(QJsonObject::fromVariantMap(_detail).value(u"title_original"_s)).trimmed();
    _lines = sortedAltTitleLines(alternativeLines(_detail));
    // The choice gets the lines in the site's order, not the sorted `_lines` meant for display.
    const LocalizedTitleChoice choice
        = libraryEntryLocalizedTitleForLocale(alternativeLines(_detail), _detail, original, _language);
    const QString localized = choice.title.value_or(QString()).trimmed();

    const QString viewerTitle = libraryEntryViewerDisplayTitle(card, _detail);
    const QString base = !viewerTitle.isEmpty() ? viewerTitle : original;
    // This matters only without a viewer title, when `base` is the original. Original "Le Chat"
    // and localized "El gato" then give the headline "El gato" with "Le Chat" on the original
    // line; if both were the same but for case, the original would be the headline.
    const bool showLocalized = !localized.isEmpty() && !sameIgnoringCase(localized, base)
        && (original.isEmpty() || !sameIgnoringCase(original, localized));
    _hasSection = !base.isEmpty() || !_lines.isEmpty();
    const QString headline = !viewerTitle.isEmpty() ? viewerTitle : showLocalized ? localized : base;
    const QString year = _year.trimmed();
    // The year goes into the stored headline only. The local `headline` stays bare, because the
    // original is compared with it next and "Le Chat" would never equal "Le Chat (1999)".
    _headline = headline.isEmpty() || year.isEmpty() ? headline : headline + u" ("_s + year + u')';
    S *s = S::current();
    _originalLine = !original.isEmpty() && !headline.isEmpty() && !sameIgnoringCase(original, headline) && s
        ? s->libraryEntryTitleOriginalLine(TextDirection::isolatedFor(original, _language))
        : QString();

    // In the sheet the chosen title shows whenever it is not the original.
    _sheetLocalizedTitle = !localized.isEmpty() && (original.isEmpty() || !sameIgnoringCase(original, localized))
        ? localized
        : QString();
    // Unlike the line under the headline, this one stays even when the original is the headline
    // itself.
    _sheetOriginalLine = !original.isEmpty() && s
        ? s->libraryEntryTitleOriginalLine(TextDirection::isolatedFor(original, _language))
        : QString();
    _sheetRows.clear();
    for (const QString &line : std::as_const(_lines)) {
        const AltTitleLine parsed = parseAltTitleWithCountry(line);
        QVariantMap row {{u"title"_s, parsed.title}, {u"flag"_s, QString()}, {u"countryName"_s, QString()}};
        if (parsed.countryCode.size() == 2) {
            // The flag and name are filled in only if the country found carries exactly the code
            // parsed from the line. Otherwise the row keeps its title and two empty strings, so
            // its three keys are there in either case.
            if (const std::optional<CountryMatch> country = lookupCountry(parsed.countryCode, _language);
                country && !country->name.isEmpty() && country->code == parsed.countryCode) {
                row.insert(u"flag"_s, country->flag);
                row.insert(u"countryName"_s, country->name);
            }
        }
        _sheetRows.append(row);
    }
    Q_EMIT changed();
}
