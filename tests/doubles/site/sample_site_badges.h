#pragma once

#include <QString>
#include <QVariantList>

/// The badge rules of the sample site: after the visits category, every member's "/user/{id}/badges" holds
/// a category before its first tier (level -1), one at a middle tier, one at level 4 that still sends a
/// next threshold, and one at the top tier. Creating a list needs the "aficionado" rank.
class SampleSiteBadges
{
public:
    /// The four further categories, as the site sends them.
    static QVariantList categories();
    /// Whether a member of this rank and lifetime tickets may create lists.
    static bool mayCreateLists(const QString &rankSlug, int ticketsTotal);
    /// The site's refusal of a gated request below the rank.
    static constexpr QStringView createListsRank = u"aficionado";
};
