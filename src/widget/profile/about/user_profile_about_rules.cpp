/*
 * Works out the emphasis of the rank rail and the sizes of the medal rows from position, level,
 * progress and width alone. The rail walks two parallel tables by ladder position. The medal
 * functions share one test for the current tier, so its width and opacity agree.
 */
#include "widget/profile/about/user_profile_about_rules.h"

#include "core/badge_localization.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QStringList &ladderSlugs()
{
    static const QStringList slugs {u"novato"_s,  u"aficionado"_s, u"profesional"_s,
                                    u"maestro"_s, u"leyenda"_s,    u"titan"_s};
    return slugs;
}

// Read with the same index as ladderSlugs, so both must keep the same length and order.
constexpr int ladderThresholds[] {0, 500, 2000, 5000, 10000, 20000};

} // namespace

QList<ProfileRankRailStep> profileRankRailSteps(int position)
{
    QList<ProfileRankRailStep> steps;
    for (int i = 0; i < ladderSlugs().size(); ++i) {
        ProfileRankRailStep step;
        step.slug = ladderSlugs().at(i);
        step.threshold = ladderThresholds[i];
        step.current = i == position;
        step.reached = position >= 0 && i <= position;
        step.opacity = step.current ? 1.0 : (step.reached ? 0.9 : 0.55);
        steps.append(step);
    }
    return steps;
}

double profileRankConnectorFill(int index, int position, double progress)
{
    // At position -1 no index matches or lies below, so each connector is empty; at position 5
    // connectors 0 to 4 are full.
    if (index == position)
        return std::clamp(progress, 0.0, 1.0);
    return index < position ? 1.0 : 0.0;
}

bool profileBadgeTierIsCurrent(const ReelmondeBadgeTier &tier, int level)
{
    return level >= 0 && tier.level == level;
}

QList<double> profileBadgeMedalWidths(const QList<ReelmondeBadgeTier> &tiers, int level, double width)
{
    const qsizetype n = tiers.size();
    if (n == 0)
        return {};
    const double space = std::max(0.0, width - double(n - 1) * profileBadgeMedalGap);
    // Four tiers in a width of 400 leave 388 after three gaps; 388 / 4.85 makes a unit of 80 and a
    // current tier of 148. A level that matches no tier leaves part of the row unused.
    const double unit = level >= 0 ? space / (double(n - 1) + profileBadgeCurrentTierUnits) : space / double(n);
    QList<double> widths;
    for (const ReelmondeBadgeTier &tier : tiers)
        widths.append(profileBadgeTierIsCurrent(tier, level) ? profileBadgeCurrentTierUnits * unit : unit);
    return widths;
}

double profileBadgeMedalOpacity(const ReelmondeBadgeTier &tier, int level)
{
    if (!tier.unlocked)
        return 0.45;
    return profileBadgeTierIsCurrent(tier, level) ? 1.0 : 0.88;
}

QString profileBadgeNextMetalName(const ReelmondeBadgeProgress &badge)
{
    if (!badge.nextMin || badge.level > 3 || badge.level < -1)
        return {};
    // Level -1 leads to the tier at position 0.
    const qsizetype next = badge.level + 1;
    if (next >= badge.tiers.size())
        return {};
    return localizeReelmondeBadgeMetal(badge.tiers.at(next).metal);
}
