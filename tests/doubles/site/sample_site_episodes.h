#pragma once

#include "doubles/site/sample_site.h"

#include <QSet>
#include <QString>

class SiteDouble;

/// The seasons of the sample series (every "serie" entry shares them): specials, a first season with an
/// episode without title and one without air date or running time, and a second season; each member's
/// watched episodes are kept. GET /library/{id}/episodes, POST and DELETE /library/{id}/episodes/watch.
class SampleSiteEpisodes
{
public:
    explicit SampleSiteEpisodes(SampleSite &site);

    void install(SiteDouble &site);

    /// The key of one member's watched episode in `watched`.
    static QString key(int memberId, int entryId, int season, int episode);

    /// The watched episodes, by key.
    QSet<QString> watched;

private:
    SampleSite &_site;
};
