/*
 * Fuzzes the rendering of alternative-audio playlists with two plans made from one input. The text
 * part goes through HlsParser and becomes a plan with parsed segments; the bytes after the first
 * NUL become a plan of arbitrary durations with empty segments. Both go through checkVariant(),
 * which aborts when the rendered text does not match the plan.
 */
#include "cast_engine/core/hls/hls_alt_audio_plan.h"
#include "cast_engine/core/hls/hls_alt_audio_playlist_renderer.h"
#include "cast_engine/core/hls/hls_parser.h"

#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace cast_engine;

namespace {

// The value an "#EXTINF:" line of a rendered playlist carries, read back.
double extinfValue(QStringView line)
{
    // Needs a line that starts with the eight characters "#EXTINF:" and ends with a comma, which
    // the caller checks first: "#EXTINF:6.006," gives 6.006.
    const QStringView value = line.sliced(8).chopped(1);
    return value.toDouble();
}

void checkVariant(const HlsAltAudioPlan &plan)
{
    const QString text = HlsAltAudioPlaylistRenderer::renderVariant(plan, [](int i) -> QString {
        return QStringLiteral("http://10.0.0.2:4000/alt-audio/t/seg") + QString::number(i) + u".ts";
    });
    if (!text.startsWith(QStringLiteral("#EXTM3U\n")) || !text.endsWith(QStringLiteral("#EXT-X-ENDLIST\n")))
        std::abort();
    // Pairs the n-th "#EXTINF:" line with the n-th segment; the final comparison catches segments
    // that got no line.
    qsizetype index = 0;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (!line.startsWith(u"#EXTINF:"))
            continue;
        if (!line.endsWith(u','))
            std::abort();
        const double written = plan.segments.at(index++).duration;
        // Finite durations read back exactly: the shortest round-trip text.
        if (std::isfinite(written) && extinfValue(line) != written)
            std::abort();
    }
    if (index != plan.segments.size())
        std::abort();
    HlsAltAudioPlaylistRenderer::renderMaster(plan, QStringLiteral("http://10.0.0.2:4000/alt-audio/t/variant.m3u8"));
}

} // namespace

// The input is a media playlist, as the planner reads one for its durations and segments, followed by
// raw durations: the bytes after the first NUL, eight at a time.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto *begin = reinterpret_cast<const char *>(data);
    const auto *nul = static_cast<const char *>(std::memchr(begin, 0, size));
    const size_t textSize = nul ? size_t(nul - begin) : size;
    const QString text = QString::fromUtf8(begin, qsizetype(textSize));

    const QList<double> durations = HlsParser::extractDurations(text);
    const QList<HlsSegment> segments = HlsParser::extractSegments(text, QStringLiteral("http://o.test/v/index.m3u8"));
    HlsAltAudioPlan plan;
    plan.codecs = text.left(64);
    plan.bandwidth = qint64(textSize) * 1000;
    if (textSize % 2)
        plan.resolution = QStringLiteral("1280x720");
    for (qsizetype i = 0; i < segments.size() && i < 2000; ++i) {
        // A segment without a duration of its own gets 6.0, so the two lists may differ in length.
        plan.segments.append({segments.at(i), segments.at(i), i < durations.size() ? durations.at(i) : 6.0});
    }
    checkVariant(plan);

    HlsAltAudioPlan raw;
    // Incomplete trailing values are dropped: with 5 text bytes and a size of 22, doubles are read
    // at 6 and 14, and the loop stops at 22.
    for (size_t at = textSize + 1; nul && at + sizeof(double) <= size && raw.segments.size() < 2000;
         at += sizeof(double)) {
        double duration = 0;
        // Copied because the position may not be aligned for a double. Any bit pattern can result,
        // including NaN and infinity.
        std::memcpy(&duration, begin + at, sizeof duration);
        raw.segments.append({HlsSegment {}, HlsSegment {}, duration});
    }
    checkVariant(raw);
    return 0;
}
