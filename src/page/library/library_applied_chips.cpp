/*
 * Turns the filters set on a library view into labelled chips, and takes a filter off again when
 * its chip is removed. libraryAppliedChips reads the view and gives each chip a key, plus a slug
 * where one key can have several chips; removeLibraryAppliedChip uses that pair to find the fields
 * to reset. The two functions must agree on the keys, since a key without a branch in the removal
 * leaves the view unchanged. Style, genre and subgenre each keep a comma-separated list and a
 * single slug, which have to be changed together.
 */
#include "page/library/library_applied_chips.h"

#include "core/library_taxonomy_options.h"
#include "core/rank_localization.h"
#include "generated/s.h"
#include "utils/country_texts.h"
#include "utils/user_list_labels.h"
#include "widget/tile/library_entry_list_badges.h"

using namespace Qt::StringLiterals;

namespace {

// The slug list and single slug of a multi-slug key; null for any other key.
std::pair<QString *, QString *> slugFields(LibraryBrowseView &view, const QString &key)
{
    // The pointers lead into the caller's view, so removal writes straight to it and they hold
    // only as long as it lives. Callers test the first pointer for null to learn whether the key
    // is one of these three.
    if (key == u"estilos"_s)
        return {&view.styleSlugsCsv, &view.style};
    if (key == u"generos"_s)
        return {&view.genreSlugsCsv, &view.genre};
    if (key == u"subgeneros"_s)
        return {&view.subgenreSlugsCsv, &view.subgenre};
    return {nullptr, nullptr};
}

void appendSlugChips(QList<LibraryAppliedChip> &chips, const QString &key, const QString &prefix,
                     const QList<LibraryTaxonomyOption> &table, const QString &csv, const QString &single)
{
    const QStringList slugs = splitBrowseCsv(csv);
    // The list wins over the single slug: "a,b" gives two chips with slugs "a" and "b", and the
    // single field is not read. Only when the list has no items does the single slug give one
    // chip, whose own slug stays empty.
    if (!slugs.isEmpty()) {
        for (const QString &slug : slugs)
            chips.append({key, slug, prefix + u": "_s + labelForTaxonomySlug(table, slug)});
    } else if (!single.trimmed().isEmpty()) {
        chips.append({key, QString(), prefix + u": "_s + labelForTaxonomySlug(table, single)});
    }
}

QString countryChipLabel(const QString &country, const QString &language)
{
    if (country.trimmed().isEmpty())
        return {};
    const std::optional<CountryMatch> match = lookupCountry(country.trimmed(), language);
    // Text the lookup does not know is shown as it stands, trimmed, so the filter still has a chip
    // that can be removed.
    if (!match)
        return country.trimmed();
    // A match without a name in the asked language falls back to the English one.
    const QString name = match->name.trimmed().isEmpty() ? countryDisplayName(match->code, u"en"_s) : match->name;
    return match->flag.isEmpty() ? name : match->flag + u' ' + name;
}

QString listScopeLabel(const LibraryBrowseView &view, const LibraryChipContext &context)
{
    const QString active = view.activeListFilterKey().value_or(QString());
    // Tested before the empty key on purpose: when both keys are empty, a page title still wins
    // over the "all" label.
    if (active == context.pageListKey.trimmed() && !context.pageListTitle.trimmed().isEmpty())
        return context.pageListTitle.trimmed();
    if (active.isEmpty())
        return S::current()->allLabel();
    for (const UserList &list : context.userLists) {
        // The member's own lists come before the general label, so a list found here shows its own
        // name.
        if (list.listKey == active)
            return localizedUserListName(list);
    }
    return LibraryEntryListBadges::entryListThumbTooltip(active);
}

QString yearChipLabel(const LibraryBrowseView &view)
{
    const QString prefix = S::current()->libraryFilterYearLabel() + u": "_s;
    // 1999 to 1999 reads "1999"; 1990 to 1999 reads "1990 - 1999".
    if (view.yearMin == view.yearMax)
        return prefix + QString::number(view.yearMin);
    return prefix + QString::number(view.yearMin) + u" - "_s + QString::number(view.yearMax);
}

} // namespace

QVariantMap LibraryAppliedChip::toVariant() const
{
    return {{u"key"_s, key}, {u"slug"_s, slug}, {u"label"_s, label}, {u"listIcon"_s, key == u"list"_s}};
}

QStringList splitBrowseCsv(const QString &text)
{
    QStringList items;
    for (const QString &item : text.split(u',')) {
        // Blank items are dropped, so " a, ,b" gives "a" and "b", and a text of only commas counts
        // as no list at all.
        if (const QString trimmed = item.trimmed(); !trimmed.isEmpty())
            items.append(trimmed);
    }
    return items;
}

void removeSlugFromBrowseCsv(LibraryBrowseView &view, const QString &key, const QString &slug)
{
    const auto [csv, single] = slugFields(view, key);
    if (!csv)
        return;
    QStringList remaining = splitBrowseCsv(*csv);
    // Removes every copy of the slug, so a duplicate cannot keep the filter alive. Taking "a" from
    // "a,b,c" leaves "b,c" with "b" as the single slug.
    remaining.removeAll(slug);
    // The single slug must go with the last item; otherwise appendSlugChips would fall back to it
    // and the chip would come back.
    if (remaining.isEmpty()) {
        csv->clear();
        single->clear();
    } else {
        *csv = remaining.join(u',');
        *single = remaining.first();
    }
}

QList<LibraryAppliedChip> libraryAppliedChips(const LibraryBrowseView &view, const LibraryChipContext &context)
{
    const S *s = S::current();
    QList<LibraryAppliedChip> chips;
    // The chip shows on every list browse, even with no list chosen, when its label reads "all".
    // Chips appear in the order of the tests from here down.
    if (view.isUserListBrowse()) {
        const QString owner = context.pageListOwnerName.trimmed();
        const QString filterLabel = owner.isEmpty() ? s->profileTabLists() : s->listFilterOwnerLabel(owner);
        chips.append({u"list"_s, {}, filterLabel + u": "_s + listScopeLabel(view, context)});
    }
    if (!view.country.trimmed().isEmpty())
        chips.append({u"country"_s, {}, countryChipLabel(view.country, context.language)});
    if (!view.category.trimmed().isEmpty())
        chips.append({u"category"_s,
                      {},
                      s->libraryFilterCategoryLabel() + u": "_s
                          + labelForTaxonomySlug(libraryCategoryOptions(), view.category)});
    if (!view.sagaGroup.trimmed().isEmpty()) {
        // The readable label is preferred; the raw group value stands in when there is none.
        const QString group = view.sagaGroupLabel.trimmed().isEmpty() ? view.sagaGroup : view.sagaGroupLabel;
        chips.append({u"saga"_s, {}, QString(s->libraryEntryRelationsGroupPrefix() + u": "_s + group).trimmed()});
    }
    appendSlugChips(chips, u"estilos"_s, s->libraryFilterStyleLabel(), libraryStyleOptions(), view.styleSlugsCsv,
                    view.style);
    appendSlugChips(chips, u"generos"_s, s->libraryFilterGenreLabel(), libraryGenreOptions(), view.genreSlugsCsv,
                    view.genre);
    appendSlugChips(chips, u"subgeneros"_s, s->libraryFilterSubgenreLabel(), librarySubgenreOptions(),
                    view.subgenreSlugsCsv, view.subgenre);
    // Either limit moved inwards is enough for a chip. The full range, from firstYear to the
    // current year, counts as no filter.
    if (view.yearMin > LibraryBrowseView::firstYear || view.yearMax < context.currentYear)
        chips.append({u"year"_s, {}, yearChipLabel(view)});
    if (!view.ageRating.trimmed().isEmpty())
        chips.append(
            {u"age"_s, {}, s->libraryFilterAgeRatingLabel() + u": "_s + libraryAgeRatingLabel(view.ageRating)});
    // A mode left in the view gives no chip where the filter is not available.
    if (context.nasFilterAvailable && view.nasFilterMode != LibraryNasFilterMode::None)
        chips.append({u"nas"_s,
                      {},
                      view.nasFilterMode == LibraryNasFilterMode::Owned ? s->libraryFilterOwnedOnly()
                                                                        : s->libraryFilterNotOwned()});
    if (context.vintoriumUser) {
        // These prefixes are the site's own words and stay untranslated.
        if (!view.aporteRank.trimmed().isEmpty())
            chips.append({u"rank"_s, {}, u"Rango aporte: "_s + localizeReelmondeRankSlug(view.aporteRank)});
        if (!view.aporteQuality.trimmed().isEmpty())
            chips.append({u"quality"_s, {}, u"Calidad aporte: "_s + view.aporteQuality});
        if (!view.aporteAudio.trimmed().isEmpty())
            chips.append({u"audio"_s, {}, u"Audio: "_s + libraryAporteLanguageFilterLabel(view.aporteAudio)});
        if (!view.aporteSubtitles.trimmed().isEmpty())
            chips.append({u"subtitles"_s,
                          {},
                          s->libraryAporteSubtitleFilterChip(libraryAporteLanguageFilterLabel(view.aporteSubtitles))});
        // Unset, 0 and negative ids all count as no filter. An id without a known label shows its
        // number.
        if (view.aportadorId.value_or(0) >= 1) {
            const int id = *view.aportadorId;
            chips.append(
                {u"aportador"_s, {}, u"Aportador: "_s + context.contributorLabels.value(id, QString::number(id))});
        }
    }
    return chips;
}

// Resets the fields behind one chip, chosen by its key. `slug` matters only for the three
// slug-list keys, and `currentYear` only for the year.
void removeLibraryAppliedChip(LibraryBrowseView &view, const QString &key, const QString &slug, int currentYear)
{
    if (key == u"list"_s) {
        view.listFilterKey.clear();
        view.listOwnerId.reset();
        // The two orders by date added to a list go with the list filter, so each becomes the
        // plain date order of the same direction. Other orders stay.
        if (view.orderby == u"list_added_desc"_s)
            view.orderby = u"date"_s;
        else if (view.orderby == u"list_added_asc"_s)
            view.orderby = u"date_asc"_s;
    } else if (key == u"country"_s) {
        view.country.clear();
    } else if (key == u"category"_s) {
        view.category.clear();
    } else if (key == u"saga"_s) {
        view.sagaGroup.clear();
        view.sagaGroupLabel.clear();
    } else if (const auto [csv, single] = slugFields(view, key); csv) {
        // With no slug list the chip came from the single slug, so both fields are emptied without
        // looking at `slug`.
        if (splitBrowseCsv(*csv).isEmpty()) {
            csv->clear();
            single->clear();
        } else {
            removeSlugFromBrowseCsv(view, key, slug);
        }
    } else if (key == u"year"_s) {
        // Both limits return to the range that libraryAppliedChips treats as unfiltered.
        // `currentYear` must match the context's year there: a lower one would bring the chip
        // straight back.
        view.yearMin = LibraryBrowseView::firstYear;
        view.yearMax = currentYear;
    } else if (key == u"age"_s) {
        view.ageRating.clear();
    } else if (key == u"nas"_s) {
        view.nasFilterMode = LibraryNasFilterMode::None;
    } else if (key == u"rank"_s) {
        view.aporteRank.clear();
    } else if (key == u"quality"_s) {
        view.aporteQuality.clear();
    } else if (key == u"audio"_s) {
        view.aporteAudio.clear();
    } else if (key == u"subtitles"_s) {
        view.aporteSubtitles.clear();
    } else if (key == u"aportador"_s) {
        view.aportadorId.reset();
    }
}

QString libraryAgeRatingLabel(const QString &slug)
{
    const S *s = S::current();
    // The static table holds pointers to the text methods, not the texts, so each call reads its
    // label from the current S.
    static const QList<std::pair<QString, QString (S::*)() const>> table {
        {u"tp"_s, &S::libraryFilterAgeRatingTp},
        {u"sin_clasificacion"_s, &S::libraryFilterAgeRatingUnclassified},
        {u"menores_7"_s, &S::libraryFilterAgeRatingUnder7},
        {u"menores_13"_s, &S::libraryFilterAgeRatingUnder13},
        {u"menores_16"_s, &S::libraryFilterAgeRatingUnder16},
        {u"menores_18"_s, &S::libraryFilterAgeRatingUnder18},
        {u"mas_18"_s, &S::libraryFilterAgeRatingOver18},
    };
    for (const auto &row : table) {
        if (row.first == slug)
            return (s->*row.second)();
    }
    // An unknown slug gets the "all" label, and so would a known one with spaces around it, as the
    // comparison is exact.
    return s->libraryFilterAgeRatingAll();
}

QString libraryAporteLanguageFilterLabel(const QString &value)
{
    const S *s = S::current();
    if (value == u"castellano"_s)
        return s->libraryAporteLanguageCastilian();
    if (value == u"espanol_otros"_s)
        return s->libraryAporteLanguageSpanishOther();
    if (value == u"ingles"_s)
        return s->languageEnglish();
    // Values other than the three above, the empty one included, read as "all".
    return s->allLabel();
}
