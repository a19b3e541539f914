/*
 * Builds playlist text from a plan by plain concatenation, without fetching or keeping anything.
 * The caller supplies the URLs, so the route layout stays outside this code.
 */
#include "cast_engine/core/hls/hls_alt_audio_playlist_renderer.h"

#include <array>
#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace cast_engine {

QString HlsAltAudioPlaylistRenderer::renderMaster(const HlsAltAudioPlan &plan, const QString &variantUrl)
{
    QString text = u"#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-INDEPENDENT-SEGMENTS\n#EXT-X-STREAM-INF:BANDWIDTH="_s
        + QString::number(plan.bandwidth) + u",CODECS=\""_s + plan.codecs + u'"';
    if (plan.resolution)
        text += u",RESOLUTION="_s + *plan.resolution;
    text += u'\n' + variantUrl + u'\n';
    return text;
}

QString HlsAltAudioPlaylistRenderer::renderVariant(const HlsAltAudioPlan &plan,
                                                   const std::function<QString(int)> &segmentUrl)
{
    // The target has to be a whole number that no segment exceeds, so the longest duration is
    // rounded up: 5.0 and 9.6 give 10. A plan without segments, or with zero durations only, falls
    // back to 6.
    double target = 0;
    for (const HlsAltAudioSegmentPair &pair : plan.segments)
        target = std::max(target, std::ceil(pair.duration));
    QString text = u"#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-PLAYLIST-TYPE:VOD\n#EXT-X-TARGETDURATION:"_s
        + (target > 0 ? QString::number(target, 'f', 0) : u"6"_s) + u"\n#EXT-X-MEDIA-SEQUENCE:0\n"_s;
    for (int i = 0; i < plan.segments.size(); ++i)
        text += u"#EXTINF:"_s + formatDuration(plan.segments.at(i).duration) + u",\n"_s + segmentUrl(i) + u'\n';
    text += u"#EXT-X-ENDLIST\n"_s;
    return text;
}

QString HlsAltAudioPlaylistRenderer::formatDuration(double seconds)
{
    // A double in fixed notation can need over 300 characters, for very large as well as very
    // small values; 400 hold the longest shortest form.
    std::array<char, 400> buffer {};
    const std::to_chars_result written
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), seconds, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer.data(), written.ptr - buffer.data());
    // 6.0 is written as "6" and becomes "6.0", while 9.009 already has its point and stays as it
    // is.
    if (!text.contains(u'.'))
        text += u".0"_s;
    return text;
}

} // namespace cast_engine
