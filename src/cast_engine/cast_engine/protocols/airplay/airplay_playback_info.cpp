/*
 * Formats a playback answer as one line of text, its numbers written by shortestRealText and its
 * flag as true or false.
 */
#include "cast_engine/protocols/airplay/airplay_playback_info.h"

#include "cast_engine/utils/real_number_text.h"

using namespace Qt::StringLiterals;

namespace cast_engine {

QString PlaybackInfo::toString() const
{
    return u"PlaybackInfo(duration: "_s + shortestRealText(duration) + u", position: "_s + shortestRealText(position)
        + u", rate: "_s + shortestRealText(rate) + u", readyToPlay: "_s + (readyToPlay ? u"true"_s : u"false"_s) + u')';
}

} // namespace cast_engine
