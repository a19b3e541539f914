/*
 * Picks a display URL for an image record and the pixel width its picture is decoded at. Fields
 * are read through galleryTrim and tried in a fixed order, so a blank field simply passes the
 * choice to the next one. The full-size and thumbnail functions consult the same four fields; the
 * thumbnail one sends direct URLs through downscaleTmdbImageUrl. Nothing is kept between calls,
 * and the image origin comes in as an argument.
 */
#include "utils/library_entry_image_urls.h"

#include "core/app_config.h"
#include "core/json_read.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

QString galleryTrim(const QJsonValue &value)
{
    return jsonTextForm(value).trimmed();
}

QString galleryImageUrl(const QJsonObject &record, const QUrl &imageOrigin)
{
    for (const QStringView key : {u"local_url", u"image_url", u"tmdb_url"}) {
        QString url = galleryTrim(record.value(key));
        if (!url.isEmpty())
            return url;
    }
    const QString path = galleryTrim(record.value(u"tmdb_file_path"));
    if (path.isEmpty())
        return {};
    // Both "abc.jpg" and "/abc.jpg" must end as "/t/p/w780/abc.jpg", without a doubled or missing
    // slash.
    const QString slash = path.startsWith(u'/') ? QString() : u"/"_s;
    return AppConfig::originText(imageOrigin) + u"/t/p/w780"_s + slash + path;
}

QString firstGalleryImageUrl(const QJsonArray &records, const QUrl &imageOrigin)
{
    for (const QJsonObject &record : objectElements(records)) {
        QString url = galleryImageUrl(record, imageOrigin);
        if (!url.isEmpty())
            return url;
    }
    return {};
}

QString galleryThumbImageUrl(const QJsonObject &record, const QUrl &imageOrigin, const QString &size)
{
    if (QString local = galleryTrim(record.value(u"local_url")); !local.isEmpty())
        return local;
    for (const QStringView key : {u"image_url", u"tmdb_url"}) {
        const QString url = galleryTrim(record.value(key));
        if (!url.isEmpty())
            return downscaleTmdbImageUrl(url, size, imageOrigin);
    }
    const QString path = galleryTrim(record.value(u"tmdb_file_path"));
    if (path.isEmpty())
        return {};
    const QString slash = path.startsWith(u'/') ? QString() : u"/"_s;
    return AppConfig::originText(imageOrigin) + u"/t/p/"_s + size + slash + path;
}

QString downscaleTmdbImageUrl(const QString &url, const QString &size, const QUrl &imageOrigin)
{
    const QString text = url.trimmed();
    const QString host = imageOrigin.host();
    // With an empty host the check below would look for a bare "/t/p/" and could rewrite URLs of
    // unrelated sites.
    if (text.isEmpty() || host.isEmpty())
        return text;
    QString authority = host;
    // QUrl::port() is -1 when the origin names no port. An explicit one, such as 8080, has to
    // appear in the URL too before it counts as the image service's.
    if (imageOrigin.port() >= 0)
        authority += u':' + QString::number(imageOrigin.port());
    if (!text.contains(authority + u"/t/p/"_s, Qt::CaseInsensitive))
        return text;
    // Only "w" followed by digits matches, so a URL with "/t/p/original/" keeps its size.
    static const QRegularExpression sizeSegment(u"/t/p/w[0-9]+"_s);
    const QRegularExpressionMatch match = sizeSegment.match(text);
    if (!match.hasMatch())
        return text;
    QString scaled = text;
    scaled.replace(match.capturedStart(), match.capturedLength(), u"/t/p/"_s + size);
    return scaled;
}

int posterMemCacheWidth(qreal logicalWidth, qreal devicePixelRatio)
{
    const double pixels = std::round(logicalWidth * devicePixelRatio);
    // NaN and infinity must leave before the cast, since converting them to int is undefined. For
    // finite input, 150 at ratio 1.5 gives 225, while 20 at ratio 1 is raised to 64.
    if (!std::isfinite(pixels))
        return 720;
    return static_cast<int>(std::clamp(pixels, 64.0, 720.0));
}
