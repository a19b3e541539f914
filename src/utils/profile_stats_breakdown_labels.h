#pragma once

#include <QString>

/// The vocabularies a statistics breakdown row's label may come from.
enum class StatsBreakdownTaxonomy { Category, Genre, Subgenre, Style, Country };

/// The text shown for a breakdown row's label as the site sends it, in the interface language `language`
/// (the active catalogue's when empty). "" and "—" come back as they are. A country (a two-letter code in any
/// case, or a name) reads as its flag, a blank and its name; the four catalogue taxonomies read as their terms'
/// labels. Anything not found comes back trimmed, its letter case unchanged.
QString localizedStatsBreakdownLabel(StatsBreakdownTaxonomy taxonomy, const QString &label,
                                     const QString &language = {});
