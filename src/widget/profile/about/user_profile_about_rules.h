#pragma once

#include "model/ticket/reelmonde_badge_progress.h"
#include "model/ticket/reelmonde_badge_tier.h"

#include <QList>
#include <QString>

/// One rank of the About tab's ladder rail.
struct ProfileRankRailStep
{
    QString slug;
    int threshold = 0;
    bool current = false;
    /// In colour; a rank not reached is grey.
    bool reached = false;
    double opacity = 0.55;

    bool operator==(const ProfileRankRailStep &) const = default;
};

/// Width of the current tier of a medal row, in units of the other tiers.
inline constexpr double profileBadgeCurrentTierUnits = 1.85;
/// Gap between two medals.
inline constexpr double profileBadgeMedalGap = 4;
/// The widths from which the rank card and the badges stand side by side.
inline constexpr double profileAboutSideBySideWidth = 800;

/// The six ranks, "novato" first, for a member at ladder `position` (-1 for none): the current one at full
/// opacity, the ones below it in colour at 0.9, the ones above in grey at 0.55.
QList<ProfileRankRailStep> profileRankRailSteps(int position);
/// How much of the connector after rank `index` is filled: `progress` on the one leading away from the
/// member's rank, all of the ones below it, none of the others; within 0..1.
double profileRankConnectorFill(int index, int position, double progress);

/// The tier the member stands on: a level of 0 or more equal to the tier's.
bool profileBadgeTierIsCurrent(const ReelmondeBadgeTier &tier, int level);
/// The widths of a medal row `width` wide with 4 between medals: with a level of 0 or more the current tier
/// takes 1.85 units and the others one each, otherwise every tier one unit.
QList<double> profileBadgeMedalWidths(const QList<ReelmondeBadgeTier> &tiers, int level, double width);
/// 1.0 for the current tier, 0.88 for another unlocked one, 0.45 (in grey) for a locked one.
double profileBadgeMedalOpacity(const ReelmondeBadgeTier &tier, int level);
/// The name of the metal to reach next: none at the top (no next threshold), above level 3 or below -1;
/// otherwise the metal of the tier at position level + 1 when there is one.
QString profileBadgeNextMetalName(const ReelmondeBadgeProgress &badge);
