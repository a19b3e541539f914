#pragma once

#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_catalogue.h"
#include "doubles/site/sample_site_community.h"

#include <QHash>
#include <QString>

#include <optional>
#include <utility>

class SiteDouble;

/// A member's activity on their profile, from the catalogue's watches, ratings and reviews: GET
/// /user/{id}/watches, /user/{id}/ratings and /user/{id}/reviews in pages of "per_page" (15 by the client),
/// sorted by "sort" (watches "recent" or "old"; ratings also "high" and "low"; reviews also "popular"; equal
/// ratings or scores go most recent first), with "unique_total" for watches. A guest's "language" limits the
/// reviews to that language. A block between the viewer and the member refuses with "blocked" (the member
/// blocked the viewer) or "interaction_blocked" (the viewer blocked the member), as the community's blocks say.
/// The community's latest reviews and ratings, GET /community/reviews and /community/ratings, page all
/// members' the same way with each item's "author" (user id 0 for a reviewer who is not a member); the scope
/// "following" keeps the members the viewer follows.
class SampleSiteProfileActivity
{
public:
    SampleSiteProfileActivity(SampleSite &site, SampleSiteCatalogue &catalogue, SampleSiteCommunity &community);

    void install(SiteDouble &site);
    /// A diary over several months for Movie Goer (rewatches, undated watches), ratings with their times and
    /// a few reviews, for the run script.
    void addSampleActivity();

    /// When each (member, entry) rating was last changed, as the site writes it; none: "".
    QHash<std::pair<int, int>, QString> ratedAt;

private:
    /// The refusal for a viewer and a member with a block between them, or none.
    std::optional<ScriptedResponse> refusal(const RecordedRequest &request, int memberId) const;
    OrderedJsonObject entryJson(int entryId) const;
    static ScriptedResponse page(const RecordedRequest &request, const QVariantList &items, int uniqueTotal = -1);
    OrderedJsonObject authorJson(int userId) const;
    bool inScope(const RecordedRequest &request, int authorId) const;
    void installCommunityFeeds(SiteDouble &site);

    SampleSite &_site;
    SampleSiteCatalogue &_catalogue;
    SampleSiteCommunity &_community;
};
