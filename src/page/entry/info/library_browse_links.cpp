/*
 * Turns loosely typed values from QML into the string maps that open the library, and a tapped
 * strip tile into the properties of an entry page. All functions are static and share no state.
 * Values are trimmed and blank ones dropped, so an empty map is the one sign that there is nothing
 * to open.
 */
#include "page/entry/info/library_browse_links.h"

#include "core/json_read.h"
#include "model/library/library_entry.h"
#include "page/entry/library_entry_qml_values.h"

#include <QJSValue>
#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace {

// Null is caught before the JSON conversion, so a missing key and an explicit null both read as
// blank.
QString trimmedText(const QVariant &value)
{
    return value.isNull() ? QString() : jsonTextForm(QJsonValue::fromVariant(value)).trimmed();
}

// An unreadable value becomes a default entry instead of an error; callers tell usable cards by an
// id above 0.
LibraryEntry cardOf(const QVariant &value)
{
    return LibraryEntryQmlValues::entryCard(value).value_or(LibraryEntry());
}

} // namespace

QVariantMap LibraryBrowseLinks::personQuery(const QVariantMap &person)
{
    const qint64 id = looseInt64(QJsonValue::fromVariant(person.value(u"person_id"_s)));
    if (id <= 0)
        return {};
    // The id filters by this one person; the name only labels the search, so namesakes stay out.
    QVariantMap query {{u"persona_id"_s, QString::number(id)}};
    if (const QString name = trimmedText(person.value(u"name"_s)); !name.isEmpty())
        query.insert(u"texto_busqueda"_s, name);
    return query;
}

QVariantMap LibraryBrowseLinks::termQuery(const QString &kind, const QString &value)
{
    const QString text = value.trimmed();
    if (text.isEmpty())
        return {};
    if (kind == u"category"_s)
        return {{u"categoria"_s, text}};
    if (kind == u"style"_s)
        return {{u"estilos"_s, text}};
    if (kind == u"genre"_s)
        return {{u"generos"_s, text}};
    if (kind == u"subgenre"_s)
        return {{u"subgeneros"_s, text}};
    // Codes are sent in capitals: "es" becomes "ES".
    if (kind == u"country"_s)
        return {{u"pais"_s, text.toUpper()}};
    if (kind == u"studio"_s)
        return {{u"opcion_busqueda"_s, u"productoras"_s}, {u"texto_busqueda"_s, text}};
    // The text goes through a number and back, so "01999" gives "1999" at both ends, while
    // "1999.5" gives an empty query.
    if (kind == u"year"_s) {
        bool whole = false;
        const int year = text.toInt(&whole);
        if (!whole)
            return {};
        const QString decimal = QString::number(year);
        return {{u"year_min"_s, decimal}, {u"year_max"_s, decimal}};
    }
    return {};
}

QVariantMap LibraryBrowseLinks::groupQuery(const QVariantMap &group)
{
    QVariantMap query = browseQueryOf(group.value(u"browse"_s));
    const QString slug = trimmedText(group.value(u"term_slug"_s));
    // The slug is only a fallback. A browse map with content is used as it stands, with no sort
    // added.
    if (query.isEmpty() && !slug.isEmpty()) {
        query.insert(u"saga_grupo"_s, slug);
        query.insert(u"orderby"_s, oldestFirstOrderby());
    }
    // A name alone filters nothing: it only labels a query that lists the group.
    const QString name = trimmedText(group.value(u"term_name"_s));
    if (!query.isEmpty() && !name.isEmpty())
        query.insert(u"saga_grupo_nombre"_s, name);
    return query;
}

QVariantMap LibraryBrowseLinks::browseQueryOf(const QVariant &browse)
{
    // A map from QML may arrive as a script value.
    const QVariant value = LibraryEntryQmlValues::plain(browse);
    if (value.typeId() != QMetaType::QVariantMap)
        return {};
    QVariantMap query;
    const QVariantMap map = value.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // Blank values are left out, so a map of nothing but blanks counts as empty and
        // `groupQuery` falls back to the slug.
        if (const QString text = trimmedText(it.value()); !text.isEmpty())
            query.insert(it.key(), text);
    }
    return query;
}

QVariantMap LibraryBrowseLinks::neighbourEntryPage(const QVariantList &entries, int index)
{
    if (index < 0 || index >= entries.size())
        return {};
    const LibraryEntry tapped = cardOf(entries.at(index));
    if (tapped.id <= 0)
        return {};
    QVariantList siblings;
    int listIndex = 0;
    // Cards without an id are skipped, so the tapped position must be counted anew: with ids 5, 0,
    // 8, 9 and `index` 2, the siblings are 5, 8, 9 and `listIndex` is 1.
    for (int i = 0; i < entries.size(); ++i) {
        const LibraryEntry card = cardOf(entries.at(i));
        if (card.id <= 0)
            continue;
        if (i == index)
            listIndex = int(siblings.size());
        siblings.append(QVariant::fromValue(card));
    }
    // The tapped card has an id, so the list holds at least that one and the upper bound is never
    // below 0, as `std::clamp` requires.
    listIndex = std::clamp(listIndex, 0, int(siblings.size()) - 1);
    // The tile comes from no library page, so the query and page entries are empty and the
    // neighbours travel in `siblingEntries`.
    return {{u"entry"_s, QVariant::fromValue(tapped)},
            {u"entryId"_s, tapped.id},
            {u"libraryPage"_s, 1},
            {u"indexInPage"_s, 0},
            {u"pageEntries"_s, QVariantList()},
            {u"pageSize"_s, 64},
            {u"query"_s, QVariantMap()},
            {u"siblingEntries"_s, siblings},
            {u"siblingIndex"_s, listIndex},
            {u"scrollToReviewId"_s, QVariant::fromValue(nullptr)}};
}
