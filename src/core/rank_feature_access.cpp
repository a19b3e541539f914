/*
 * Answers whether a member's rank opens a feature and words the refusal. A feature maps to a slug,
 * slugs map to positions on the rank ladder, and the positions are compared, so a higher rank
 * opens what a lower one does. The variant for the signed-in member supplies the slug and ticket
 * total from AppState.
 */
#include "core/rank_feature_access.h"

#include "core/app_state.h"
#include "core/rank_localization.h"
#include "generated/s.h"

using namespace Qt::StringLiterals;

QString reelmondeRankFeatureRequiredSlug(ReelmondeRankFeature feature)
{
    switch (feature) {
    case ReelmondeRankFeature::CreateLists:
        return u"aficionado"_s;
    case ReelmondeRankFeature::Ranking:
        return u"profesional"_s;
    case ReelmondeRankFeature::Stats:
        return u"maestro"_s;
    case ReelmondeRankFeature::Transfers:
        return u"leyenda"_s;
    case ReelmondeRankFeature::TicketHistory:
        return u"titan"_s;
    }
    // Reached for a value outside the enumerators; it asks for the top rank.
    return u"titan"_s;
}

QString reelmondeRankFeatureText(ReelmondeRankFeature feature)
{
    // Indexed by the enum's value, so the order must follow its declaration.
    static const char *const names[] {"createLists", "ranking", "stats", "transfers", "ticketHistory"};
    return u"ReelmondeRankFeature."_s + QLatin1StringView(names[int(feature)]);
}

bool reelmondeUserMeetsRankFeature(const QString &slug, int ticketsTotal, ReelmondeRankFeature feature)
{
    const int required = reelmondeRankSlugIndex(reelmondeRankFeatureRequiredSlug(feature));
    int position = reelmondeRankSlugIndex(slug);
    // A known slug is final: "aficionado" with 6000 tickets stays at 1 and misses Ranking's 2,
    // while an empty slug with 6000 becomes "maestro", position 3, and passes.
    if (position < 0)
        position = reelmondeRankSlugIndex(reelmondeRankProgress(ticketsTotal).currentSlug);
    return position >= required;
}

bool reelmondeCurrentUserMeetsRankFeature(ReelmondeRankFeature feature)
{
    const ReelmondeUser &user = AppState::instance().currentUser();
    return reelmondeUserMeetsRankFeature(user.rankSlug.trimmed(), user.ticketsTotal, feature);
}

QString reelmondeRankFeatureBlockedMessage(ReelmondeRankFeature feature)
{
    const QString slug = reelmondeRankFeatureRequiredSlug(feature);
    const QString name = localizeReelmondeRankSlug(slug);
    return S::current()->errorReelmondeLeyendaRequired(name.isEmpty() ? slug : name);
}
