#pragma once

#include <QString>

#include <optional>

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
    /// The sample film a media-server double serves, below one folder made once and reused.
    struct SampleFilm
    {
        /// About 20 s of Matroska: the test picture (640x360, H.264), two tones as audio tracks tagged "eng"
        /// ("English", 440 Hz) and "spa" ("Español", 660 Hz), and a SubRip track tagged "eng" and marked as
        /// the default, whose two lines cover the whole film.
        QString film;
        /// The first 300 bytes of the film: a file no player can open.
        QString truncated;
        /// The subtitle track as SubRip.
        QString subtitle;
        /// The film's picture and first audio track through ffmpeg's HLS muxer: "index.m3u8" and its
        /// segments "seg<N>.ts".
        QString hlsDirectory;
    };

    /// The sample film below `cacheDirectory`, made by ffmpeg when that folder does not hold it yet (made
    /// aside and moved in, so parallel tests never see half a film); none, with the reason in `error`,
    /// when ffmpeg fails.
    static std::optional<SampleFilm> sampleFilm(const QString &cacheDirectory, QString *error);
    /// The two subtitle lines of the sample film, in order.
    static QStringList sampleFilmSubtitleLines();

    /// A small MP4 at `path` (H.264 test picture and AAC tone, `seconds` long, index in front) that
    /// televisions play; false, with the reason in `error`, when ffmpeg fails.
    static bool makeMp4(const QString &path, int seconds, QString *error);
    /// The same picture and tone as an MPEG-TS recording at `path`, a keyframe every second.
    static bool makeTs(const QString &path, int seconds, QString *error);

    /// Makes every fixture below `directory`; false, with the reason in `error`, when ffmpeg fails.
    static bool make(const QString &directory, QString *error);

    /// The length and segment length of the long HLS source.
    static constexpr int longHlsSeconds = 48;
    static constexpr int longHlsSegmentSeconds = 6;
    /// A long HLS source below `directory` + "/long", as packagers of high bit rates write it: a master
    /// "master.m3u8" with one video-only variant ("v0", 12 Mbit/s, so each 6-s segment holds about
    /// 9 MB of video) and a separate stereo AAC rendition at 48 kHz ("v1") in one audio group; 8
    /// segments of 6 s each. False, with the reason in `error`, when ffmpeg fails.
    static bool makeLongHls(const QString &directory, QString *error);
};
