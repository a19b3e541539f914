#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUrl>

// Which URL an image record of an entry detail's "media" lists is shown from. A record names a copy kept by
// the community site ("local_url"), a direct URL ("image_url", "tmdb_url") or a file of the image service
// ("tmdb_file_path"), which is then fetched at a chosen size from `imageOrigin`.

/// A URL field's text: absent or null gives "", anything else its text form, trimmed.
QString galleryTrim(const QJsonValue &value);
/// The full-size URL of a record: the first non-empty of "local_url", "image_url" and "tmdb_url", else the
/// image service's "/t/p/w780" URL of "tmdb_file_path" (a "/" put before a path without one), else "".
QString galleryImageUrl(const QJsonObject &record, const QUrl &imageOrigin);
/// The first non-empty full-size URL among the records of a list (other list items skipped); "" when none.
QString firstGalleryImageUrl(const QJsonArray &records, const QUrl &imageOrigin);
/// The thumbnail URL of a record at the image service's size `size` ("w342", "w185"): "local_url" unchanged,
/// else the first non-empty of "image_url" and "tmdb_url" downscaled to `size`, else the size's URL of
/// "tmdb_file_path", else "". A record has a thumbnail exactly when it has a full-size URL.
QString galleryThumbImageUrl(const QJsonObject &record, const QUrl &imageOrigin,
                             const QString &size = QStringLiteral("w342"));
/// `url` trimmed, with its first "/t/p/w<digits>" size segment replaced by "/t/p/<size>" when it is a URL of
/// the image service (its host, then "/t/p/"); any other URL unchanged.
QString downscaleTmdbImageUrl(const QString &url, const QString &size, const QUrl &imageOrigin);
/// Device pixels a picture `logicalWidth` wide is decoded at: times `devicePixelRatio`, rounded (halves away
/// from zero), clamped to 64..720.
int posterMemCacheWidth(qreal logicalWidth, qreal devicePixelRatio);
