/*
 * Extracts a media file's path from a URL by parsing the URL first and then searching its decoded
 * query.
 */
#include "api/reelmonde_server_stream_url_helper.h"

#include "core/url_encoding.h"

#include <QUrl>

std::optional<QString> ReelmondeServerStreamUrlHelper::nasFilePath(const QString &url)
{
    const QUrl parsed(url.trimmed(), QUrl::TolerantMode);
    if (!parsed.isValid())
        return std::nullopt;
    // The query is taken still encoded, so that formDecode performs the only decoding.
    const std::optional<QString> path = queryValue(formDecode(parsed.query(QUrl::FullyEncoded)), u"path");
    if (!path || path->trimmed().isEmpty())
        return std::nullopt;
    return path->trimmed();
}
