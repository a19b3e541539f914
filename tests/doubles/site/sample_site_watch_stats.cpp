/*
 * Answers the watch statistics routes by counting the shared catalogue's watches, ratings, reviews
 * and votes anew for each request, so later changes to that state show in the next answer. Each
 * route ends in answer(), which refuses the viewer or an unknown member first, then turns the
 * query into a Period and hands it to stats() or breakdowns(). Both read watches through
 * watchesIn(), where a missing member stands for the whole community. addSampleFacts() may run
 * before or after install(), since the handlers look at the entries and side tables only when
 * asked.
 */
#include "doubles/site/sample_site_watch_stats.h"

#include "core/rank_feature_access.h"
#include "doubles/recorded_request.h"
#include "doubles/scripted_response.h"
#include "doubles/site_double.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Negative positions count from the end of the path, -1 being the last segment: in
// ".../user/7/watch-stats" position -2 gives 7. Text that is not a number gives 0, which answer()
// then looks up like another id.
int memberInPath(const RecordedRequest &request, int fromEnd)
{
    return request.path.section(u'/', fromEnd, fromEnd).toInt();
}

// The fixed width matters: stats() looks these strings up among day keys cut from the first ten
// characters of watch times.
QString isoDate(const QDate &date)
{
    return date.toString(u"yyyy-MM-dd"_s);
}

// Most counted first, then by label.
QVariantList countedRows(const QMap<QString, int> &counts)
{
    QList<std::pair<QString, int>> rows;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        rows.append({it.key(), it.value()});
    // The map hands its rows over in label order and the stable sort keeps that order among equal
    // counts: culto 2, drama 2, misterio 3 becomes misterio, culto, drama.
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    QVariantList list;
    for (const auto &[label, count] : rows)
        list.append(SampleSite::object({{u"label"_s, label}, {u"count"_s, count}}));
    return list;
}

// Labels are trimmed before counting, so the pieces of "España, Francia" split at the comma share
// their counts with the bare names. Blank labels are skipped, which keeps an entry without a
// director out of the rows.
void countEach(QMap<QString, int> &counts, const QStringList &labels)
{
    for (const QString &label : labels) {
        if (!label.trimmed().isEmpty())
            ++counts[label.trimmed()];
    }
}

} // namespace

SampleSiteWatchStats::SampleSiteWatchStats(SampleSite &site, SampleSiteCatalogue &catalogue,
                                           SampleSiteProfileActivity &activity)
    : _site(site)
    , _catalogue(catalogue)
    , _activity(activity)
{
}

// Without a first day everything is held, even an empty or unreadable date. Otherwise both ends
// are included, and last is read on the strength of periodOf() setting the two together.
bool SampleSiteWatchStats::Period::holds(const QString &date) const
{
    if (!first)
        return true;
    // A time after the date is ignored, so "2024-03-31 23:59:00" still falls in March. An empty
    // date parses to an invalid day and is left out of a month or a year.
    const QDate day = QDate::fromString(date.left(10), u"yyyy-MM-dd"_s);
    return day.isValid() && day >= *first && day <= *last;
}

// Bad input is replaced and never refused: an unknown period name becomes "month", and an unusable
// year or month becomes that of the given day. Year and month are filled for "all" too, because
// stats() repeats them in its answer.
SampleSiteWatchStats::Period SampleSiteWatchStats::periodOf(const RecordedRequest &request, const QDate &today)
{
    Period period;
    const QString name = request.queryValue(u"period"_s);
    period.name = name == u"year" || name == u"all" ? name : u"month"_s;
    bool ok = false;
    period.year = request.queryValue(u"year"_s).toInt(&ok);
    if (!ok || period.year < 1)
        period.year = today.year();
    period.month = request.queryValue(u"month"_s).toInt(&ok);
    if (!ok || period.month < 1 || period.month > 12)
        period.month = today.month();
    if (period.name == u"month") {
        period.first = QDate(period.year, period.month, 1);
        // Going to the next month and back one day finds the month's length: 2024-02-01 becomes
        // 2024-03-01, then 2024-02-29.
        period.last = period.first->addMonths(1).addDays(-1);
    } else if (period.name == u"year") {
        period.first = QDate(period.year, 1, 1);
        period.last = QDate(period.year, 12, 31);
    }
    return period;
}

std::optional<ScriptedResponse> SampleSiteWatchStats::refusal(const RecordedRequest &request) const
{
    const SampleSite::Member *viewer = _site.memberFor(request);
    // A request without a member behind it gives a null viewer, so the null test must come before
    // the rank is read; such guests get the same 403 as members below the rank.
    if (viewer && reelmondeUserMeetsRankFeature(viewer->rankSlug, viewer->ticketsTotal, ReelmondeRankFeature::Stats))
        return std::nullopt;
    return ScriptedResponse::error(403, "reelmonde_rank_required", "You need the maestro rank to see statistics.");
}

// Keeps the catalogue's order. Undated watches come through only for all time, since holds() turns
// them away from a month or a year.
QList<SampleSiteCatalogue::Watch> SampleSiteWatchStats::watchesIn(const Period &period, std::optional<int> member) const
{
    QList<SampleSiteCatalogue::Watch> watches;
    for (const SampleSiteCatalogue::Watch &watch : std::as_const(_catalogue.watches)) {
        if ((!member || watch.userId == *member) && period.holds(watch.watchedAt))
            watches.append(watch);
    }
    return watches;
}

// Watches, ratings, reviews and votes are each filtered by the same period and member but by their
// own date, so a review written in March counts in March even when its film was watched in
// February.
OrderedJsonObject SampleSiteWatchStats::stats(const Period &period, std::optional<int> member) const
{
    const QList<SampleSiteCatalogue::Watch> watches = watchesIn(period, member);
    QSet<int> distinct;
    int minutes = 0;
    QMap<QString, int> byDay;
    for (const SampleSiteCatalogue::Watch &watch : watches) {
        distinct.insert(watch.entryId);
        // Repeats add their minutes again: two watches of a 97 minute entry give 194.
        minutes += runtimes.value(watch.entryId, 100);
        // An undated watch adds to the totals but has no day to stand on, so the buckets of all
        // time can sum to less than "logs".
        if (!watch.watchedAt.isEmpty())
            ++byDay[watch.watchedAt.left(10)];
    }

    // The activity: the days of a month, the months of a year, or the years from the first watch.
    QString granularity;
    QVariantList buckets;
    const auto bucket = [&buckets](const QString &key, const QString &label, int count) {
        buckets.append(SampleSite::object({{u"key"_s, key}, {u"label"_s, label}, {u"count"_s, count}}));
    };
    // Day keys begin with the year and month, so a prefix picks the span: "2024-03" sums the days
    // of March and "2024" those of the whole year.
    const auto countWhere = [&byDay](const QString &prefix) {
        int count = 0;
        for (auto it = byDay.cbegin(); it != byDay.cend(); ++it)
            count += it.key().startsWith(prefix) ? it.value() : 0;
        return count;
    };
    if (period.name == u"month") {
        granularity = u"day"_s;
        // Days without watches get a bucket with count 0, so February 2024 gives 29 buckets
        // whatever was watched.
        for (QDate day = *period.first; day <= *period.last; day = day.addDays(1))
            bucket(isoDate(day), QString::number(day.day()), byDay.value(isoDate(day)));
    } else if (period.name == u"year") {
        granularity = u"month"_s;
        for (int month = 1; month <= 12; ++month) {
            const QString key = QDate(period.year, month, 1).toString(u"yyyy-MM"_s);
            bucket(key, QString::number(month), countWhere(key));
        }
    } else {
        granularity = u"year"_s;
        if (!byDay.isEmpty()) {
            // The map is sorted and ISO dates sort by time, so its first key is the earliest
            // watch. Years without watches in between are kept as zeros, and with no dated watch
            // there are no buckets.
            const int firstYear = byDay.firstKey().left(4).toInt();
            for (int year = firstYear; year <= today().year(); ++year)
                bucket(QString::number(year), QString::number(year), countWhere(QString::number(year)));
        }
    }

    OrderedJsonObject busiest;
    for (auto it = byDay.cbegin(); it != byDay.cend(); ++it) {
        // Only a greater count replaces the day found so far, so the earliest of equal days wins:
        // 3 watches on the 2nd and 3 on the 9th give the 2nd.
        if (it.value() > busiest.value(u"count"_s).toInt())
            busiest = {{u"date"_s, it.key()}, {u"count"_s, it.value()}};
    }

    // Ratings: those changed in the period (undated ones count for all time only).
    int ratingCount = 0;
    double ratingSum = 0;
    QMap<double, int> distribution;
    for (auto it = _catalogue.ratings.cbegin(); it != _catalogue.ratings.cend(); ++it) {
        // The rating's key is a pair that starts with the member's id, and the same key finds its
        // time in ratedAt.
        if (member && it.key().first != *member)
            continue;
        const QString at = _activity.ratedAt.value(it.key());
        if (period.first && (at.isEmpty() || !period.holds(at)))
            continue;
        ++ratingCount;
        ratingSum += it.value();
        // Scores are held to 1 to 10 and rounded to halves: 7.3 doubles to 14.6, rounds to 15 and
        // counts under 7.5. The average uses the score as it was given.
        ++distribution[std::round(std::clamp(it.value(), 1.0, 10.0) * 2) / 2];
    }
    QVariantList distributionRows;
    // Halves are exact as doubles, so step / 2.0 finds the very keys made above. The rows run from
    // 1.0 to 10.0, with zeros where nobody gave that score.
    for (int step = 2; step <= 20; ++step)
        distributionRows.append(
            SampleSite::object({{u"score"_s, step / 2.0}, {u"count"_s, distribution.value(step / 2.0)}}));

    // Reviews and their votes in the period.
    QSet<int> memberReviews;
    QHash<int, QString> reviewDates;
    OrderedJsonObject reviews;
    int total = 0, replies = 0, repliesReceived = 0, rewatch = 0;
    // This pass ignores the period on purpose: a reply or vote inside the period may belong to a
    // review written before it, so owners and dates are needed for all reviews first.
    for (const SampleSiteCatalogue::Review &review : std::as_const(_catalogue.reviews)) {
        reviewDates.insert(review.id, review.dateGmt);
        if (member && review.userId == *member)
            memberReviews.insert(review.id);
    }
    for (const SampleSiteCatalogue::Review &review : std::as_const(_catalogue.reviews)) {
        if (!period.holds(review.dateGmt))
            continue;
        // Replies are reviews with a parent and count in the total as well. A member's reply to
        // their own review lands here and not among the replies received. For the community every
        // review takes this branch, so replies received stays 0.
        if (!member || review.userId == *member) {
            ++total;
            replies += review.parentId > 0 ? 1 : 0;
            rewatch += review.kind == u"rewatch" ? 1 : 0;
        } else if (memberReviews.contains(review.parentId)) {
            ++repliesReceived;
        }
    }
    int likesReceived = 0, dislikesReceived = 0, likesGiven = 0, dislikesGiven = 0;
    for (const SampleSiteCatalogue::Vote &vote : std::as_const(_catalogue.votes)) {
        // A vote without a time of its own counts when its review was written.
        if (!period.holds(vote.at.isEmpty() ? reviewDates.value(vote.reviewId) : vote.at))
            continue;
        // For the community every vote counts as received and none as given. For a member both
        // tests can hold, so a vote on their own review counts on both sides.
        if (!member || memberReviews.contains(vote.reviewId)) {
            likesReceived += vote.value > 0 ? 1 : 0;
            dislikesReceived += vote.value < 0 ? 1 : 0;
        }
        if (member && vote.userId == *member) {
            likesGiven += vote.value > 0 ? 1 : 0;
            dislikesGiven += vote.value < 0 ? 1 : 0;
        }
    }

    OrderedJsonObject body {{u"period"_s, period.name}, {u"year"_s, period.year}, {u"month"_s, period.month}};
    // All time has no range and leaves the key out. The end is cut at today but never before the
    // start: asked on 2024-03-10, March ends on the 10th, while April would start and end on
    // 2024-04-01.
    if (period.first)
        body.insert(
            u"period_range"_s,
            SampleSite::object({{u"start"_s, isoDate(*period.first)},
                                {u"end"_s, isoDate(std::min(*period.last, std::max(*period.first, today())))}}));
    // Repeats are the watches beyond the first of each entry within the period: 5 logs of 3
    // entries give 2.
    body.insert(u"watches"_s,
                SampleSite::object({{u"logs"_s, int(watches.size())},
                                    {u"unique_entries"_s, int(distinct.size())},
                                    {u"repeats"_s, int(watches.size() - distinct.size())}}));
    body.insert(u"minutes_watched"_s, minutes);
    OrderedJsonObject ratings {{u"count"_s, ratingCount}};
    // One decimal, so scores summing to 23 over 3 ratings give 7.7. Without ratings the value is
    // null, which also avoids dividing by zero.
    ratings.insert(u"average"_s,
                   ratingCount > 0 ? QVariant(std::round(ratingSum / ratingCount * 10) / 10)
                                   : QVariant::fromValue(nullptr));
    ratings.insert(u"distribution"_s, distributionRows);
    body.insert(u"ratings"_s, SampleSite::object(ratings));
    body.insert(u"reviews"_s,
                SampleSite::object({{u"total"_s, total},
                                    {u"replies"_s, replies},
                                    {u"replies_received"_s, repliesReceived},
                                    {u"rewatch"_s, rewatch},
                                    {u"likes_received"_s, likesReceived},
                                    {u"dislikes_received"_s, dislikesReceived},
                                    {u"likes_given"_s, likesGiven},
                                    {u"dislikes_given"_s, dislikesGiven}}));
    for (const QString &key : {u"by_content_type"_s, u"by_genre"_s, u"by_subgenre"_s, u"by_country"_s, u"by_style"_s,
                               u"by_director"_s, u"by_cast"_s})
        body.insert(key, QVariantList());
    body.insert(u"activity_chart"_s, SampleSite::object({{u"granularity"_s, granularity}, {u"buckets"_s, buckets}}));
    body.insert(u"busiest_day"_s, busiest.isEmpty() ? QVariant::fromValue(nullptr) : SampleSite::object(busiest));
    return body;
}

// Counts watches and not distinct entries: an entry with two genres watched twice adds 2 to each
// of them, so the counts can sum to more than the watches.
OrderedJsonObject SampleSiteWatchStats::breakdowns(const Period &period, std::optional<int> member,
                                                   const QString &dimension) const
{
    QMap<QString, int> first;
    QMap<QString, int> second;
    for (const SampleSiteCatalogue::Watch &watch : watchesIn(period, member)) {
        // A watch whose entry is not in the catalogue has no labels and is skipped, though stats()
        // still counts it.
        const SampleSite::Entry *entry = _catalogue.entry(watch.entryId);
        if (!entry)
            continue;
        if (dimension == u"type") {
            countEach(first, {entry->contentType});
            countEach(second, entry->styles);
        } else if (dimension == u"genre") {
            countEach(first, entry->genres);
        } else if (dimension == u"subgenre") {
            countEach(first, entry->subgenres);
        } else if (dimension == u"country") {
            // Countries are kept as one comma-separated text; countEach() trims the pieces.
            countEach(first, entry->country.split(u','));
        } else if (dimension == u"director") {
            countEach(first, {entry->director});
        } else if (dimension == u"cast") {
            countEach(first, cast.value(entry->id));
        }
    }
    OrderedJsonObject body {{u"period"_s, period.name}, {u"dimension"_s, dimension}};
    if (dimension == u"type") {
        body.insert(u"by_content_type"_s, countedRows(first));
        body.insert(u"by_style"_s, countedRows(second));
    } else if (dimension == u"genre" || dimension == u"subgenre" || dimension == u"country" || dimension == u"director"
               || dimension == u"cast") {
        // The dimension becomes part of the key only after matching a known name. An unknown one
        // still answers 200, with just the period and the dimension.
        body.insert(u"by_"_s + dimension, countedRows(first));
    }
    return body;
}

// The rank is checked before the member, so a viewer below it gets 403 even for an id that does
// not exist.
ScriptedResponse SampleSiteWatchStats::answer(const RecordedRequest &request, std::optional<int> member,
                                              bool breakdown) const
{
    if (const std::optional<ScriptedResponse> refused = refusal(request))
        return *refused;
    if (member && !std::any_of(_site.members.cbegin(), _site.members.cend(), [&member](const SampleSite::Member &m) {
            return m.id == *member;
        }))
        return ScriptedResponse::error(404, "user_not_found", "No such member.");
    const Period period = periodOf(request, today());
    const OrderedJsonObject body = breakdown
        ? breakdowns(period, member, request.queryValue(u"dimension"_s).trimmed().toLower())
        : stats(period, member);
    // Starts a new object so that "success" is inserted ahead of the keys of the body.
    OrderedJsonObject withSuccess {{u"success"_s, true}};
    for (const QString &key : body.keys())
        withSuccess.insert(key, body.value(key));
    return ScriptedResponse::json(200, withSuccess);
}

// The handlers keep a pointer to this object, so it must outlive the routes. Patterns match only
// paths with as many segments, so a statistics route never takes a request for its breakdowns.
void SampleSiteWatchStats::install(SiteDouble &site)
{
    site.routePattern("GET", SiteDouble::apiPath(u"/user/{}/watch-stats"), [this](const RecordedRequest &request) {
        return answer(request, memberInPath(request, -2), false);
    });
    // The id is one segment further from the end here: in ".../user/7/watch-stats/breakdowns"
    // position -3 gives 7.
    site.routePattern(
        "GET", SiteDouble::apiPath(u"/user/{}/watch-stats/breakdowns"),
        [this](const RecordedRequest &request) { return answer(request, memberInPath(request, -3), true); });
    site.routePattern("GET", SiteDouble::apiPath(u"/community/watch-stats"),
                      [this](const RecordedRequest &request) { return answer(request, std::nullopt, false); });
    site.routePattern("GET", SiteDouble::apiPath(u"/community/watch-stats/breakdowns"),
                      [this](const RecordedRequest &request) { return answer(request, std::nullopt, true); });
}

// Works on the entries present when it is called, matching them by id. Calling it again changes
// nothing more, apart from putting back the listed cast and running times.
void SampleSiteWatchStats::addSampleFacts()
{
    struct Facts
    {
        int id;
        QStringList genres;
        QStringList subgenres;
        QStringList styles;
        QString director;
        QStringList cast;
        int runtime;
    };
    const QList<Facts> facts = {
        {101,
         {u"drama"_s, u"fantasia"_s},
         {u"adolescencia"_s, u"guerra-civil-espanola"_s},
         {u"liveaction"_s},
         u"Víctor Erice"_s,
         {u"Ana Torrent"_s, u"Fernando Fernán Gómez"_s, u"Teresa Gimpera"_s},
         97},
        {102,
         {u"drama"_s},
         {u"independiente"_s},
         {u"liveaction"_s},
         u"Agnès Varda"_s,
         {u"Corinne Marchand"_s, u"Antoine Bourseiller"_s},
         90},
        {103,
         {u"suspense"_s, u"drama"_s},
         {u"misterio"_s, u"culto"_s},
         {u"liveaction"_s},
         u"David Lynch"_s,
         {u"Kyle MacLachlan"_s, u"Sheryl Lee"_s},
         47},
        {104,
         {u"ciencia-ficcion"_s},
         {u"cine-experimental"_s, u"distopia"_s},
         {u"liveaction"_s},
         u"Chris Marker"_s,
         {u"Jean Négroni"_s, u"Hélène Chatelain"_s},
         28},
    };
    for (const Facts &fact : facts) {
        for (SampleSite::Entry &entry : _site.entries) {
            if (entry.id != fact.id)
                continue;
            // Only empty fields are filled, so details an entry already has are kept.
            if (entry.genres.isEmpty())
                entry.genres = fact.genres;
            if (entry.subgenres.isEmpty())
                entry.subgenres = fact.subgenres;
            if (entry.styles.isEmpty())
                entry.styles = fact.styles;
            if (entry.director.isEmpty())
                entry.director = fact.director;
        }
        // Cast and running time live in this object's own tables, where they replace an earlier
        // value and are stored even when no entry has the id.
        cast.insert(fact.id, fact.cast);
        runtimes.insert(fact.id, fact.runtime);
    }
}
