#pragma once

#include "doubles/site/sample_site.h"

struct RecordedRequest;
struct ScriptedResponse;

/// The sample site's catalogue browse: a generated catalogue spread over the taxonomy tables, countries,
/// years, directors and ratings, and GET /library with the browse keys, the sorts (list mode included) and
/// "pagination", as the community site answers it.
class SampleSiteLibrary
{
public:
    /// `count` entries with ids from `firstId`, the same for every run.
    static QList<SampleSite::Entry> generate(int count, int firstId);
    /// The answer of GET /library over `site`'s entries for the member `viewerId`.
    static ScriptedResponse browse(const RecordedRequest &request, const SampleSite &site, int viewerId);
};
