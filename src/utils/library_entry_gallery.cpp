/*
 * Orders an entry's posters and flattens its images into one list of URLs to page through. The
 * result of sortedLibraryPosterGallery is meant as the `sortedPosters` of
 * libraryEntryFlatGalleryUrls, and galleryStartIndex then finds an image's place in that flat
 * list. Records without a usable URL drop out on the way, so positions in the record lists and in
 * the URL list need not match.
 */
#include "utils/library_entry_gallery.h"

#include "core/json_read.h"
#include "utils/library_entry_image_urls.h"

#include <algorithm>

namespace {

// Only the order of the classes counts: own language, another language, none. `language` has to be
// lower case already, since just the poster's code is lowered here.
int languageClass(const QJsonObject &poster, const QString &language)
{
    const QString own = galleryTrim(poster.value(u"iso_639_1")).toLower();
    if (own.isEmpty())
        return 3;
    return own == language ? 0 : 1;
}

} // namespace

QList<QJsonObject> sortedLibraryPosterGallery(const QList<QJsonObject> &posters, const QString &language,
                                              const QUrl &imageOrigin)
{
    struct Keyed
    {
        int languageClass;
        qint64 sortOrder;
        QString url;
        QJsonObject poster;
    };
    QList<Keyed> keyed;
    for (const QJsonObject &poster : posters) {
        QString url = galleryImageUrl(poster, imageOrigin);
        if (url.isEmpty())
            continue;
        keyed.append(
            {languageClass(poster, language), looseInt64(poster.value(u"sort_order")), std::move(url), poster});
    }
    // Language decides first, then "sort_order", then the URL, so an own-language poster with
    // order 9 precedes a foreign one with order 1. Posters equal in all three keep their given
    // order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        if (a.languageClass != b.languageClass)
            return a.languageClass < b.languageClass;
        if (a.sortOrder != b.sortOrder)
            return a.sortOrder < b.sortOrder;
        return a.url.compare(b.url) < 0;
    });
    QList<QJsonObject> sorted;
    for (const Keyed &entry : keyed)
        sorted.append(entry.poster);
    return sorted;
}

QStringList libraryEntryFlatGalleryUrls(const QList<QJsonObject> &backdrops, const QString &posterUrl,
                                        const QList<QJsonObject> &logos, const QList<QJsonObject> &sortedPosters,
                                        const QUrl &imageOrigin)
{
    QStringList urls;
    const auto add = [&urls](const QString &url) {
        const QString trimmed = url.trimmed();
        if (!trimmed.isEmpty() && !urls.contains(trimmed))
            urls.append(trimmed);
    };
    // Added first, so a non-blank poster URL has index 0, and the same URL among the records is
    // skipped as a duplicate.
    add(posterUrl);
    for (const QList<QJsonObject> *records : {&sortedPosters, &backdrops, &logos}) {
        for (const QJsonObject &record : *records)
            add(galleryImageUrl(record, imageOrigin));
    }
    return urls;
}

int galleryStartIndex(const QStringList &urls, const QString &url)
{
    const QString wanted = url.trimmed().toLower();
    for (qsizetype i = 0; i < urls.size(); ++i) {
        if (urls.at(i).trimmed().toLower() == wanted)
            return static_cast<int>(i);
    }
    // 0 also stands for "not found" and for an empty list, so the caller has to check that the
    // list has an entry before using it.
    return 0;
}
