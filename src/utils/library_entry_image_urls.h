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
