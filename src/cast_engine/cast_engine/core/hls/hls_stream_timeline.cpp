/*
 * Maps a wanted time to a segment index by adding up durations until one segment's span holds it,
 * noting that segment's start and the total length.
 */
#include "cast_engine/core/hls/hls_stream_timeline.h"

#include <cmath>

namespace cast_engine {

namespace {

std::chrono::milliseconds milliseconds(double seconds)
{
    return std::chrono::milliseconds(std::llround(seconds * 1000));
}

// The upper bound keeps the conversion to whole milliseconds within range.
bool usable(double seconds)
{
    return std::isfinite(seconds) && seconds >= 0 && seconds < 1e9;
}

} // namespace

int HlsStreamTimeline::chooseStart(const QList<double> &durations, int count)
{
    double total = 0;
    bool allKnown = count > 0;
    int start = -1;
    double startSeconds = 0;
    const double wanted = double(wantedStart.count()) / 1000;
    for (int i = 0; i < count; ++i) {
        const bool known = i < durations.size() && usable(durations.at(i));
        if (!known) {
            allKnown = false;
            if (start < 0) {
                start = i;
                startSeconds = total;
            }
            break;
        }
        // With durations 10, 10 and 5 and 12 wanted, 12 < 20 picks index 1, starting at 10. A
        // position of exactly 10 also picks index 1.
        if (start < 0 && (wanted < total + durations.at(i) || i == count - 1)) {
            start = i;
            startSeconds = total;
        }
        total += durations.at(i);
    }
    startedAt = milliseconds(startSeconds);
    length = allKnown ? std::optional(milliseconds(total)) : std::nullopt;
    return qMax(start, 0);
}

} // namespace cast_engine
