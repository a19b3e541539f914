/*
 * Answers who rated one library entry by scanning the shared rating table again on every request.
 * One pass filters by entry and by the viewer's scope, and builds the user list, the rating sum
 * and the histogram together; paging then cuts only the user list. Ratings added after the route
 * is installed therefore show up in the next answer.
 */
#include "doubles/site/sample_site_rating_voters.h"

#include "doubles/recorded_request.h"
#include "doubles/scripted_response.h"
#include "doubles/site_double.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

SampleSiteRatingVoters::SampleSiteRatingVoters(SampleSite &site, SampleSiteCatalogue &catalogue)
    : _site(site)
    , _catalogue(catalogue)
{
}

void SampleSiteRatingVoters::addSampleActivity(QSet<std::pair<int, int>> &follows)
{
    _catalogue.ratings.insert({2, 103}, 8.5);
    _catalogue.ratings.insert({3, 103}, 7.0);
    follows.insert({1, 2});
}

void SampleSiteRatingVoters::install(SiteDouble &site)
{
    // The handler keeps `this`, so this object must live as long as the site double can serve the
    // route.
    site.routePattern("GET", SiteDouble::apiPath(u"/library/{}/rating/voters"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = _site.memberFor(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        // Counted from the end of the path: in ".../library/103/rating/voters" the third section
        // from the right is "103", whatever prefix comes before it.
        const int entryId = request.path.section(u'/', -3, -3).toInt();
        const bool following = request.queryValue(u"user_scope"_s) == u"following";
        QVariantList users;
        QList<int> counts(19, 0);
        double sum = 0;
        for (auto it = _catalogue.ratings.cbegin(); it != _catalogue.ratings.cend(); ++it) {
            const auto [userId, ratedEntry] = it.key();
            if (ratedEntry != entryId)
                continue;
            // With no follow lookup set in the catalogue, the "following" scope matches nobody
            // rather than everybody.
            if (following && !(_catalogue.follows && _catalogue.follows(viewer->id, userId)))
                continue;
            QString name;
            for (const SampleSite::Member &member : std::as_const(_site.members)) {
                if (member.id == userId)
                    name = member.displayName;
            }
            // The sample keeps no rating times: the first rating of each member reads as never updated.
            users.append(SampleSite::object({{u"id"_s, userId},
                                             {u"display_name"_s, name},
                                             {u"avatar_url"_s, QString()},
                                             {u"rating"_s, it.value()},
                                             {u"updated_at"_s, u"0000-00-00 00:00:00"_s},
                                             {u"created_at"_s, u"2026-01-0%1 20:15:00"_s.arg(userId % 9 + 1)}}));
            // Nineteen buckets hold the scores 1.0 to 10.0 by half point. A rating of 8.5 gives
            // int(17.5) - 2 = 15, and the loop below turns 15 back into (15 + 2) / 2 = 8.5. The
            // clamp puts ratings outside the range into the end buckets.
            counts[std::clamp(int(it.value() * 2 + 0.5) - 2, 0, 18)] += 1;
            sum += it.value();
        }
        QVariantList distribution;
        for (int i = 0; i < 19; ++i)
            distribution.append(SampleSite::object({{u"score"_s, (i + 2) / 2.0}, {u"count"_s, counts.at(i)}}));
        distribution.append(SampleSite::object({{u"score"_s, u"NaN"_s}, {u"count"_s, 0}}));
        const int offset = qMax(0, request.queryValue(u"offset"_s).toInt());
        // A missing or unreadable limit parses as 0 and so becomes 1.
        const int limit = qBound(1, request.queryValue(u"limit"_s).toInt(), 100);
        const int total = int(users.size());
        // Total, average and distribution cover every match, not just the page. With no match the
        // average is null, which avoids dividing by zero.
        return SampleSite::ok({{u"total"_s, total},
                               {u"average"_s, total > 0 ? QVariant(sum / total) : QVariant::fromValue(nullptr)},
                               {u"distribution"_s, distribution},
                               {u"offset"_s, offset},
                               {u"limit"_s, limit},
                               {u"has_more"_s, offset + limit < total},
                               {u"users"_s, users.mid(offset, limit)}});
    });
}
