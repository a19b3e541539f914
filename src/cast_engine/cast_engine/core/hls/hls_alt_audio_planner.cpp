/*
 * Fetches a master playlist, picks a variant and its audio rendition, fetches both media playlists
 * and pairs their segments. A source that does not fit, such as one without an audio group, gives
 * no plan, while a failed fetch or an empty audio playlist throws. Playlists and segments go
 * through two fetchers that differ in the body size they accept. The public methods only start
 * free coroutines that own copies of their inputs.
 */
#include "cast_engine/core/hls/hls_alt_audio_planner.h"

#include "cast_engine/core/hls/hls_alt_audio_error.h"
#include "cast_engine/core/hls/hls_parser.h"
#include "cast_engine/core/proxy/proxy_log.h"
#include "cast_engine/core/proxy/upstream_reply.h"

#include <QCoroSignal>
#include <QRegularExpression>

#include <memory>

using namespace Qt::StringLiterals;

namespace cast_engine {

namespace {

/// Replies end inside their own signal, where the coroutine resumes; they are deleted a turn later.
struct LaterDeleter
{
    void operator()(UpstreamReply *reply) const { reply->deleteLater(); }
};

/// The whole body of `url` (of its byte range when `segment` has one). Takes the fetcher by value,
/// so the coroutine outlives whoever started it.
QCoro::Task<QByteArray> fetchWhole(UpstreamFetcher fetcher, HlsSegment segment)
{
    // The reply is owned from here on, so it is also released when one of the checks below throws.
    const std::unique_ptr<UpstreamReply, LaterDeleter> reply(fetcher.get(segment.url, segment.rangeHeader()));
    reply->collectWholeBody();
    // A reply that has already ended will not emit `ended` again, and awaiting the signal then
    // would suspend the coroutine for good.
    if (!reply->hasEnded()) {
        auto ending = qCoro(reply.get(), &UpstreamReply::ended);
        co_await ending;
    }
    if (reply->hasFailed())
        throw HlsAltAudioError(reply->errorString());
    const int status = reply->status();
    if (status < 200 || status > 299)
        throw HlsAltAudioError(u"upstream answered "_s + QString::number(status) + u" for "_s
                               + redactedUrl(segment.url));
    // A server that ignores "Range" sends the whole resource: keep the segment's part of it.
    if (segment.hasByteRange() && status == 200)
        co_return reply->body().mid(segment.offset, segment.length);
    // A 206 body already is the range and must not be cut again: with offset 1000 and a body of
    // 500 bytes, `mid` would return nothing.
    co_return reply->body();
}

QCoro::Task<std::optional<HlsAltAudioPlan>> planWith(UpstreamFetcher playlists, QString masterUrl)
{
    auto masterFetch = fetchWhole(playlists, HlsSegment {masterUrl});
    const QString master = QString::fromUtf8(co_await masterFetch);
    if (!HlsParser::isMasterPlaylist(master))
        co_return std::nullopt;
    const QList<HlsVariant> variants = HlsParser::extractVariants(master, masterUrl);
    if (variants.isEmpty())
        co_return std::nullopt;
    // `extractVariants` sorts by falling bandwidth, so the first entry is the highest.
    const HlsVariant &variant = variants.first();
    if (!variant.audioGroup || variant.audioGroup->isEmpty())
        co_return std::nullopt;
    const std::optional<HlsAudioRendition> rendition
        = HlsAltAudioPlanner::pickRendition(variant, HlsParser::extractAudioRenditions(master, masterUrl));
    if (!rendition)
        co_return std::nullopt;

    // `uri` holds a value here, because `pickRendition` skips renditions without one.
    const QString audioUrl = *rendition->uri;
    // Both fetches are started before either is awaited, so they run at the same time.
    auto videoFetch = fetchWhole(playlists, HlsSegment {variant.url});
    auto audioFetch = fetchWhole(playlists, HlsSegment {audioUrl});
    const QString videoText = QString::fromUtf8(co_await videoFetch);
    const QString audioText = QString::fromUtf8(co_await audioFetch);

    const QList<HlsSegment> video = HlsParser::extractSegments(videoText, variant.url);
    if (video.isEmpty())
        co_return std::nullopt;
    const QList<HlsSegment> audio = HlsParser::extractSegments(audioText, audioUrl);
    // Has to come before the pairing loop, which calls `audio.last()` and needs at least one
    // entry.
    if (audio.isEmpty())
        throw HlsAltAudioError(u"the audio rendition lists no segment: "_s + redactedUrl(audioUrl));
    const QList<double> durations = HlsParser::extractDurations(videoText);

    HlsAltAudioPlan plan;
    plan.bandwidth = variant.bandwidth;
    const QString attributes = HlsAltAudioPlanner::variantAttributes(master, masterUrl, variant);
    // The name has to follow the start or a comma, so that SUPPLEMENTAL-CODECS is not taken for
    // CODECS.
    static const QRegularExpression codecs(uR"re((?:^|,)CODECS="([^"]*)")re"_s);
    static const QRegularExpression resolution(uR"re((?:^|,)RESOLUTION=(\d+x\d+))re"_s);
    const QRegularExpressionMatch codecsMatch = codecs.match(attributes);
    // A CODECS value that is empty or blank counts as missing and gets the default.
    plan.codecs = codecsMatch.hasMatch() && !codecsMatch.capturedView(1).trimmed().isEmpty()
        ? codecsMatch.captured(1)
        : HlsAltAudioPlanner::defaultCodecs.toString();
    const QRegularExpressionMatch resolutionMatch = resolution.match(attributes);
    if (resolutionMatch.hasMatch())
        plan.resolution = resolutionMatch.captured(1);
    // The video list sets the length. With three video and two audio segments the pairs are v0+a0,
    // v1+a1 and v2+a1; audio segments beyond the last video segment are not used.
    for (qsizetype i = 0; i < video.size(); ++i) {
        plan.segments.append({video.at(i), i < audio.size() ? audio.at(i) : audio.last(),
                              i < durations.size() ? durations.at(i) : HlsAltAudioPlanner::defaultDuration});
    }
    co_return plan;
}

} // namespace

HlsAltAudioPlanner::HlsAltAudioPlanner(const UpstreamFetcher &fetcher)
    : _playlists(fetcher)
    , _segments(fetcher.withSettings([&fetcher] {
        // Works on the settings of the given fetcher and changes only the body limit, to 67108864
        // bytes; playlists keep the limit they came with.
        ProxySettings settings = fetcher.settings();
        settings.maxWholeBodyBytes = maxSegmentBytes;
        return settings;
    }()))
{
}

QCoro::Task<std::optional<HlsAltAudioPlan>> HlsAltAudioPlanner::plan(const QString &masterUrl) const
{
    return planWith(_playlists, masterUrl);
}

QCoro::Task<QByteArray> HlsAltAudioPlanner::fetchSegment(const HlsSegment &segment) const
{
    return fetchWhole(_segments, segment);
}

// A default rendition wins even when it is listed after others. A variant without an audio group
// matches nothing, since an absent group differs from any string.
std::optional<HlsAudioRendition> HlsAltAudioPlanner::pickRendition(const HlsVariant &variant,
                                                                   const QList<HlsAudioRendition> &renditions)
{
    std::optional<HlsAudioRendition> first;
    for (const HlsAudioRendition &rendition : renditions) {
        if (rendition.groupId != variant.audioGroup || !rendition.uri)
            continue;
        if (rendition.isDefault)
            return rendition;
        if (!first)
            first = rendition;
    }
    return first;
}

// Finds the variant's line again in the master text, because the plan needs attributes that are
// read from the line itself. Bandwidth and URL both have to match, which tells apart variants that
// share one of them.
QString HlsAltAudioPlanner::variantAttributes(const QString &master, const QString &masterUrl,
                                              const HlsVariant &variant)
{
    // Takes the first occurrence, as `extractVariants` does, so both read the same number even
    // when AVERAGE-BANDWIDTH comes first.
    static const QRegularExpression bandwidth(u"BANDWIDTH=(\\d+)"_s);
    const QList<QStringView> lines = QStringView(master).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line = lines.at(i).trimmed();
        if (!line.startsWith(u"#EXT-X-STREAM-INF:"))
            continue;
        // 18 is the length of "#EXT-X-STREAM-INF:". Cutting it off puts the first attribute at the
        // start of the string, where the `^` in the patterns of `planWith` can match it.
        const QString attributes = line.sliced(18).toString();
        const QRegularExpressionMatch declared = bandwidth.match(attributes);
        if ((declared.hasMatch() ? declared.capturedView(1).toLongLong() : 0) != variant.bandwidth)
            continue;
        for (qsizetype j = i + 1; j < lines.size(); ++j) {
            const QStringView next = lines.at(j).trimmed();
            if (next.isEmpty() || next.startsWith(u'#'))
                continue;
            // Resolved the same way as in `extractVariants`, so equal references give equal
            // strings.
            if (HlsParser::resolveUrl(next.toString(), masterUrl) == variant.url)
                return attributes;
            // Only the first URI after the tag belongs to it; when that is a different one, the
            // search goes on with the next tag.
            break;
        }
    }
    return {};
}

} // namespace cast_engine
