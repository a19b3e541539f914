#include "page/home/feed/home_for_you_feed_section.h"

#include "api/reelmonde_home_feeds_api.h"
#include "core/app_state.h"

using namespace Qt::StringLiterals;

HomeFeedSection::Gate HomeForYouFeedSection::gate() const
{
    return AppState::instance().currentUser().id <= 0 || !AppState::hasMemberSession() ? Gate::Empty : Gate::Ask;
}

QCoro::Task<QVariantMap> HomeForYouFeedSection::request() const
{
    return ReelmondeHomeFeedsApi::getUserRecommendations();
}

bool HomeForYouFeedSection::read(const QVariantMap &answer)
{
    QList<int> ids;
    for (const QVariant &item : answer.value(u"items"_s).toList()) {
        if (const int id = entryIdOf(item); id > 0)
            ids.append(id);
    }
    _entryIds = ids;
    takeCards(answer);
    return true;
}

QList<HomeFeedRowModel::Row> HomeForYouFeedSection::rowsOfItems() const
{
    QList<HomeFeedRowModel::Row> rows;
    for (const int id : _entryIds)
        rows.append({QVariantMap {{u"entryId"_s, id}}, QVariant::fromValue(cardOrBareEntry(id))});
    return rows;
}
