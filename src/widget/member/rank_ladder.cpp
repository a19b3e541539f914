#include "widget/member/rank_ladder.h"

#include "core/rank_localization.h"

RankLadder::RankLadder(QObject *parent)
    : QObject(parent)
{
}

int RankLadder::position(const QString &slug)
{
    return reelmondeRankSlugIndex(slug);
}

QString RankLadder::badgeName(const QString &slug, const QString &)
{
    // The process-wide catalogue answers in the current language; the locale name only ties bindings to it.
    // No tickets reach only the first rank.
    return localizeReelmondeRankSlug(position(slug) < 0 ? reelmondeRankSlugFromTickets(0) : slug);
}
