/*
 * Supplies the fixed table of catalogue shortcuts and turns a chosen entry's query into the filter
 * to browse with. The table and the check meet on one marker key, "__all__", which becomes no
 * filter, while other queries pass through unchanged.
 */
#include "page/home/library_shortcuts.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// Each indented style repeats its parent's category, so its query stands alone: the anime entry
// under the series holds categoria=serie and estilos=anime.
QList<LibraryShortcut> libraryShortcutEntries()
{
    const QString category = u"categoria"_s;
    const QString style = u"estilos"_s;
    const QString liveAction = u"libraryTaxonomyStyleLiveaction"_s;
    const QString animation = u"libraryTaxonomyStyleAnimacion"_s;
    const QString anime = u"libraryTaxonomyStyleAnime"_s;
    return {
        {false, u"libraryFilterNasContentAll"_s, {{u"__all__"_s, u"1"_s}}},
        {false, u"mediaSettingsLibraryScopePelicula"_s, {{category, u"pelicula"_s}}},
        {true, liveAction, {{category, u"pelicula"_s}, {style, u"liveaction"_s}}},
        {true, animation, {{category, u"pelicula"_s}, {style, u"animacion"_s}}},
        {true, anime, {{category, u"pelicula"_s}, {style, u"anime"_s}}},
        {false, u"mediaSettingsLibraryScopeSerie"_s, {{category, u"serie"_s}}},
        {true, liveAction, {{category, u"serie"_s}, {style, u"liveaction"_s}}},
        {true, animation, {{category, u"serie"_s}, {style, u"animacion"_s}}},
        {true, anime, {{category, u"serie"_s}, {style, u"anime"_s}}},
        {false, u"mediaSettingsLibraryScopeCortometraje"_s, {{category, u"cortometraje"_s}}},
        {false, u"mediaSettingsLibraryScopeDocumental"_s, {{category, u"documental"_s}}},
        {false, u"mediaSettingsLibraryScopeProgramatv"_s, {{category, u"programatv"_s}}},
    };
}

std::optional<BrowseQuery> libraryShortcutQuery(const BrowseQuery &query)
{
    // Looks at the keys alone, so the "1" stored with the marker plays no part. An empty query
    // comes back empty, not as nullopt.
    const bool all
        = std::any_of(query.begin(), query.end(), [](const auto &entry) { return entry.first == u"__all__"; });
    if (all)
        return std::nullopt;
    return query;
}
