#pragma once

#include "doubles/site/sample_site.h"

class SiteDouble;

/// An entry's neighbours and the members who redeemed its content:
/// - GET /library/{id}/relations: the saga groups of the catalogue's sagas that hold the entry (one with a
///   "browse" map and "entries_total", one with only its slug) and the similar content, up to 12 entries of
///   the same kind from the catalogue, generated ones included, with a "browse" map by category;
/// - GET /library/{id}/content-redeemers in "online" and "download" mode, 100 per page from "offset", whose
///   redeem dates come as Unix seconds, milliseconds, UTC text and one zero date.
class SampleSiteEntryNeighbours
{
public:
    /// A saga of the sample catalogue.
    struct Saga
    {
        QString name;
        QString slug;
        QList<int> entryIds;
        /// Whether its group carries a "browse" map and its "entries_total".
        bool withBrowse = false;
    };

    explicit SampleSiteEntryNeighbours(SampleSite &site);

    void install(SiteDouble &site);

    QList<Saga> sagas;

private:
    QVariantList groupsOf(int entryId) const;
    QVariantList similarTo(const SampleSite::Entry &entry) const;
    QVariantList redeemersOf(int entryId, bool online) const;

    SampleSite &_site;
};
