/*
 * Reads one leaderboard page from JSON: the period with its nested range, the rows, the viewer's
 * own row and the page count. LeaderboardEntry parses both kinds of row. The optional parts become
 * null QVariants when unset.
 */
#include "model/social/leaderboard_response.h"

#include "core/json_read.h"

using namespace Qt::StringLiterals;
LeaderboardResponse LeaderboardResponse::fromJson(const QJsonObject &json)
{
    // The metric, year and month are not stored, only checked, so a wrong type in them still fails
    // the page.
    checkTextKeys(json, {u"metric"});
    checkNumberKeys(json, {u"year", u"month"});
    LeaderboardResponse page;
    // The fallback repeats the default of the period field; keep the two equal.
    page.period = readText(json, u"period", u"month"_s);
    const QJsonObject range = readObject(json, u"period_range");
    page.rangeStart = readOptionalText(range, u"start");
    page.rangeEnd = readOptionalText(range, u"end");
    for (const QJsonObject &entry : objectElements(json, u"entries"))
        page.entries.append(LeaderboardEntry::fromJson(entry));
    if (const auto viewer = objectIfObject(json, u"viewer_entry"))
        page.viewerEntry = LeaderboardEntry::fromJson(*viewer);
    const QJsonObject pagination = readObject(json, u"pagination");
    // Of the pagination numbers only total_pages is kept; these are checked for their type alone.
    checkNumberKeys(pagination, {u"total", u"current_page", u"per_page"});
    page.totalPages = readInt(pagination, u"total_pages");
    return page;
}

QVariant LeaderboardResponse::rangeStartValue() const
{
    return rangeStart ? QVariant(*rangeStart) : QVariant();
}

QVariant LeaderboardResponse::rangeEndValue() const
{
    return rangeEnd ? QVariant(*rangeEnd) : QVariant();
}

QVariant LeaderboardResponse::viewerEntryValue() const
{
    // LeaderboardEntry is a custom type, which QVariant takes through fromValue and not through a
    // plain constructor.
    return viewerEntry ? QVariant::fromValue(*viewerEntry) : QVariant();
}
