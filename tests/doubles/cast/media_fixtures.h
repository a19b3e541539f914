#pragma once

#include <QString>

/// Media made at test time by ffmpeg, for the media double to serve:
/// - "hls/master.m3u8": two video-only variants ("v0", "v1") and a separate audio rendition ("v2") in
///   one audio group, three segments of 2 s each;
/// - "single/index.m3u8": one variant whose segments are "#EXT-X-BYTERANGE:" ranges of "single/index.ts";
/// - "subs/sub.srt" and "subs/sub.vtt": the same two cues as SubRip and WebVTT, and "subs/mapped.vtt",
///   the WebVTT with the X-TIMESTAMP-MAP header that HLS packagers add (ffmpeg 5.1 writes none, so the
///   line is added to its output).
class MediaFixtures
{
public:
    /// Makes every fixture below `directory`; false, with the reason in `error`, when ffmpeg fails.
    static bool make(const QString &directory, QString *error);
};
