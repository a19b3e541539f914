#include "core/rank_feature_access.h"

#include "core/app_state.h"
#include "core/rank_localization.h"
#include "generated/s.h"

#include <QMetaEnum>

using namespace Qt::StringLiterals;

namespace reelmonde {

QString reelmondeRankFeatureRequiredSlug(ReelmondeRankFeature feature)
{
    switch (feature) {
    case ReelmondeRankFeature::createLists:
        return u"aficionado"_s;
    case ReelmondeRankFeature::ranking:
        return u"profesional"_s;
    case ReelmondeRankFeature::stats:
        return u"maestro"_s;
    case ReelmondeRankFeature::transfers:
        return u"leyenda"_s;
    case ReelmondeRankFeature::ticketHistory:
        return u"titan"_s;
    }
    return u"titan"_s;
}

QString reelmondeRankFeatureText(ReelmondeRankFeature feature)
{
    return u"ReelmondeRankFeature."_s
        + QString::fromLatin1(QMetaEnum::fromType<ReelmondeRankFeature>().valueToKey(int(feature)));
}

bool reelmondeUserMeetsRankFeature(const QString &slug, int ticketsTotal, ReelmondeRankFeature feature)
{
    const int required = reelmondeRankSlugIndex(reelmondeRankFeatureRequiredSlug(feature));
    int position = reelmondeRankSlugIndex(slug);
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

} // namespace reelmonde
