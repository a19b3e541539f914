/*
 * Builds the fixed badge categories that the sample site sends and decides who may create lists.
 * The figures are literals chosen to cover the tier cases, not computed from a member's activity.
 */
#include "doubles/site/sample_site_badges.h"

#include "doubles/site/sample_site.h"

#include <QStringList>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QStringList metals {u"bronce"_s, u"plata"_s, u"oro"_s, u"platino"_s, u"diamante"_s};
// Runs parallel to metals: category() reads both with one index, so a new metal needs a threshold
// too.
constexpr int thresholds[] {5, 25, 100, 250, 500};

// Level is an index into metals, with -1 for no tier yet. Progress is taken as given: 160 between
// 100 and 250 is 60/150 = 0.4.
QVariant category(const QString &slug, int count, int level, std::optional<int> nextMin, double progress)
{
    QVariantList tiers;
    for (int i = 0; i < metals.size(); ++i)
        tiers.append(SampleSite::object({{u"level"_s, i},
                                         {u"metal"_s, metals.at(i)},
                                         {u"unlocked"_s, i <= level},
                                         {u"min"_s, thresholds[i]},
                                         {u"reward"_s, 10 * (i + 1)}}));
    return SampleSite::object({{u"category"_s, slug},
                               {u"count"_s, count},
                               {u"level"_s, level},
                               {u"metal"_s, level >= 0 ? metals.at(level) : QString()},
                               {u"next_min"_s, nextMin ? QVariant(*nextMin) : QVariant::fromValue(nullptr)},
                               {u"progress"_s, progress},
                               {u"rewarded_level"_s, level},
                               {u"tiers"_s, tiers}});
}

} // namespace

QVariantList SampleSiteBadges::categories()
{
    return {category(u"comentador"_s, 2, -1, 5, 0.4), category(u"valorador"_s, 160, 2, 250, 0.4),
            // Past the last metal the site still names a threshold.
            category(u"espectador"_s, 640, 4, 1000, 0.64), category(u"coleccionista"_s, 900, 4, std::nullopt, 1.0)};
}

bool SampleSiteBadges::mayCreateLists(const QString &rankSlug, int ticketsTotal)
{
    const QStringList ladder {u"novato"_s, u"aficionado"_s, u"profesional"_s, u"maestro"_s, u"leyenda"_s, u"titan"_s};
    const qsizetype position = ladder.indexOf(rankSlug.trimmed().toLower());
    // A rank on the ladder decides alone: "novato" is refused even with 600 tickets. Tickets count
    // just for an unknown slug.
    if (position >= 0)
        return position >= ladder.indexOf(createListsRank.toString());
    return ticketsTotal >= 500;
}
