/*
 * Builds the metadata block's rows as nested QVariant maps that QML can read directly. The setters
 * store an input and call recompute, which derives the rows and the year together and emits one
 * shared signal. rowsOf reads the taxonomies and the technical data, then lets one builder after
 * another append its row, or nothing when there is no value. The builders take term lists through
 * termMaps, where anything but an array counts as empty. These derivations are static and take
 * their inputs as arguments, so they can also be used without an instance.
 */
#include "page/entry/info/library_entry_metadata_rows.h"

#include "core/json_read.h"
#include "generated/s.h"
#include "page/entry/info/library_browse_links.h"
#include "utils/country_texts.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

/// The page's text rule: absent or null is "", anything else its text form, trimmed.
QString safeText(const QJsonValue &value)
{
    return jsonTextForm(value).trimmed();
}

QList<QJsonObject> termMaps(const QJsonValue &terms)
{
    return terms.isArray() ? objectElements(terms.toArray()) : QList<QJsonObject>();
}

// The three keys are present in each item, even when empty, so a delegate can read them without
// testing for them first.
QVariantMap item(const QString &text, const QString &lead, const QVariantMap &query = {})
{
    return {{u"text"_s, text}, {u"lead"_s, lead}, {u"query"_s, query}};
}

QVariantMap row(const QString &kind, const QVariantList &items, const QString &text = {})
{
    return {{u"kind"_s, kind}, {u"items"_s, items}, {u"text"_s, text}};
}

/// Links of the terms that have a name, separated by ", "; `kind` names the query each opens.
QVariantList namedTermLinks(const QJsonValue &terms, const QString &kind, bool byName = false)
{
    QVariantList items;
    for (const QJsonObject &term : termMaps(terms)) {
        const QString name = safeText(term.value(u"name"_s));
        // A skipped term leaves no stray separator, because the lead depends on what was already
        // appended and not on the term's position: a blank name followed by "Drama" gives "Drama"
        // with no comma before it.
        if (name.isEmpty())
            continue;
        // With `byName` the filter value is the shown name itself; otherwise it is the slug, which
        // may differ from what the reader sees.
        const QString value = byName ? name : safeText(term.value(u"slug"_s));
        items.append(item(name, items.isEmpty() ? QString() : u", "_s, LibraryBrowseLinks::termQuery(kind, value)));
    }
    return items;
}

/// A row of term links, or of the joined names (which may come from terms the links left out) when no link.
void addTermRow(QVariantList &rows, const QString &rowKind, const QJsonValue &terms, const QString &queryKind,
                bool byName = false)
{
    const QVariantList links = namedTermLinks(terms, queryKind, byName);
    if (!links.isEmpty()) {
        rows.append(row(rowKind, links));
        return;
    }
    if (const QString joined = LibraryEntryMetadataRows::joinTermNames(terms); !joined.isEmpty())
        rows.append(row(rowKind, {}, joined));
}

// Categories and styles share one row. Categories "Film" and "Series" with styles "Noir" and
// "Indie" give five items: the four names with the leads "", ", ", " (" and ", ", then an empty
// text with the lead ")". Drawn in order they read "Film, Series (Noir, Indie)", and the four
// names are links.
void addCategoryRow(QVariantList &rows, const QJsonObject &taxonomies)
{
    const QList<QJsonObject> categories = termMaps(taxonomies.value(u"category"_s));
    const QList<QJsonObject> styles = termMaps(taxonomies.value(u"post_tag"_s));
    // Styles can still make a row by themselves: "Noir" and "Indie" without a category give the
    // plain text "(Noir, Indie)".
    if (categories.isEmpty()) {
        // Plain text: the joined categories and, in parentheses, the joined styles.
        const QString category = LibraryEntryMetadataRows::joinTermNames(taxonomies.value(u"category"_s));
        const QString style = LibraryEntryMetadataRows::joinTermNames(taxonomies.value(u"post_tag"_s));
        QStringList parts;
        if (!category.isEmpty())
            parts.append(category);
        if (!style.isEmpty())
            parts.append(u'(' + style + u')');
        if (const QString text = parts.join(u' ').trimmed(); !text.isEmpty())
            rows.append(row(u"category"_s, {}, text));
        return;
    }
    QVariantList items;
    // Every category term is a link, a blank name too, so the list keeps its shape.
    for (const QJsonObject &term : categories)
        items.append(item(safeText(term.value(u"name"_s)), items.isEmpty() ? QString() : u", "_s,
                          LibraryBrowseLinks::termQuery(u"category"_s, safeText(term.value(u"slug"_s)))));
    // The index decides the lead here, since `items` already holds the categories: the first style
    // opens the parenthesis and later ones get a comma.
    for (qsizetype i = 0; i < styles.size(); ++i)
        items.append(item(safeText(styles.at(i).value(u"name"_s)), i == 0 ? u" ("_s : u", "_s,
                          LibraryBrowseLinks::termQuery(u"style"_s, safeText(styles.at(i).value(u"slug"_s)))));
    // The closing parenthesis travels as the lead of an item without text or query, so it is drawn
    // but is not a link. It must come after the last style, and only if a style opened the
    // parenthesis.
    if (!styles.isEmpty())
        items.append(item(QString(), u")"_s));
    rows.append(row(u"category"_s, items));
}

} // namespace

// English is the language when no S exists yet. The properties are computed at once, so they match
// the empty inputs before a setter has run.
LibraryEntryMetadataRows::LibraryEntryMetadataRows(QObject *parent)
    : QObject(parent)
    , _language(S::current() ? S::current()->languageCode() : u"en"_s)
{
    recompute();
}

// There is no equality test here, unlike in the other two setters: assigning an equal map rebuilds
// the rows and signals again.
void LibraryEntryMetadataRows::setDetail(const QVariantMap &detail)
{
    _detail = detail;
    recompute();
}

void LibraryEntryMetadataRows::setCardYear(const QString &year)
{
    if (_cardYear == year)
        return;
    _cardYear = year;
    recompute();
}

void LibraryEntryMetadataRows::setLanguage(const QString &language)
{
    if (_language == language)
        return;
    _language = language;
    recompute();
}

void LibraryEntryMetadataRows::recompute()
{
    // Both results are stored before the signal goes out, so a handler that reads `rows` and
    // `year` sees values from the same inputs.
    _rows = rowsOf(_detail, _cardYear, _language);
    _year = yearOf(_detail, _cardYear);
    Q_EMIT inputsChanged();
}

QString LibraryEntryMetadataRows::joinTermNames(const QJsonValue &terms)
{
    QStringList names;
    for (const QJsonObject &term : termMaps(terms)) {
        if (const QString name = safeText(term.value(u"name"_s)); !name.isEmpty())
            names.append(name);
    }
    return names.join(u", "_s);
}

QString LibraryEntryMetadataRows::normalizeYearForDisplay(const QString &year)
{
    const QString trimmed = year.trimmed();
    return trimmed == u"0"_s || trimmed == u"0000"_s ? QString() : trimmed;
}

QString LibraryEntryMetadataRows::yearOf(const QVariantMap &detail, const QString &cardYear)
{
    const QJsonObject technical
        = objectIfObject(QJsonObject::fromVariantMap(detail), u"technical").value_or(QJsonObject());
    const QString year = safeText(technical.value(u"year"_s));
    // The card's year is chosen before normalising, and only for a blank technical year. A
    // technical "0" therefore gives "" even if the card has "1999".
    return normalizeYearForDisplay(year.isEmpty() ? cardYear : year);
}

QString LibraryEntryMetadataRows::formatDurationMinutesDisplay(const QString &minutes)
{
    bool whole = false;
    // The whole text must be an integer: "90.5" and "90 min" both fail the conversion and give no
    // duration.
    const qint64 m = minutes.trimmed().toLongLong(&whole);
    if (!whole || m <= 0)
        return {};
    // For 135 the quotient is 2 and the remainder 15, giving "2h 15m"; for 120 the remainder is 0
    // and the minutes are dropped, giving "2h".
    const qint64 h = m / 60;
    const qint64 r = m % 60;
    if (h == 0)
        return QString::number(m) + u" min"_s;
    if (r == 0)
        return QString::number(h) + u'h';
    return QString::number(h) + u"h "_s + QString::number(r) + u'm';
}

// A term's country is looked up by its slug first and then by its name, each only when it has
// exactly two characters, and in upper case. A term that matches nothing keeps its own name, and
// is dropped only if that is blank.
QVariantList LibraryEntryMetadataRows::countryItems(const QJsonValue &terms, const QString &language)
{
    QVariantList items;
    for (const QJsonObject &term : termMaps(terms)) {
        const QString slug = safeText(term.value(u"slug"_s));
        const QString name = safeText(term.value(u"name"_s));
        std::optional<CountryMatch> country;
        if (slug.size() == 2)
            country = lookupCountry(slug.toUpper(), language);
        if (!country && name.size() == 2)
            country = lookupCountry(name.toUpper(), language);
        // Set from the items so far, so a dropped term does not leave a leading dot.
        const QString lead = items.isEmpty() ? QString() : u"·"_s;
        if (!country) {
            if (name.isEmpty())
                continue;
            // A two-letter name may be a code the country list does not know: it still filters.
            const QVariantMap query
                = name.size() == 2 ? LibraryBrowseLinks::termQuery(u"country"_s, name) : QVariantMap();
            items.append(item(name, lead, query));
            continue;
        }
        // With a slug of another length the match can only have come from the name, so the name is
        // the code. Slug "fr" filters by "fr"; slug "france" with the name "fr" filters by "FR".
        const QString code = slug.size() == 2 ? slug : name.toUpper();
        items.append(
            item(country->flag + u' ' + country->name, lead, LibraryBrowseLinks::termQuery(u"country"_s, code)));
    }
    return items;
}

QVariantList LibraryEntryMetadataRows::rowsOf(const QVariantMap &detail, const QString &cardYear,
                                              const QString &language)
{
    // A missing or wrongly typed "taxonomies" or "technical" is replaced by an empty object, so
    // the builders below need no test for it.
    const QJsonObject object = QJsonObject::fromVariantMap(detail);
    const QJsonObject taxonomies = objectIfObject(object, u"taxonomies").value_or(QJsonObject());
    const QJsonObject technical = objectIfObject(object, u"technical").value_or(QJsonObject());
    QVariantList rows;
    // The order of the calls from here on is the order of the rows on the page.
    addCategoryRow(rows, taxonomies);
    // Three names meet in such a call: the row's kind, the site's taxonomy key and the kind of
    // query its links open. They differ, so changing one does not mean changing the others.
    addTermRow(rows, u"genres"_s, taxonomies.value(u"genero"_s), u"genre"_s);
    addTermRow(rows, u"subgenres"_s, taxonomies.value(u"subgenero"_s), u"subgenre"_s);
    if (const QString year = yearOf(detail, cardYear); !year.isEmpty())
        rows.append(row(u"year"_s, {item(year, {}, LibraryBrowseLinks::termQuery(u"year"_s, year))}));
    if (const QVariantList countries = countryItems(taxonomies.value(u"paises"_s), language); !countries.isEmpty())
        rows.append(row(u"country"_s, countries));
    if (const QString duration = formatDurationMinutesDisplay(safeText(technical.value(u"duration_minutes"_s)));
        !duration.isEmpty())
        rows.append(row(u"duration"_s, {}, duration));
    // Studios are the one row here whose links filter by name instead of slug.
    addTermRow(rows, u"studios"_s, taxonomies.value(u"productoras"_s), u"studio"_s, true);
    return rows;
}
