#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// The order of an entry's pictures: its alternative posters for the interface language, and the one list
// the gallery pages through.

/// The posters with a full-size URL: those in `language` (lower case) first, then other languages, then
/// those without a language; within each by "sort_order" (a number or a text), then by full-size URL in
/// code-unit order.
QList<QJsonObject> sortedLibraryPosterGallery(const QList<QJsonObject> &posters, const QString &language,
                                              const QUrl &imageOrigin);
/// The gallery's URLs: the entry's poster URL, then the full-size URLs of the sorted posters, the backdrops
/// and the logos; trimmed, the empty ones and exact repeats dropped.
QStringList libraryEntryFlatGalleryUrls(const QList<QJsonObject> &backdrops, const QString &posterUrl,
                                        const QList<QJsonObject> &logos, const QList<QJsonObject> &sortedPosters,
                                        const QUrl &imageOrigin);
/// The first position whose URL equals `url` when both are trimmed and lower-cased, else 0.
int galleryStartIndex(const QStringList &urls, const QString &url);
