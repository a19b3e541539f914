/*
 * Describes a media URL or path for a receiver. build() cuts the fragment first and derives type
 * and locality from what remains, the same text that is sent. The text alone decides; nothing is
 * opened or fetched.
 */
#include "cast/cast_media_builder.h"

using namespace Qt::StringLiterals;
using cast_engine::CastMediaType;

cast_engine::CastMedia CastMediaBuilder::build(const QString &url, const QString &title,
                                               std::chrono::milliseconds start)
{
    const qsizetype hash = url.indexOf(u'#');
    const QString plain = hash < 0 ? url : url.left(hash);
    cast_engine::CastMedia media;
    media.url = plain;
    media.type = detectMediaType(plain);
    media.isLocalFile = isLocalPath(plain);
    media.title = title;
    if (start >= std::chrono::milliseconds(1))
        media.startPosition = start;
    return media;
}

CastMediaType CastMediaBuilder::detectMediaType(const QString &url)
{
    const QString path = url.section(u'?', 0, 0).toLower();
    if (path.endsWith(u".m3u8"))
        return CastMediaType::Hls;
    if (path.endsWith(u".mkv"))
        return CastMediaType::Mkv;
    if (path.endsWith(u".ts"))
        return CastMediaType::MpegTs;
    if (path.endsWith(u".mp4") || path.endsWith(u".mov") || path.endsWith(u".m4v"))
        return CastMediaType::Mp4;
    // Reached only when no listed extension matched: "/hls/film.mp4" is already Mp4, "/hls/live"
    // becomes Hls here, and "/watch" falls through to Mp4.
    if (path.contains(u"m3u8") || path.contains(u"hls"))
        return CastMediaType::Hls;
    return CastMediaType::Mp4;
}

bool CastMediaBuilder::isLocalPath(const QString &url)
{
    if (url.startsWith(u"http://") || url.startsWith(u"https://"))
        return false;
    if (url.startsWith(u"//") || url.startsWith(u"\\\\"))
        return true;
    // The separator is required, so "C:/film.mkv" is local and "C:film.mkv" is not; the 0x80 bound
    // admits only ASCII drive letters.
    if (url.size() >= 3 && url.at(0).isLetter() && url.at(0).unicode() < 0x80 && url.at(1) == u':'
        && (url.at(2) == u'/' || url.at(2) == u'\\'))
        return true;
    return url.startsWith(u'/');
}
