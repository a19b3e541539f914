#pragma once

#include <QString>

namespace cast_engine {

/// Turns SubRip subtitles into WebVTT and removes HLS time-stamp mappings, which receivers that
/// render WebVTT themselves would otherwise misapply. White space includes the byte-order mark.
class SubtitleConverter
{
public:
    /// Whether the text looks like SubRip: a cue number on its own first line, and no "WEBVTT" header.
    static bool isSrt(const QString &text);
    /// WebVTT text for SubRip text: the header, timing lines with "." for ",", cue numbers dropped.
    static QString srtToVtt(const QString &text);
    /// Removes every line that holds "X-TIMESTAMP-MAP", whatever its case, with its line break.
    static QString stripTimestampMap(const QString &text);
};

} // namespace cast_engine
