#pragma once

#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_catalogue.h"

#include <QUrl>

class SiteDouble;

/// The data import's side of the sample site: the five "/migrate/…" routes, which put a signed-in member's
/// imported watches, ratings, reviews and list entries into the catalogue's state and answer with the
/// counts of what was added ("imported"), replaced ("updated") and left as it was or refused ("skipped"),
/// and the catalogue entries the import's fixture files match: one title in two years, one title in three
/// years, titles holding "&", "+", an apostrophe and accents, each with a poster the double serves.
class SampleSiteImport
{
public:
    SampleSiteImport(SampleSite &site, SampleSiteCatalogue &catalogue);

    void install(SiteDouble &site);
    /// Appends the fixtures' entries to the catalogue; their posters are served under `origin` (the double's).
    void addEntries(const QUrl &origin);

private:
    SampleSite &_site;
    SampleSiteCatalogue &_catalogue;
};
