/*
 * Carries browse filters between an opener's query map, the view and the ordered pairs of a
 * request. On the way in, blank or unparsable values count as absent and leave the view's field as
 * it was; on the way out, unset filters add no pair. List mode follows from the list key alone, so
 * the key has to be in place before the default sort is asked for or the sort is normalised.
 * Building the pairs changes nothing in the view: filters the context does not permit stay held
 * and are merely not sent.
 */
#include "page/library/library_browse_view.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A query value counts only when it is not blank; it is used trimmed.
std::optional<QString> valueOf(const QVariantMap &query, const QString &key)
{
    const QString value = query.value(key).toString().trimmed();
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

// Text that is not wholly a decimal `int`, or that overflows one, counts as absent just like a
// blank: "1990" gives 1990, "1990a" gives nothing.
std::optional<int> wholeNumberOf(const QVariantMap &query, const QString &key)
{
    const std::optional<QString> text = valueOf(query, key);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const int number = text->toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

// A slug list: kept whole (trimmed), its first non-blank slug selected as the single one.
void applySlugList(const QVariantMap &query, const QString &key, QString &csv, QString &single)
{
    const std::optional<QString> text = valueOf(query, key);
    if (!text)
        return;
    // The list keeps its inner blanks and commas; only the single slug is picked clean.
    // ",drama,noir" is stored as it is and selects "drama".
    csv = *text;
    for (const QString &slug : csv.split(u',')) {
        if (!slug.trimmed().isEmpty()) {
            single = slug.trimmed();
            return;
        }
    }
}

// The list pair when it is set, else the single slug: one of "estilos" and "estilo", never both.
void appendSlugs(QueryItems &items, const QString &listKey, const QString &csv, const QString &singleKey,
                 const QString &single)
{
    if (!csv.trimmed().isEmpty())
        items.append({listKey, csv.trimmed()});
    else if (!single.isEmpty())
        items.append({singleKey, single});
}

void appendTrimmed(QueryItems &items, const QString &key, const QString &value)
{
    if (!value.trimmed().isEmpty())
        items.append({key, value.trimmed()});
}

} // namespace

std::optional<LibraryLayoutMode> libraryLayoutModeFromStorage(const QString &text)
{
    // Comparing with `libraryLayoutModeName` keeps the stored names in one place. A new mode must
    // also be added to this list, or its stored name would not be read back.
    for (const LibraryLayoutMode mode :
         {LibraryLayoutMode::Compact, LibraryLayoutMode::Comfortable, LibraryLayoutMode::List}) {
        if (libraryLayoutModeName(mode) == text)
            return mode;
    }
    return std::nullopt;
}

QString libraryLayoutModeName(LibraryLayoutMode mode)
{
    switch (mode) {
    case LibraryLayoutMode::Comfortable:
        return u"comfortable"_s;
    case LibraryLayoutMode::List:
        return u"list"_s;
    case LibraryLayoutMode::Compact:
        // Leaves the switch for the final return, which also covers a value outside the enum.
        // Having no `default` lets the compiler warn about an unhandled mode.
        break;
    }
    return u"compact"_s;
}

LibraryNasFilterMode libraryNasFilterModeFromStorage(const QString &text)
{
    // More lenient than the layout names: " Owned " still reads as `Owned`.
    const QString normalized = text.trimmed().toLower();
    if (normalized == u"owned")
        return LibraryNasFilterMode::Owned;
    if (normalized == u"not_owned")
        return LibraryNasFilterMode::NotOwned;
    return LibraryNasFilterMode::None;
}

QString libraryNasFilterModeName(LibraryNasFilterMode mode)
{
    switch (mode) {
    case LibraryNasFilterMode::Owned:
        return u"owned"_s;
    case LibraryNasFilterMode::NotOwned:
        return u"not_owned"_s;
    case LibraryNasFilterMode::None:
        break;
    }
    return u"none"_s;
}

LibraryBrowseView LibraryBrowseView::fresh(int currentYear)
{
    LibraryBrowseView view;
    // A default view has `yearMax` 0, which lies below the current year and would be sent as an
    // upper bound. Starting at the current year means no bound is sent.
    view.yearMax = currentYear;
    return view;
}

std::optional<QString> LibraryBrowseView::activeListFilterKey() const
{
    const QString key = listFilterKey.trimmed();
    return key.isEmpty() ? std::nullopt : std::optional<QString>(key);
}

QString LibraryBrowseView::defaultOrderby() const
{
    return isUserListBrowse() ? u"list_added_desc"_s : u"date"_s;
}

void LibraryBrowseView::applyInitialBrowseQuery(const QVariantMap &query, int currentYear)
{
    if (query.isEmpty())
        return;
    if (const auto value = valueOf(query, u"categoria"_s))
        category = *value;
    if (const auto value = valueOf(query, u"orderby"_s))
        orderby = *value;
    // Out-of-range years are pulled to the nearest bound: with a current year of 2024, 1800
    // becomes 1890 and 2030 becomes 2025. `std::clamp` needs its bounds in order, so `currentYear`
    // must be at least 1889.
    if (const auto year = wholeNumberOf(query, u"year_min"_s))
        yearMin = std::clamp(*year, firstYear, currentYear + 1);
    if (const auto year = wholeNumberOf(query, u"year_max"_s))
        yearMax = std::clamp(*year, firstYear, currentYear + 1);
    // The lists are read before the single-slug keys further down, which check whether a list is
    // already held.
    applySlugList(query, u"estilos"_s, styleSlugsCsv, style);
    applySlugList(query, u"subgeneros"_s, subgenreSlugsCsv, subgenre);
    applySlugList(query, u"generos"_s, genreSlugsCsv, genre);
    if (const auto saga = valueOf(query, u"saga_grupo"_s)) {
        sagaGroup = *saga;
        // Without a name the label falls back to the group's own value. A name without a group is
        // ignored.
        sagaGroupLabel = valueOf(query, u"saga_grupo_nombre"_s).value_or(*saga);
    }
    if (const auto value = valueOf(query, u"pais"_s))
        country = value->toUpper();
    if (const auto value = valueOf(query, u"list_key"_s))
        listFilterKey = *value;
    if (const auto owner = wholeNumberOf(query, u"list_owner_id"_s); owner && *owner > 0)
        listOwnerId = *owner;
    // Read once for both search forms below. A text that comes with neither a valid person id nor
    // a search option is ignored.
    const std::optional<QString> text = valueOf(query, u"texto_busqueda"_s);
    if (const auto person = wholeNumberOf(query, u"persona_id"_s); person && *person > 0) {
        // The applied and the search bar's values are set together, so the bar shows the search
        // that is in effect.
        draftSearchOption = searchOption = u"personas"_s;
        pendingPersonId = personId = *person;
        if (text)
            searchFieldText = searchText = *text;
    }
    // A search option with its text wins over a person id.
    if (const auto option = valueOf(query, u"opcion_busqueda"_s); option && text) {
        draftSearchOption = searchOption = *option;
        searchFieldText = searchText = *text;
        // Needed when the option is "personas": `queryParams` looks at the person id first and
        // would send it instead of the text.
        pendingPersonId.reset();
        personId.reset();
    }
    // A held list blocks the single slug, since `queryParams` would send the list anyway:
    // "estilos" of "a,b" with "estilo" of "c" leaves `style` at "a".
    if (const auto value = valueOf(query, u"estilo"_s); value && styleSlugsCsv.trimmed().isEmpty())
        style = *value;
    if (const auto value = valueOf(query, u"genero"_s); value && genreSlugsCsv.trimmed().isEmpty())
        genre = *value;
    if (const auto value = valueOf(query, u"subgenero"_s); value && subgenreSlugsCsv.trimmed().isEmpty())
        subgenre = *value;
    if (const auto value = valueOf(query, u"edad_recomendada"_s))
        ageRating = *value;
    if (const auto value = valueOf(query, u"rango"_s))
        aporteRank = *value;
    if (const auto value = valueOf(query, u"calidad"_s))
        aporteQuality = *value;
    if (const auto value = valueOf(query, u"audio"_s))
        aporteAudio = *value;
    if (const auto value = valueOf(query, u"subtitulos"_s))
        aporteSubtitles = *value;
    if (const auto contributor = wholeNumberOf(query, u"aportador"_s); contributor && *contributor > 0)
        aportadorId = *contributor;
}

void LibraryBrowseView::normalizeUserListOrderby(bool useDefaultWhenUnset)
{
    if (!isUserListBrowse())
        return;
    // The flag replaces whatever sort is held, even "date_asc", without checking that it is unset;
    // the caller decides that. Without it, sorts other than the two date keys are kept.
    if (useDefaultWhenUnset || orderby == u"date")
        orderby = defaultOrderby();
    else if (orderby == u"date_asc")
        orderby = u"list_added_asc"_s;
}

QueryItems LibraryBrowseView::queryParams(const LibraryQueryContext &context) const
{
    QueryItems items {{u"orderby"_s, orderby}};
    // A person id replaces the text search altogether. "personas" without an id falls through to
    // the text, if there is one.
    if (searchOption == u"personas" && personId) {
        items.append({u"persona_id"_s, QString::number(*personId)});
    } else if (!searchText.isEmpty()) {
        items.append({u"opcion_busqueda"_s, searchOption});
        items.append({u"texto_busqueda"_s, searchText});
    }
    if (!country.isEmpty())
        items.append({u"pais"_s, country.toLower()});
    if (!category.isEmpty())
        items.append({u"categoria"_s, category});
    if (!sagaGroup.isEmpty())
        items.append({u"saga_grupo"_s, sagaGroup});
    appendSlugs(items, u"estilos"_s, styleSlugsCsv, u"estilo"_s, style);
    appendSlugs(items, u"generos"_s, genreSlugsCsv, u"genero"_s, genre);
    appendSlugs(items, u"subgeneros"_s, subgenreSlugsCsv, u"subgenero"_s, subgenre);
    // Year bounds are sent only when they narrow the full range. With a current year of 2024, a
    // `yearMax` of 2023 is sent, while 2024 and 2025 are not.
    if (yearMin > firstYear)
        items.append({u"year_min"_s, QString::number(yearMin)});
    if (yearMax < context.currentYear)
        items.append({u"year_max"_s, QString::number(yearMax)});
    appendTrimmed(items, u"edad_recomendada"_s, ageRating);
    if (context.vintoriumUser) {
        appendTrimmed(items, u"rango"_s, aporteRank);
        appendTrimmed(items, u"calidad"_s, aporteQuality);
        appendTrimmed(items, u"audio"_s, aporteAudio);
        appendTrimmed(items, u"subtitulos"_s, aporteSubtitles);
        // `value_or(0)` treats an unset id like a non-positive one, so the dereference below is
        // reached only with a value.
        if (aportadorId.value_or(0) > 0)
            items.append({u"aportador"_s, QString::number(*aportadorId)});
    }
    if (context.nasFilterAvailable) {
        if (nasFilterMode == LibraryNasFilterMode::NotOwned)
            items.append({u"owned_exclude"_s, u"1"_s});
        else if (nasFilterMode == LibraryNasFilterMode::Owned)
            items.append({u"owned_only"_s, u"1"_s});
    }
    if (const std::optional<QString> listKey = activeListFilterKey()) {
        items.append({u"list_key"_s, *listKey});
        // The owner is the view's own, else the opener's, else the signed-in member: unset, 0 and
        // 7 give 7. When none is positive the pair is left out and the list key goes alone.
        int owner = listOwnerId.value_or(0);
        if (owner <= 0)
            owner = context.pageListOwnerId > 0 ? context.pageListOwnerId : context.currentUserId;
        if (owner > 0)
            items.append({u"list_owner_id"_s, QString::number(owner)});
    }
    return items;
}
