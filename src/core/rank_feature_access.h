#pragma once

#include <QString>

/// Features a rank unlocks, each needing the rank at (position + 1) of the ladder: createLists "aficionado",
/// ranking "profesional", stats "maestro", transfers "leyenda", ticketHistory "titan".
enum class ReelmondeRankFeature { CreateLists, Ranking, Stats, Transfers, TicketHistory };

/// The slug of the rank a feature needs.
QString reelmondeRankFeatureRequiredSlug(ReelmondeRankFeature feature);
/// "ReelmondeRankFeature." + the value's name.
QString reelmondeRankFeatureText(ReelmondeRankFeature feature);
/// A known slug decides; otherwise the ticket total of the same member does.
bool reelmondeUserMeetsRankFeature(const QString &slug, int ticketsTotal, ReelmondeRankFeature feature);
/// For the signed-in member of AppState.
bool reelmondeCurrentUserMeetsRankFeature(ReelmondeRankFeature feature);
/// "You need the <rank> rank to access this".
QString reelmondeRankFeatureBlockedMessage(ReelmondeRankFeature feature);
