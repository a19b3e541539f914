/*
 * Forwards to the core URL rules, so both read paths alike.
 */
#include "api/media/reelmonde_server_stream_url_helper.h"

#include "core/reelmonde_server_stream_url.h"

std::optional<QString> ReelmondeServerStreamUrlHelper::nasFilePath(const QString &url)
{
    return ReelmondeServerStreamUrl::nasFilePath(url);
}
