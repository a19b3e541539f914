#pragma once

#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_catalogue.h"

class SiteDouble;

/// Who rated an entry, from the catalogue's ratings: GET /library/{id}/rating/voters in pages of "limit"
/// from "offset", everyone or (with "user_scope" "following") the members the viewer follows, with the count,
/// the average and the distribution by half point. The distribution carries one extra bucket whose score
/// reads "NaN", as a careless site might send it.
class SampleSiteRatingVoters
{
public:
    SampleSiteRatingVoters(SampleSite &site, SampleSiteCatalogue &catalogue);

    void install(SiteDouble &site);
    /// Ratings of Twin Peaks by the other sample members, and Cinéfilo following Movie Goer, so that the
    /// voters sheet has both scopes to show. `follows` is the community's follow set.
    void addSampleActivity(QSet<std::pair<int, int>> &follows);

private:
    SampleSite &_site;
    SampleSiteCatalogue &_catalogue;
};
