/*
 * Turns the raw label of a statistics row into display text: the trimmed label goes to the country
 * lookup or, for the other taxonomies, to one shared lookup over the option list of its
 * vocabulary.
 */
#include "utils/profile_stats_breakdown_labels.h"

#include "core/library_taxonomy_options.h"
#include "generated/s.h"
#include "utils/country_texts.h"

using namespace Qt::StringLiterals;

QString localizedStatsBreakdownLabel(StatsBreakdownTaxonomy taxonomy, const QString &label, const QString &language)
{
    const QString trimmed = label.trimmed();
    if (trimmed.isEmpty() || trimmed == u"—")
        return trimmed;
    switch (taxonomy) {
    case StatsBreakdownTaxonomy::Country: {
        // Two characters are taken as a country code, so "br" is looked up as "BR"; a longer name
        // keeps its case.
        const QString text = trimmed.size() == 2 ? trimmed.toUpper() : trimmed;
        const QString shownLanguage = language.isEmpty() ? S::current()->languageCode() : language;
        const std::optional<CountryMatch> match = lookupCountry(text, shownLanguage);
        return match ? match->flag + u' ' + match->name : trimmed;
    }
    case StatsBreakdownTaxonomy::Category:
        return labelForTaxonomyRaw(libraryCategoryOptions(), trimmed);
    case StatsBreakdownTaxonomy::Genre:
        return labelForTaxonomyRaw(libraryGenreOptions(), trimmed);
    case StatsBreakdownTaxonomy::Subgenre:
        return labelForTaxonomyRaw(librarySubgenreOptions(), trimmed);
    // Leaves the switch so that the final return serves it.
    case StatsBreakdownTaxonomy::Style:
        break;
    }
    return labelForTaxonomyRaw(libraryStyleOptions(), trimmed);
}
