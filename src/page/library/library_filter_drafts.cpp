/*
 * Holds a second copy of the library's filters that the sheet's menus edit freely. copyFrom fills
 * it from the applied view, the setters change it, and applyTo writes it into a view; nothing in
 * between touches the applied filters. One changed signal serves every property, so a single
 * emission refreshes all menus, labels and clear buttons. The list key decides which sorts are
 * valid, so code that changes either passes through correctSort. The static functions build the
 * menu choices and need no draft.
 */
#include "page/library/library_filter_drafts.h"

#include "core/library_taxonomy_options.h"
#include "core/rank_localization.h"
#include "generated/s.h"
#include "page/library/library_applied_chips.h"
#include "utils/country_texts.h"

using namespace Qt::StringLiterals;

namespace {

// A slug list survives applying only when its single slug is unchanged and it was not cleared.
void applySlugs(const QString &draft, const QString &atOpen, bool kept, const QString &csv, QString &appliedCsv,
                QString &appliedSingle)
{
    // With "drama" at the opening and the list "drama,comedia", an untouched draft keeps both; a
    // draft of "comedia" yields that single slug and an empty list. An empty draft drops the list
    // too, whatever the kept mark says.
    appliedSingle = draft;
    appliedCsv = (!draft.isEmpty() && draft == atOpen && kept) ? csv : QString();
}

QVariantMap choice(const QString &value, const QString &text)
{
    return {{u"value"_s, value}, {u"text"_s, text}};
}

QVariantList tableChoices(const QList<LibraryTaxonomyOption> &table)
{
    // The empty value stands for no filter, which is also what the draft fields hold after a
    // clear, so the menu then shows "All" as chosen.
    QVariantList choices {choice({}, S::current()->allLabel())};
    for (const LibraryTaxonomyOption &option : table)
        choices.append(choice(option.slug, option.label()));
    return choices;
}

} // namespace

LibraryFilterDrafts::LibraryFilterDrafts(QObject *parent)
    : QObject(parent)
{
}

void LibraryFilterDrafts::copyFrom(const LibraryBrowseView &view, int currentYear, const QString &language)
{
    // The year and language are kept because yearChoices, reset and the country text need them
    // long after this call.
    _currentYear = currentYear;
    _language = language;
    _orderby = view.orderby;
    _listKey = view.activeListFilterKey().value_or(QString());
    // listMode reads _listKey, so the key has to be copied first. The list menu has no "date" or
    // "date_asc"; their list counterparts take over with the direction preserved.
    if (listMode()) {
        if (_orderby == u"date"_s)
            _orderby = u"list_added_desc"_s;
        else if (_orderby == u"date_asc"_s)
            _orderby = u"list_added_asc"_s;
    }
    _nasFilterMode = view.nasFilterMode;
    _category = view.category;
    _style = view.style;
    _genre = view.genre;
    _subgenre = view.subgenre;
    _yearMin = view.yearMin;
    _yearMax = view.yearMax;
    _country = view.country;
    _ageRating = view.ageRating;
    _aporteRank = view.aporteRank;
    _aporteQuality = view.aporteQuality;
    _aporteAudio = view.aporteAudio;
    _aporteSubtitles = view.aporteSubtitles;
    // The draft uses 0 for no contributor; applyTo turns it back into an empty optional.
    _aportadorId = view.aportadorId.value_or(0);
    _styleCsv = view.styleSlugsCsv;
    _genreCsv = view.genreSlugsCsv;
    _subgenreCsv = view.subgenreSlugsCsv;
    // These stay fixed while the menus change _style, _genre and _subgenre; applySlugs compares
    // the two to see whether the choice moved.
    _styleAtOpen = view.style;
    _genreAtOpen = view.genre;
    _subgenreAtOpen = view.subgenre;
    // Marks left by a cancelled sheet must not reach the next one, so each opening starts with all
    // three lists kept.
    _styleListKept = _genreListKept = _subgenreListKept = true;
    // Needs the country and the language, both copied above.
    syncCountryFieldText();
    Q_EMIT changed();
}

void LibraryFilterDrafts::applyTo(LibraryBrowseView &view) const
{
    // normalizeUserListOrderby takes no arguments and works on the view itself, so the draft's
    // list key and sort go in before it runs.
    view.listFilterKey = _listKey;
    view.orderby = _orderby;
    view.normalizeUserListOrderby();
    view.country = _country;
    view.category = _category;
    // The last two arguments are written to: the view's slug list and its single slug are settled
    // together, so they cannot contradict each other.
    applySlugs(_style, _styleAtOpen, _styleListKept, _styleCsv, view.styleSlugsCsv, view.style);
    applySlugs(_genre, _genreAtOpen, _genreListKept, _genreCsv, view.genreSlugsCsv, view.genre);
    applySlugs(_subgenre, _subgenreAtOpen, _subgenreListKept, _subgenreCsv, view.subgenreSlugsCsv, view.subgenre);
    view.yearMin = _yearMin;
    view.yearMax = _yearMax;
    view.ageRating = _ageRating;
    view.aporteRank = _aporteRank;
    view.aporteQuality = _aporteQuality;
    view.aporteAudio = _aporteAudio;
    view.aporteSubtitles = _aporteSubtitles;
    view.aportadorId = _aportadorId > 0 ? std::optional<int>(_aportadorId) : std::nullopt;
    view.nasFilterMode = _nasFilterMode;
}

void LibraryFilterDrafts::set(QString &field, const QString &value)
{
    // Writing an equal value stays silent, so a menu that writes back what it was just shown does
    // not set off another round of updates.
    if (field == value)
        return;
    field = value;
    Q_EMIT changed();
}

void LibraryFilterDrafts::setOrderby(const QString &value)
{
    _orderby = value;
    // The value is stored unchecked and then corrected: in list mode "date_asc" ends as
    // "list_added_asc", and an unknown key as "list_added_desc".
    correctSort();
    Q_EMIT changed();
}

void LibraryFilterDrafts::setNasFilterMode(const QString &value)
{
    _nasFilterMode = libraryNasFilterModeFromStorage(value);
    Q_EMIT changed();
}

void LibraryFilterDrafts::setAportadorId(int id)
{
    // Negative ids collapse to 0, the mark for no contributor.
    _aportadorId = std::max(0, id);
    Q_EMIT changed();
}

QStringList LibraryFilterDrafts::sortKeys(bool listMode)
{
    // correctSort accepts exactly these keys. A new sort needs an entry here and one in
    // sortLabel's table, otherwise the menu shows its raw key.
    return {listMode ? u"list_added_desc"_s : u"date"_s,
            listMode ? u"list_added_asc"_s : u"date_asc"_s,
            u"rating_average_desc"_s,
            u"rating_average_asc"_s,
            u"rating_total"_s,
            u"ficha_fecha_asc"_s,
            u"ficha_fecha_desc"_s,
            u"title"_s,
            u"title_desc"_s,
            u"modified"_s,
            u"modified_asc"_s};
}

QString LibraryFilterDrafts::sortLabel(const QString &key)
{
    const S *s = S::current();
    // The table lives for the whole run, so it stores member functions rather than texts; each
    // call then asks the current S for the label.
    static const QList<std::pair<QString, QString (S::*)() const>> labels {
        {u"date"_s, &S::libraryOrderDate},
        {u"date_asc"_s, &S::libraryOrderDateAsc},
        {u"modified"_s, &S::libraryOrderModified},
        {u"modified_asc"_s, &S::libraryOrderModifiedAsc},
        {u"title"_s, &S::libraryOrderTitle},
        {u"title_desc"_s, &S::libraryOrderTitleDesc},
        {u"ficha_fecha_asc"_s, &S::libraryOrderYearAsc},
        {u"ficha_fecha_desc"_s, &S::libraryOrderYearDesc},
        {u"rating_average_desc"_s, &S::libraryOrderRatingDesc},
        {u"rating_average_asc"_s, &S::libraryOrderRatingAsc},
        {u"rating_total"_s, &S::libraryOrderRatingCount},
        {u"list_added_desc"_s, &S::libraryOrderListAddedDesc},
        {u"list_added_asc"_s, &S::libraryOrderListAddedAsc},
    };
    for (const auto &label : labels) {
        if (label.first == key)
            return (s->*label.second)();
    }
    return key;
}

QVariantList LibraryFilterDrafts::sortChoices() const
{
    QVariantList choices;
    for (const QString &key : sortKeys(listMode()))
        choices.append(QVariantMap {{u"value"_s, key}, {u"text"_s, sortLabel(key)}});
    return choices;
}

QVariantList LibraryFilterDrafts::yearChoices() const
{
    QVariantList choices;
    // Both ends are included. Before the first copyFrom the current year is 0 and the list is
    // empty. The values are numbers, unlike the strings of the other menus.
    for (int year = LibraryBrowseView::firstYear; year <= _currentYear; ++year)
        choices.append(QVariantMap {{u"value"_s, year}, {u"text"_s, QString::number(year)}});
    return choices;
}

QString LibraryFilterDrafts::defaultSort() const
{
    return listMode() ? u"list_added_desc"_s : u"date"_s;
}

void LibraryFilterDrafts::correctSort()
{
    // Sorts common to both modes, such as "title", survive a change of mode. Only the date sorts
    // are exchanged, ascending for ascending; anything else falls to the mode's default.
    if (sortKeys(listMode()).contains(_orderby))
        return;
    if (listMode())
        _orderby = _orderby == u"date_asc"_s ? u"list_added_asc"_s : u"list_added_desc"_s;
    else
        _orderby = _orderby == u"list_added_asc"_s ? u"date_asc"_s : u"date"_s;
}

void LibraryFilterDrafts::chooseList(const QString &key)
{
    // The new key must be in place before correctSort, which asks listMode for the set of valid
    // sorts.
    _listKey = key.trimmed();
    correctSort();
    Q_EMIT changed();
}

void LibraryFilterDrafts::setYearFrom(int year)
{
    _yearMin = year;
    // The range never turns round: with 1990 to 2000 chosen, a lowest year of 2010 gives 2010 to
    // 2010.
    _yearMax = std::max(_yearMax, year);
    Q_EMIT changed();
}

void LibraryFilterDrafts::setYearTo(int year)
{
    _yearMax = year;
    // The mirror case: with 1990 to 2000 chosen, a highest year of 1980 gives 1980 to 1980.
    _yearMin = std::min(_yearMin, year);
    Q_EMIT changed();
}

void LibraryFilterDrafts::setCountry(const QString &code)
{
    // Normalised before use, so " es" is stored as "ES" and the flag and name are looked up with
    // that form.
    _country = code.trimmed().toUpper();
    syncCountryFieldText();
    Q_EMIT changed();
}

// Emits nothing itself; the callers do so once their other fields are set.
void LibraryFilterDrafts::syncCountryFieldText()
{
    if (_country.isEmpty()) {
        _countryFieldText.clear();
        return;
    }
    const QString flag = countryFlagEmoji(_country);
    const QString name = countryDisplayName(_country, _language);
    // Without a flag the name stands alone, with no leading blank.
    _countryFieldText = flag.isEmpty() ? name : flag + u' ' + name;
}

void LibraryFilterDrafts::clearTaxonomy(const QString &which)
{
    clearSlugList(which);
    Q_EMIT changed();
}

// The copied list itself stays; only its mark falls, which hides it from the clear button and
// makes applySlugs drop it. A name other than the three changes nothing.
void LibraryFilterDrafts::clearSlugList(const QString &which)
{
    if (which == u"style"_s) {
        _style.clear();
        _styleListKept = false;
    } else if (which == u"genre"_s) {
        _genre.clear();
        _genreListKept = false;
    } else if (which == u"subgenre"_s) {
        _subgenre.clear();
        _subgenreListKept = false;
    }
}

void LibraryFilterDrafts::reset()
{
    // Clearing the single slugs alone would leave the clear buttons lit for lists still marked as
    // kept.
    _styleListKept = _genreListKept = _subgenreListKept = false;
    _country.clear();
    _category.clear();
    _style.clear();
    _genre.clear();
    _subgenre.clear();
    _ageRating.clear();
    _aporteRank.clear();
    _aporteQuality.clear();
    _aporteAudio.clear();
    _aporteSubtitles.clear();
    _aportadorId = 0;
    _listKey.clear();
    _yearMin = LibraryBrowseView::firstYear;
    // The range ends at the year given to copyFrom, so a reset before any opening would end it at
    // 0.
    _yearMax = _currentYear;
    _nasFilterMode = LibraryNasFilterMode::None;
    // The list key has been cleared above, so the catalogue's default sort is the right one here.
    _orderby = u"date"_s;
    syncCountryFieldText();
    Q_EMIT changed();
}

QVariantList LibraryFilterDrafts::choicesOf(const QString &field)
{
    const S *s = S::current();
    if (field == u"category"_s)
        return tableChoices(libraryCategoryOptions());
    if (field == u"style"_s)
        return tableChoices(libraryStyleOptions());
    if (field == u"genre"_s)
        return tableChoices(libraryGenreOptions());
    if (field == u"subgenre"_s)
        return tableChoices(librarySubgenreOptions());
    // Here the first choice carries "none" instead of an empty value, matching the names that the
    // nasFilterMode property reads and writes.
    if (field == u"nas"_s)
        return {choice(u"none"_s, s->libraryFilterNasContentAll()),
                choice(u"owned"_s, s->libraryFilterNasContentOwned()),
                choice(u"not_owned"_s, s->libraryFilterNotOwned())};
    // A field name matched nowhere ends with this single "All" choice.
    QVariantList choices {choice({}, field == u"age"_s ? s->libraryFilterAgeRatingAll() : s->allLabel())};
    QStringList values;
    if (field == u"age"_s)
        values = {u"tp"_s,         u"menores_7"_s, u"menores_13"_s,       u"menores_16"_s,
                  u"menores_18"_s, u"mas_18"_s,    u"sin_clasificacion"_s};
    else if (field == u"rank"_s)
        values = {u"novato"_s, u"aficionado"_s, u"profesional"_s, u"maestro"_s, u"leyenda"_s, u"titan"_s};
    else if (field == u"quality"_s)
        values = {u"Bluray"_s, u"HD DVD"_s, u"DVD"_s, u"HD TV"_s, u"TV"_s, u"VHS"_s, u"Web/Screener"_s, u"Otra"_s};
    else if (field == u"language"_s)
        values = {u"castellano"_s, u"espanol_otros"_s, u"ingles"_s};
    for (const QString &value : values) {
        // The quality values double as their own labels; the other three fields turn the stored
        // slug into a text.
        const QString text = field == u"age"_s ? libraryAgeRatingLabel(value)
            : field == u"rank"_s               ? localizeReelmondeRankSlug(value)
            : field == u"language"_s           ? libraryAporteLanguageFilterLabel(value)
                                               : value;
        choices.append(choice(value, text));
    }
    return choices;
}
