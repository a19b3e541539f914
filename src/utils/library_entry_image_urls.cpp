#include "utils/library_entry_image_urls.h"

#include "core/app_config.h"
#include "core/json_read.h"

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
