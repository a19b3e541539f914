#pragma once

#include "doubles/site/sample_site.h"
#include "json/json_writer.h"

#include <QByteArray>
#include <QUrl>

class SiteDouble;

/// The sample site's entry details and the pictures they show. GET /library/{id} answers the detail shape
/// the entry sheet reads (taxonomies, technical data, titles, ids, list statistics, redeem counts, people,
/// posters and backdrops); the four fixed entries have full details, generated ones a plain one with a
/// generated poster and backdrop (SampleSiteGeneratedPictures), and El espíritu de la colmena the whole crew,
/// its videos and alternative pictures. Pictures are served under "/t/p/{size}/{file}" as the image service
/// serves them, so the client's image origin can point at the double; "missing-backdrop.png", which La jetée
/// names as its backdrop, always fails. The video thumbnails are served as YouTube's
/// ("/vi/{key}/hqdefault.jpg") and Vimeo's ("/{key}.jpg") services serve them.
class SampleSiteEntryDetail
{
public:
    /// The file every size of which answers 404.
    static constexpr QStringView failingPicture = u"missing-backdrop.png";

    /// The "entry" map of the detail of `entry` of `site` as seen by a member with that `activity`; `origin`
    /// is the double's, for the full picture URLs.
    static OrderedJsonObject detailJson(const SampleSite &site, const SampleSite::Entry &entry,
                                        const SampleSite::EntryActivity &activity, const QUrl &origin);
    /// The poster file the double serves for an entry: a fixed entry's own, else the generated one.
    static QString posterFile(int entryId);
    /// Adds the picture routes, the generated pictures with a cache of their own.
    static void installPictures(SiteDouble &site);
    /// The PNG of a fixed picture file at a size segment ("w342"); empty for an unknown file.
    static QByteArray picture(const QString &file, const QString &size);
};
