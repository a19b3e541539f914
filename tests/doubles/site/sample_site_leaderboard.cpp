/*
 * Answers the leaderboard route by counting afresh on each request, so a change in the shared
 * sample objects shows in the next answer. answer() checks the viewer, periodOf() turns the query
 * into day bounds, and valueOf() gives each member a number from the member record, the catalogue
 * or the ticket ledgers. Members above zero are then sorted, numbered and cut into a page. The
 * class holds references to the five sample objects, which must outlive it.
 */
#include "doubles/site/sample_site_leaderboard.h"

#include "core/rank_feature_access.h"
#include "doubles/recorded_request.h"
#include "doubles/scripted_response.h"
#include "doubles/site_double.h"

#include <QDateTime>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString isoDate(const QDate &day)
{
    return day.toString(u"yyyy-MM-dd"_s);
}

// Points into the site's member list, so it holds only while that list stays unchanged; answer()
// builds and drops these within one call.
struct Ranked
{
    const SampleSite::Member *member = nullptr;
    int value = 0;
};

} // namespace

SampleSiteLeaderboard::SampleSiteLeaderboard(SampleSite &site, SampleSiteCatalogue &catalogue,
                                             SampleSiteCommunity &community, SampleSiteProfileActivity &activity,
                                             SampleSiteTicketLog &ticketLog)
    : _site(site)
    , _catalogue(catalogue)
    , _community(community)
    , _activity(activity)
    , _ticketLog(ticketLog)
{
}

bool SampleSiteLeaderboard::Period::holds(const QString &day) const
{
    if (!first)
        return true;
    // Ten characters cut off a time of day: "2026-03-14 21:40:00" is read as 2026-03-14. Empty
    // text gives an invalid date, which the other overload turns down.
    return holds(QDate::fromString(day.left(10), u"yyyy-MM-dd"_s));
}

bool SampleSiteLeaderboard::Period::holds(const QDate &day) const
{
    if (!first)
        return true;
    // Both ends count. `last` is read without a check of its own, so a period must set both bounds
    // or neither.
    return day.isValid() && day >= *first && day <= *last;
}

SampleSiteLeaderboard::Period SampleSiteLeaderboard::periodOf(const RecordedRequest &request) const
{
    const QDate now = today();
    Period period;
    const QString name = request.queryValue(u"period"_s);
    // An absent or unknown name falls back to "month", and the answer reports that name back.
    period.name = name == u"year" || name == u"all" ? name : u"month"_s;
    bool ok = false;
    int year = request.queryValue(u"year"_s).toInt(&ok);
    if (!ok || year < 1)
        year = now.year();
    int month = request.queryValue(u"month"_s).toInt(&ok);
    if (!ok || month < 1 || month > 12)
        month = now.month();
    // "all" matches neither branch and leaves both bounds empty, which holds() takes as no limit.
    if (period.name == u"month") {
        period.first = QDate(year, month, 1);
        // The day before the next month's first gives the right length: February 2026 goes to
        // 2026-03-01 and back to 2026-02-28.
        period.last = period.first->addMonths(1).addDays(-1);
    } else if (period.name == u"year") {
        period.first = QDate(year, 1, 1);
        period.last = QDate(year, 12, 31);
    }
    return period;
}

// Counts rows, not ticket amounts, over both the ticket log and the community's ledger; a visit
// noted in both would count twice.
int SampleSiteLeaderboard::ledgerCount(int memberId, const QStringList &refs, const Period &period) const
{
    const auto counts = [&](const QString &ref, int userId, qint64 time) {
        // Row times are seconds since the epoch, turned into a date in local time.
        return userId == memberId && refs.contains(ref) && period.holds(QDateTime::fromSecsSinceEpoch(time).date());
    };
    int count = 0;
    for (const SampleSiteTicketLog::Row &row : std::as_const(_ticketLog.rows))
        count += counts(row.ref, row.userId, row.time) ? 1 : 0;
    for (const SampleSiteCommunity::LedgerRow &row : std::as_const(_community.ledger))
        count += counts(row.ref, row.userId, row.time) ? 1 : 0;
    return count;
}

int SampleSiteLeaderboard::valueOf(const SampleSite::Member &member, const QString &metric, const Period &period) const
{
    // The extra amount is added whatever the period is, and is 0 when none was set.
    int value = extra.value({member.id, metric});
    if (metric == u"tickets_total")
        return value + member.ticketsTotal;
    if (metric == u"tickets_current")
        return value + member.ticketsCurrent;
    if (metric == u"watches") {
        for (const SampleSiteCatalogue::Watch &watch : std::as_const(_catalogue.watches))
            value += watch.userId == member.id && period.holds(watch.watchedAt) ? 1 : 0;
        return value;
    }
    if (metric == u"ratings") {
        for (auto it = _catalogue.ratings.cbegin(); it != _catalogue.ratings.cend(); ++it) {
            // A rating without an entry in `ratedAt` gives empty text here, so it counts for "all"
            // alone.
            if (it.key().first == member.id && period.holds(_activity.ratedAt.value(it.key())))
                ++value;
        }
        return value;
    }
    if (metric == u"reviews") {
        // Replies have a parent and are not counted as reviews.
        for (const SampleSiteCatalogue::Review &review : std::as_const(_catalogue.reviews))
            value += review.userId == member.id && review.parentId == 0 && period.holds(review.dateGmt) ? 1 : 0;
        return value;
    }
    // The prefix picks the sign of the vote and the suffix picks whose votes count: the member's
    // own, or those on the member's reviews. "dislikes_" does not start with "likes_", so the two
    // prefixes can't be confused.
    const bool likes = metric.startsWith(u"likes_");
    if (likes || metric.startsWith(u"dislikes_")) {
        const bool received = metric.endsWith(u"_received");
        for (const SampleSiteCatalogue::Vote &vote : std::as_const(_catalogue.votes)) {
            if ((vote.value > 0) != likes || !period.holds(vote.at))
                continue;
            if (!received) {
                value += vote.userId == member.id ? 1 : 0;
                continue;
            }
            // A vote names the review but not its author, so the author is found by searching the
            // reviews.
            for (const SampleSiteCatalogue::Review &review : std::as_const(_catalogue.reviews)) {
                if (review.id == vote.reviewId && review.userId == member.id)
                    ++value;
            }
        }
        return value;
    }
    if (metric == u"site_visits")
        return value + ledgerCount(member.id, {u"site_visit"_s}, period);
    if (metric == u"roulette_spins")
        return value + ledgerCount(member.id, {u"reelmonde_roulette_spin"_s}, period);
    if (metric == u"content_redeems")
        return value
            + ledgerCount(member.id, {u"reelmonde_content_redeem_online"_s, u"reelmonde_content_redeem_download"_s},
                          period);
    // An unknown metric ends here with its extra amount, so without extras the board is empty
    // rather than an error.
    return value;
}

ScriptedResponse SampleSiteLeaderboard::answer(const RecordedRequest &request) const
{
    const SampleSite::Member *viewer = _site.memberFor(request);
    if (!viewer)
        return SampleSite::notSignedIn();
    if (!reelmondeUserMeetsRankFeature(viewer->rankSlug, viewer->ticketsTotal, ReelmondeRankFeature::Ranking))
        return ScriptedResponse::error(403, "reelmonde_rank_required",
                                       "You need the profesional rank to see the leaderboard.");
    const QString metric = request.queryValue(u"metric"_s);
    const bool tickets = metric == u"tickets_total" || metric == u"tickets_current";
    Period period = periodOf(request);
    // The tickets are a balance, not a count over days.
    if (tickets)
        period = Period {u"all"_s, std::nullopt, std::nullopt};
    QList<Ranked> ranked;
    for (const SampleSite::Member &member : std::as_const(_site.members)) {
        const int value = valueOf(member, metric, period);
        if (value > 0)
            ranked.append({&member, value});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked &a, const Ranked &b) {
        return a.value != b.value ? a.value > b.value : a.member->id < b.member->id;
    });
    // The rank is the place in the whole sorted list, not in the page: with 50 per page, page 2
    // starts at rank 51. Equal values still get successive ranks.
    const auto rowOf = [this, &ranked](qsizetype i) {
        return SampleSite::object({{u"rank"_s, int(i + 1)},
                                   {u"value"_s, ranked.at(i).value},
                                   {u"user"_s, SampleSite::object(_community.memberJson(*ranked.at(i).member))}});
    };
    bool ok = false;
    int perPage = request.queryValue(u"per_page"_s).toInt(&ok);
    // An absent or unreadable size gives 50, while "0" becomes 1 and "200" becomes 50.
    perPage = ok ? std::clamp(perPage, 1, 50) : 50;
    const int total = int(ranked.size());
    // Rounds up: 101 rows at 50 give 150 / 50 = 3 pages. An empty board still reports one page.
    const int totalPages = std::max(1, (total + perPage - 1) / perPage);
    const int page = std::max(1, request.queryValue(u"page"_s).toInt());
    QVariantList entries;
    QVariant viewerEntry = QVariant::fromValue(nullptr);
    for (qsizetype i = 0; i < ranked.size(); ++i) {
        if (i >= qsizetype(page - 1) * perPage && i < qsizetype(page) * perPage)
            entries.append(rowOf(i));
        // The loop runs past the asked page because the viewer's row may be anywhere; with no
        // counted value it stays null.
        if (ranked.at(i).member->id == viewer->id)
            viewerEntry = rowOf(i);
    }
    OrderedJsonObject body {{u"success"_s, true}, {u"metric"_s, metric}, {u"period"_s, period.name}};
    // The end stops at today: on 14 March 2026 that month ends on 2026-03-14, a past month on its
    // last day, and a future one on its own first day.
    if (period.first)
        body.insert(
            u"period_range"_s,
            SampleSite::object({{u"start"_s, isoDate(*period.first)},
                                {u"end"_s, isoDate(std::min(*period.last, std::max(*period.first, today())))}}));
    body.insert(u"entries"_s, entries);
    body.insert(u"viewer_entry"_s, viewerEntry);
    body.insert(u"pagination"_s,
                SampleSite::object({{u"total"_s, total},
                                    {u"current_page"_s, page},
                                    {u"per_page"_s, perPage},
                                    {u"total_pages"_s, totalPages}}));
    return ScriptedResponse::json(200, body);
}

void SampleSiteLeaderboard::install(SiteDouble &site)
{
    site.route("GET", SiteDouble::apiPath(u"/leaderboard"),
               [this](const RecordedRequest &request) { return answer(request); });
}
