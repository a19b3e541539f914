/*
 * Builds test media by running the ffmpeg command line on synthetic pictures, tones and small
 * subtitle texts. The public makers assemble argument lists and hand them to one blocking process
 * runner, together with the folder in which relative input and output names resolve. Steps run in
 * order because later ones read what earlier ones wrote, and the first failure ends the call with
 * a reason in `error`. The sample film is kept in a cache folder and reused once a marker file
 * shows it is whole; the other makers encode again on every call and overwrite their outputs.
 */
#include "doubles/cast/media_fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Runs ffmpeg to its end and blocks the caller meanwhile. The arguments go to the process as a
// list without a shell, so the spaces, commas and equals signs in filter and stream map strings
// need no quoting. `error` is written only on failure and must not be null then.
bool runFfmpeg(const QString &workingDirectory, const QStringList &arguments, QString *error)
{
    QProcess ffmpeg;
    ffmpeg.setWorkingDirectory(workingDirectory);
    // "-nostdin" keeps ffmpeg from reading the terminal of the test run, and "-y" overwrites
    // existing outputs instead of asking. With "-v error" the standard error stream holds little
    // but the reason for a failure.
    ffmpeg.start(u"ffmpeg"_s, QStringList {u"-v"_s, u"error"_s, u"-nostdin"_s, u"-y"_s} + arguments);
    // The wait also returns false when ffmpeg cannot be started or runs beyond 60 s. In the first
    // case standard error is empty and `errorString()` gives the reason; in the second the
    // destructor of `ffmpeg` kills the process that is still running.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        *error = u"ffmpeg failed: "_s + arguments.join(u' ') + u": "_s
            + QString::fromLocal8Bit(ffmpeg.readAllStandardError()) + ffmpeg.errorString();
        return false;
    }
    return true;
}

// Replaces the file's content, byte for byte, as no text mode is set. The parent folder must exist
// already. A failed write returns -1, which never equals the size, so it is caught by the same
// comparison as a short write.
bool writeFile(const QString &path, const QByteArray &content, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        *error = u"cannot write "_s + path;
        return false;
    }
    return true;
}

} // namespace

// No "-f" is given for the output, so ffmpeg picks the container from the extension of `path`,
// which must therefore name an MP4. A relative path resolves against the current directory of the
// calling process, and its folder must exist.
bool MediaFixtures::makeMp4(const QString &path, int seconds, QString *error)
{
    const QStringList sources = {u"-f"_s, u"lavfi"_s, u"-i"_s, u"testsrc2=s=320x180:r=25"_s,
                                 u"-f"_s, u"lavfi"_s, u"-i"_s, u"sine=f=440:sample_rate=48000"_s};
    // "+faststart" moves the index ahead of the media data once encoding is done, so a player can
    // start before it has the whole file.
    const QStringList encoding = {u"-c:v"_s,    u"libx264"_s, u"-preset"_s, u"ultrafast"_s, u"-pix_fmt"_s,
                                  u"yuv420p"_s, u"-c:a"_s,    u"aac"_s,     u"-movflags"_s, u"+faststart"_s};
    // Both sources are endless, so this limit is what ends the encoding. It stands after the
    // inputs and so applies to the output: 5 seconds give 125 frames at 25 per second.
    const QStringList length = {u"-t"_s, QString::number(seconds)};
    return runFfmpeg(QDir::currentPath(), sources + length + encoding + QStringList {path}, error);
}

// Names the container with "-f mpegts", so unlike in `makeMp4` the extension of `path` does not
// matter.
bool MediaFixtures::makeTs(const QString &path, int seconds, QString *error)
{
    const QStringList sources = {u"-f"_s, u"lavfi"_s, u"-i"_s, u"testsrc2=s=320x180:r=25"_s,
                                 u"-f"_s, u"lavfi"_s, u"-i"_s, u"sine=f=440:sample_rate=48000"_s};
    // A group of 25 pictures at 25 frames per second puts a keyframe at each second, which gives a
    // player that joins or seeks in the stream a nearby place to start decoding.
    const QStringList encoding = {u"-c:v"_s,     u"libx264"_s, u"-preset"_s, u"ultrafast"_s, u"-g"_s, u"25"_s,
                                  u"-pix_fmt"_s, u"yuv420p"_s, u"-c:a"_s,    u"aac"_s,       u"-f"_s, u"mpegts"_s};
    const QStringList length = {u"-t"_s, QString::number(seconds)};
    return runFfmpeg(QDir::currentPath(), sources + length + encoding + QStringList {path}, error);
}

// Stops at the first step that fails and leaves the files made so far. Calling it again on the
// same folder is fine: existing folders count as made and the outputs are overwritten.
bool MediaFixtures::make(const QString &directory, QString *error)
{
    const QDir root(directory);
    for (const QString &sub : {u"hls/v0"_s, u"hls/v1"_s, u"hls/v2"_s, u"single"_s, u"subs"_s}) {
        if (!root.mkpath(sub)) {
            *error = u"cannot make "_s + root.filePath(sub);
            return false;
        }
    }
    const QStringList testSource = {u"-f"_s, u"lavfi"_s, u"-i"_s, u"testsrc2=s=320x180:r=25"_s};
    // HLS segments are cut at keyframes. One every 25 frames, that is each second, lets the 2 s
    // segments below end on time, so 6 s of picture make three of them.
    const QStringList h264 = {u"-c:v"_s, u"libx264"_s, u"-preset"_s, u"ultrafast"_s, u"-g"_s, u"25"_s};
    // The picture is mapped twice to get two video streams, the second scaled to 160x90. Each
    // entry of the stream map becomes one playlist, and its position replaces "%v": "v:0" goes to
    // "v0", "v:1" to "v1" and "a:0" to "v2". Reordering the entries would therefore move the audio
    // to another folder.
    if (!runFfmpeg(root.filePath(u"hls"_s),
                   testSource
                       + QStringList {u"-f"_s, u"lavfi"_s, u"-i"_s, u"sine=f=440:sample_rate=48000"_s, u"-t"_s, u"6"_s,
                                      u"-map"_s, u"0:v"_s, u"-map"_s, u"0:v"_s, u"-map"_s, u"1:a"_s}
                       + h264
                       + QStringList {u"-b:v:0"_s,
                                      u"400k"_s,
                                      u"-b:v:1"_s,
                                      u"150k"_s,
                                      u"-s:v:1"_s,
                                      u"160x90"_s,
                                      u"-c:a"_s,
                                      u"aac"_s,
                                      u"-b:a"_s,
                                      u"64k"_s,
                                      u"-f"_s,
                                      u"hls"_s,
                                      u"-hls_time"_s,
                                      u"2"_s,
                                      u"-hls_playlist_type"_s,
                                      u"vod"_s,
                                      u"-master_pl_name"_s,
                                      u"master.m3u8"_s,
                                      u"-var_stream_map"_s,
                                      u"v:0,agroup:aud v:1,agroup:aud a:0,agroup:aud,default:yes"_s,
                                      u"-hls_segment_filename"_s,
                                      u"v%v/seg%d.ts"_s,
                                      u"v%v/index.m3u8"_s},
                   error))
        return false;
    // With "single_file" the three segments share one transport stream, and the playlist addresses
    // them by byte range. Only the picture is an input here, so this variant is silent.
    if (!runFfmpeg(root.filePath(u"single"_s),
                   testSource + QStringList {u"-t"_s, u"6"_s} + h264
                       + QStringList {u"-f"_s, u"hls"_s, u"-hls_time"_s, u"2"_s, u"-hls_flags"_s, u"single_file"_s,
                                      u"-hls_playlist_type"_s, u"vod"_s, u"index.m3u8"_s},
                   error))
        return false;
    const QString subs = root.filePath(u"subs"_s);
    // The source must be on disk before ffmpeg reads it. Both formats are converted from that one
    // text, which keeps their cues equal, and the chain stops at the first failure so that its
    // reason stays in `error`.
    if (!writeFile(subs + u"/source.srt"_s,
                   "1\n00:00:00,500 --> 00:00:02,000\nHello\n\n2\n00:00:02,500 --> 00:00:04,000\nWorld\n", error)
        || !runFfmpeg(subs, {u"-i"_s, u"source.srt"_s, u"sub.srt"_s}, error)
        || !runFfmpeg(subs, {u"-i"_s, u"source.srt"_s, u"sub.vtt"_s}, error))
        return false;
    QFile vtt(subs + u"/sub.vtt"_s);
    if (!vtt.open(QIODevice::ReadOnly)) {
        *error = u"ffmpeg wrote no WebVTT"_s;
        return false;
    }
    QByteArray mapped = vtt.readAll();
    // The mapping belongs to the WebVTT header, so it goes directly below the signature line,
    // before the blank line that ends the header. MPEG-TS time runs at 90 kHz, so 900000 is 10 s:
    // the cue at 0.5 s belongs at 10.5 s of the stream's clock.
    mapped.replace("WEBVTT\n", "WEBVTT\nX-TIMESTAMP-MAP=MPEGTS:900000,LOCAL:00:00:00.000\n");
    return writeFile(subs + u"/mapped.vtt"_s, mapped, error);
}

// A group of 50 pictures is 2 s at 25 frames per second, so keyframes fall at 0, 2, 4 and 6 s and
// a 6 s segment can end exactly on one. Keep the segment length a multiple of 2 s if it changes.
// The video alone takes about 72 MB on disk (8 segments of 9 MB).
bool MediaFixtures::makeLongHls(const QString &directory, QString *error)
{
    const QDir root(directory);
    // The folders match the order of the stream map: its first entry, the video, is written to
    // "v0" and its second, the audio, to "v1".
    if (!root.mkpath(u"long/v0"_s) || !root.mkpath(u"long/v1"_s)) {
        *error = u"cannot make "_s + root.filePath(u"long"_s);
        return false;
    }
    // Constant bit rate with filler keeps the encoding cheap and the segments large.
    const QStringList arguments = {u"-f"_s,
                                   u"lavfi"_s,
                                   u"-i"_s,
                                   u"testsrc2=s=320x180:r=25"_s,
                                   u"-f"_s,
                                   u"lavfi"_s,
                                   u"-i"_s,
                                   u"sine=f=440:sample_rate=48000"_s,
                                   u"-t"_s,
                                   QString::number(longHlsSeconds),
                                   u"-map"_s,
                                   u"0:v"_s,
                                   u"-map"_s,
                                   u"1:a"_s,
                                   u"-c:v"_s,
                                   u"libx264"_s,
                                   u"-preset"_s,
                                   u"ultrafast"_s,
                                   u"-g"_s,
                                   u"50"_s,
                                   u"-b:v"_s,
                                   u"12M"_s,
                                   u"-minrate"_s,
                                   u"12M"_s,
                                   u"-maxrate"_s,
                                   u"12M"_s,
                                   u"-bufsize"_s,
                                   u"12M"_s,
                                   u"-x264-params"_s,
                                   u"nal-hrd=cbr"_s,
                                   u"-c:a"_s,
                                   u"aac"_s,
                                   u"-ac"_s,
                                   u"2"_s,
                                   u"-b:a"_s,
                                   u"128k"_s,
                                   u"-f"_s,
                                   u"hls"_s,
                                   u"-hls_time"_s,
                                   QString::number(longHlsSegmentSeconds),
                                   u"-hls_playlist_type"_s,
                                   u"vod"_s,
                                   u"-master_pl_name"_s,
                                   u"master.m3u8"_s,
                                   u"-var_stream_map"_s,
                                   u"v:0,agroup:aud a:0,agroup:aud,default:yes"_s,
                                   u"-hls_segment_filename"_s,
                                   u"v%v/seg%d.ts"_s,
                                   u"v%v/index.m3u8"_s};
    // The whole encoding has to fit in the 60 s that `runFfmpeg` waits, which bounds how far the
    // length or the bit rate can grow.
    return runFfmpeg(root.filePath(u"long"_s), arguments, error);
}

// `sampleFilm` writes these lines into the subtitle track and reads indexes 0 and 1, so there must
// be at least two. A film already in the cache keeps the old text when they change, unless the
// cache folder's name changes too.
QStringList MediaFixtures::sampleFilmSubtitleLines()
{
    return {u"The sample film of the Reelmonde double"_s, u"Its second subtitle line"_s};
}

// Returns the cached film at once when its marker exists. Otherwise it builds everything in a work
// folder, writes the marker last and renames the folder into place.
std::optional<MediaFixtures::SampleFilm> MediaFixtures::sampleFilm(const QString &cacheDirectory, QString *error)
{
    // The folder's name carries the recipe's version: a changed recipe makes a new film.
    const QString ready = QDir(cacheDirectory).filePath(u"sample-film-2"_s);
    // Names the files in the final folder, never in the work folder, and does not check that they
    // exist. The names must match those written below.
    const auto paths = [&ready] {
        const QDir dir(ready);
        return SampleFilm {dir.filePath(u"film.mkv"_s), dir.filePath(u"film-truncated.mkv"_s),
                           dir.filePath(u"film.srt"_s), dir.filePath(u"hls"_s)};
    };
    // The marker is written after every other step has succeeded, so its presence stands for the
    // whole set.
    if (QFile::exists(QDir(ready).filePath(u"complete"_s)))
        return paths();

    // The process id keeps parallel test processes out of each other's work folder. As a sibling
    // of the final folder it normally lies on the same file system, so the move is a plain rename.
    const QString work = ready + u".part-"_s + QString::number(QCoreApplication::applicationPid());
    // Clears what an interrupted run with the same process id may have left.
    QDir(work).removeRecursively();
    if (!QDir().mkpath(work + u"/hls"_s)) {
        *error = u"cannot make "_s + work;
        return std::nullopt;
    }
    const QStringList lines = sampleFilmSubtitleLines();
    // The two cues meet at 10 s and end at 20 s, so some subtitle is due at every moment of the
    // film.
    const QByteArray srt = "1\n00:00:00,000 --> 00:00:10,000\n" + lines.at(0).toUtf8()
        + "\n\n2\n00:00:10,000 --> 00:00:20,000\n" + lines.at(1).toUtf8() + "\n";
    if (!writeFile(work + u"/film.srt"_s, srt, error))
        return std::nullopt;
    // Inputs count from 0 in the order given: picture, 440 Hz tone, 660 Hz tone, subtitles. The
    // "-map" options fix the order of the output tracks, and the language and title options count
    // within that order, so "s:a:1" is the 660 Hz track. Moving an input or a map would put the
    // tags on the wrong track.
    const QStringList film = {u"-f"_s,
                              u"lavfi"_s,
                              u"-i"_s,
                              u"testsrc2=s=640x360:r=25:d=20"_s,
                              u"-f"_s,
                              u"lavfi"_s,
                              u"-i"_s,
                              u"sine=f=440:sample_rate=48000:d=20"_s,
                              u"-f"_s,
                              u"lavfi"_s,
                              u"-i"_s,
                              u"sine=f=660:sample_rate=48000:d=20"_s,
                              u"-i"_s,
                              u"film.srt"_s,
                              u"-map"_s,
                              u"0:v"_s,
                              u"-map"_s,
                              u"1:a"_s,
                              u"-map"_s,
                              u"2:a"_s,
                              u"-map"_s,
                              u"3:s"_s,
                              u"-c:v"_s,
                              u"libx264"_s,
                              u"-preset"_s,
                              u"ultrafast"_s,
                              u"-crf"_s,
                              u"30"_s,
                              u"-g"_s,
                              u"25"_s,
                              u"-pix_fmt"_s,
                              u"yuv420p"_s,
                              u"-c:a"_s,
                              u"aac"_s,
                              u"-b:a"_s,
                              u"64k"_s,
                              u"-c:s"_s,
                              u"srt"_s,
                              u"-metadata:s:a:0"_s,
                              u"language=eng"_s,
                              u"-metadata:s:a:0"_s,
                              u"title=English"_s,
                              u"-metadata:s:a:1"_s,
                              u"language=spa"_s,
                              u"-metadata:s:a:1"_s,
                              u"title=Español"_s,
                              u"-metadata:s:s:0"_s,
                              u"language=eng"_s,
                              u"-disposition:s:0"_s,
                              u"default"_s,
                              u"-t"_s,
                              u"20"_s,
                              u"film.mkv"_s};
    if (!runFfmpeg(work, film, error))
        return std::nullopt;
    QFile whole(work + u"/film.mkv"_s);
    // Needs the finished film. A failure to write replaces the reason from `writeFile` with this
    // more general one.
    if (!whole.open(QIODevice::ReadOnly) || !writeFile(work + u"/film-truncated.mkv"_s, whole.read(300), error)) {
        *error = u"cannot cut the film"_s;
        return std::nullopt;
    }
    // Copies the encoded streams instead of encoding again, so cuts can fall only on the film's
    // own keyframes. These come each second, so 20 s give five segments of 4 s, "seg0.ts" to
    // "seg4.ts". The second tone and the subtitles are left out. The command runs inside "hls",
    // hence the "../" before the film.
    if (!runFfmpeg(work + u"/hls"_s,
                   {u"-i"_s, u"../film.mkv"_s, u"-map"_s, u"0:v"_s, u"-map"_s, u"0:a:0"_s, u"-c"_s, u"copy"_s, u"-f"_s,
                    u"hls"_s, u"-hls_time"_s, u"4"_s, u"-hls_playlist_type"_s, u"vod"_s, u"-hls_segment_filename"_s,
                    u"seg%d.ts"_s, u"index.m3u8"_s},
                   error))
        return std::nullopt;
    // Must stay the last file written: a marker made earlier could vouch for a film that lacks
    // some of its parts.
    if (!writeFile(work + u"/complete"_s, "sample film\n", error))
        return std::nullopt;
    // Another process may have finished first; its film is as good as this one.
    if (!QDir().rename(work, ready))
        QDir(work).removeRecursively();
    // Tests the marker in the final folder rather than the result of the rename, which covers both
    // a move that worked and one that failed because another process had put its film there first.
    if (!QFile::exists(QDir(ready).filePath(u"complete"_s))) {
        *error = u"cannot move the film to "_s + ready;
        return std::nullopt;
    }
    return paths();
}
