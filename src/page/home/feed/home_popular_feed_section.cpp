#include "page/home/feed/home_popular_feed_section.h"

#include "api/reelmonde_home_feeds_api.h"
#include "core/json_read.h"
#include "generated/s.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

constexpr std::array<QStringView, 5> periods {u"today", u"week7", u"month", u"year", u"all"};

bool isPeriod(const QString &period)
{
    return std::ranges::find(periods, period) != periods.end();
}

} // namespace

void HomePopularFeedSection::choose(const QString &period)
{
    if (loading() || period == _period || !isPeriod(period))
        return;
    _period = period;
    Q_EMIT periodChanged();
    load();
}

// The process-wide catalogue answers in the current language; the locale name only ties bindings to it.
QString HomePopularFeedSection::periodLabel(const QString &period, const QString &)
{
    const S &s = *S::current();
    if (period == u"today")
        return s.homePopularPeriodToday();
    if (period == u"month")
        return s.homePopularPeriodMonth();
    if (period == u"year")
        return s.homePopularPeriodYear();
    if (period == u"all")
        return s.homePopularPeriodAll();
    return s.homePopularPeriodWeek7();
}

QCoro::Task<QVariantMap> HomePopularFeedSection::request() const
{
    return ReelmondeHomeFeedsApi::getCommunityPopularEntries(_period);
}

bool HomePopularFeedSection::read(const QVariantMap &answer)
{
    QList<Item> items;
    for (const QVariant &item : answer.value(u"items"_s).toList()) {
        const int id = entryIdOf(item);
        if (id >= 1)
            items.append({id, looseInt(QJsonValue::fromVariant(item.toMap().value(u"watch_count"_s)))});
    }
    _items = items;
    takeCards(answer);
    const QString period = answer.value(u"period"_s).toString().trimmed();
    if (isPeriod(period) && period != _period) {
        _period = period;
        Q_EMIT periodChanged();
    }
    return true;
}

QList<HomeFeedRowModel::Row> HomePopularFeedSection::rowsOfItems() const
{
    QList<HomeFeedRowModel::Row> rows;
    for (const Item &item : _items)
        rows.append({QVariantMap {{u"entryId"_s, item.entryId},
                                  {u"watchText"_s, S::current()->homePopularWatchCount(item.watchCount)}},
                     QVariant::fromValue(cardOrBareEntry(item.entryId))});
    return rows;
}
