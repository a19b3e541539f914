/*
 * Builds the label and value rows of a media information sheet from one of two sources: a JSON
 * metadata object or file facts collected beforehand. Both builders append rows in the same order,
 * from date and format down to subtitles and speed, and leave out a row whose value is unknown.
 * The subtitle row is the exception: a file that is not audio gets it even without subtitles. The
 * player snapshot supplies a missing duration and the speed to both builders, but resolution,
 * aspect ratio and tracks only to the collected rows.
 */
#include "widget/media/media_info_rows.h"

#include "generated/s.h"
#include "utils/ffprobe_file_metadata.h"
#include "widget/media/media_info_extensions.h"
#include "widget/media/media_info_formats.h"
#include "widget/media/media_info_track_rules.h"

#include <QJsonArray>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double bytesPerMiB = 1024.0 * 1024.0;

// A text key holding another kind of value: the map is not one this sheet can read.
struct NotText
{
};

// A missing key, a value that is not a number and a non-finite number all read as 0, which the
// callers take as unknown. A wrong number therefore costs at most its own row, while a wrong text
// rejects the whole map.
double numberOr0(const QJsonObject &object, QStringView key)
{
    const QJsonValue value = object.value(key);
    return value.isDouble() && std::isfinite(value.toDouble()) ? value.toDouble() : 0;
}

std::optional<QString> text(const QJsonObject &object, QStringView key)
{
    // Absent and null both give nullopt, which keeps them apart from an empty string; the quality
    // lookup relies on that difference.
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw NotText {};
    return value.toString();
}

QString trimmedText(const QJsonObject &object, QStringView key)
{
    return text(object, key).value_or(QString()).trimmed();
}

// A value that is not an array gives an empty list, and elements that are not objects are skipped.
// The shape of a track list thus never rejects the map, though a text key inside a track still
// can.
QList<QJsonObject> objectsOf(const QJsonObject &object, QStringView key)
{
    QList<QJsonObject> objects;
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        return objects;
    const QJsonArray list = value.toArray();
    for (const QJsonValue &element : list) {
        if (element.isObject())
            objects.append(element.toObject());
    }
    return objects;
}

QString rounded(double value)
{
    // Halves round away from zero, so a frame rate of 23.976 shows as "24".
    return QString::number(std::llround(value));
}

QString withQuality(const QString &resolution, const QString &quality)
{
    return quality.isEmpty() ? resolution : resolution + u" ("_s + quality + u')';
}

void appendDuration(QList<MediaInfoRow> &rows, double seconds, const std::optional<MediaInfoPlayerSnapshot> &live)
{
    // The file's own duration wins over the player's. The two differ in rounding: 90.6 seconds
    // from the file show as "01:31", 90600 ms from the player as "01:30".
    if (seconds > 0)
        rows.append({S::current()->metadataLabelDuration(), fmtMediaDuration(seconds)});
    else if (live && live->durationMs > 0)
        rows.append({S::current()->metadataLabelDuration(), fmtMediaDurationD(live->durationMs)});
}

void appendSpeed(QList<MediaInfoRow> &rows, const std::optional<MediaInfoPlayerSnapshot> &live)
{
    // Normal speed gets no row; a rate of 1.25 gives "1.25×".
    if (live && live->rate != 1.0)
        rows.append({S::current()->playerSpeed(), mediaInfoSpeedText(live->rate)});
}

bool bothPositive(const std::optional<int> &a, const std::optional<int> &b)
{
    return a && b && *a > 0 && *b > 0;
}

QString reducedRatio(qint64 width, qint64 height)
{
    // Both sides must be positive, which every caller checks first, so that the divisor is not 0.
    // For 1920 and 1080 it is 120, giving "16:9".
    const qint64 divisor = FfprobeFileMetadata::gcd(width, height);
    return QString::number(width / divisor) + u':' + QString::number(height / divisor);
}

// The snapshot's display size, else its decoded size, else the resolution text's two numbers.
QString aspectRatioFromSnapshot(const std::optional<MediaInfoPlayerSnapshot> &live, const QString &resolution)
{
    if (live) {
        const MediaInfoPlayerSnapshot::VideoParams &video = live->videoParams;
        if (bothPositive(video.displayWidth, video.displayHeight))
            return reducedRatio(*video.displayWidth, *video.displayHeight);
        if (bothPositive(video.width, video.height))
            return reducedRatio(*video.width, *video.height);
    }
    // Only two whole numbers around one lower-case "x" are accepted: "1280x720" gives "16:9",
    // while "HD" or "1280x720x2" gives no ratio.
    const QStringList parts = resolution.split(u'x');
    if (parts.size() != 2)
        return {};
    bool wide = false;
    bool high = false;
    const qint64 width = parts.at(0).toLongLong(&wide);
    const qint64 height = parts.at(1).toLongLong(&high);
    return wide && high && width > 0 && height > 0 ? reducedRatio(width, height) : QString();
}

QStringList trackLabels(const QList<PlayerTrack> &tracks)
{
    QStringList labels;
    for (const PlayerTrack &track : tracks)
        labels.append(mediaInfoAudioTrackLabel(track.title, track.language));
    return labels;
}

// Probed language codes under the names the player's tracks show ("spa" is "Español"); an untagged subtitle
// stream is a plain "Yes".
QString languagesText(const QStringList &languages)
{
    QStringList shown;
    for (const QString &language : languages)
        shown.append(language == FileMetadata::untaggedSubtitle ? S::current()->actionYes()
                                                                : mediaInfoAudioTrackLabel(std::nullopt, language));
    return shown.join(u", "_s);
}

// Reading a text key here can throw NotText at any step. The rows built so far are then dropped,
// so the caller gets the complete list or none.
QList<MediaInfoRow> serverRowsOrThrow(const QJsonObject &metadata, const std::optional<MediaInfoPlayerSnapshot> &live)
{
    const S &s = *S::current();
    QList<MediaInfoRow> rows;
    const QString ext = trimmedText(metadata, u"ext");
    const bool audio = mediaInfoIsAudioExt(ext);

    if (const double mtime = numberOr0(metadata, u"mtimeMs"); mtime > 0)
        rows.append({s.metadataLabelDate(), mediaInfoDateText(QDateTime::fromMSecsSinceEpoch(std::llround(mtime)))});
    if (!ext.isEmpty())
        rows.append({s.metadataLabelFormat(), ext.toUpper()});
    if (const double bytes = numberOr0(metadata, u"sizeBytes"); bytes > 0)
        rows.append({s.metadataLabelSize(), mediaInfoSizeText(bytes / bytesPerMiB)});
    appendDuration(rows, numberOr0(metadata, u"durationSec"), live);

    bool hasBitrate = false;
    // For an audio extension the video object is not read at all, so neither its bitrate nor a
    // wrongly typed text in it has any effect.
    if (const QJsonValue videoValue = metadata.value(u"video"); !audio && videoValue.isObject()) {
        const QJsonObject video = videoValue.toObject();
        const double width = numberOr0(video, u"width");
        const double height = numberOr0(video, u"height");
        // Read before the size test, so a quality that is not text rejects the map even when no
        // resolution row would follow. An absent quality is derived from the height, but a blank
        // one suppresses the label: 1920 by 800 gives "1920x800 (720p)" in the first case and
        // "1920x800" in the second.
        const std::optional<QString> givenQuality = text(video, u"quality");
        if (width > 0 && height > 0) {
            const QString quality
                = givenQuality ? givenQuality->trimmed() : mediaInfoHeightQuality(int(std::llround(height)));
            rows.append({s.metadataLabelResolution(), withQuality(rounded(width) + u'x' + rounded(height), quality)});
        }
        if (const QString codec = trimmedText(video, u"codec"); !codec.isEmpty())
            rows.append({s.metadataLabelVideoCodec(), codec.toUpper()});
        if (const double fps = numberOr0(video, u"fps"); fps > 0)
            rows.append({s.metadataLabelFps(), rounded(fps) + u" fps"_s});
        if (const QString ratio = trimmedText(video, u"aspectRatio"); !ratio.isEmpty())
            rows.append({s.metadataLabelAspectRatio(), ratio});
        if (const double kbps = numberOr0(video, u"bitrateKbps"); kbps > 0) {
            rows.append({s.metadataLabelBitrate(), rounded(kbps) + u" kbps"_s});
            hasBitrate = true;
        }
    }
    // The overall bitrate stands in only when no video bitrate was shown, which keeps the sheet to
    // one bitrate row.
    if (const double kbps = numberOr0(metadata, u"bitrateKbps"); kbps > 0 && !hasBitrate)
        rows.append({s.metadataLabelBitrate(), rounded(kbps) + u" kbps"_s});

    QStringList codecs;
    QStringList languages;
    // Equal codecs are listed once, in order of first appearance, but names are kept per track:
    // two "ac3" tracks named "English" and "Español" give "AC3" and two language lines.
    for (const QJsonObject &track : objectsOf(metadata, u"audioTracks")) {
        const QString codec = trimmedText(track, u"codec");
        if (!codec.isEmpty() && !codecs.contains(codec))
            codecs.append(codec);
        if (const QString name = trimmedText(track, u"displayName"); !name.isEmpty())
            languages.append(name);
    }
    if (!codecs.isEmpty())
        rows.append({s.metadataLabelAudioCodec(), codecs.join(u", "_s).toUpper()});
    if (!languages.isEmpty())
        rows.append({s.metadataLabelAudioLanguages(), languages.join(u'\n')});

    QStringList subtitles;
    for (const QJsonObject &track : objectsOf(metadata, u"subtitleTracks")) {
        if (const QString name = trimmedText(track, u"displayName"); !name.isEmpty())
            subtitles.append(name);
    }
    // Subtitle names of an audio file are collected but not shown; the collected rows differ here
    // and do show the player's subtitle tracks.
    if (!audio)
        rows.append(
            {s.metadataLabelSubtitles(), subtitles.isEmpty() ? s.metadataSubtitlesNone() : subtitles.join(u'\n')});
    appendSpeed(rows, live);
    return rows;
}

} // namespace

std::optional<QList<MediaInfoRow>> mediaInfoServerRows(const QJsonObject &metadata,
                                                       const std::optional<MediaInfoPlayerSnapshot> &livePlayer)
{
    try {
        return serverRowsOrThrow(metadata, livePlayer);
    } catch (const NotText &) {
        // An empty optional means the map could not be read, which differs from an empty list, the
        // result for a readable audio map without usable values.
        return std::nullopt;
    }
}

QList<MediaInfoRow> mediaInfoCollectedRows(const FileMetadata &facts, const QString &ext,
                                           const std::optional<QDateTime> &fileDate,
                                           const std::optional<MediaInfoPlayerSnapshot> &livePlayer)
{
    const S &s = *S::current();
    QList<MediaInfoRow> rows;
    const bool audio = mediaInfoIsAudioExt(ext);

    if (fileDate && fileDate->isValid())
        rows.append({s.metadataLabelDate(), mediaInfoDateText(*fileDate)});
    if (!ext.isEmpty())
        rows.append({s.metadataLabelFormat(), ext.toUpper()});
    if (facts.sizeMb > 0)
        rows.append({s.metadataLabelSize(), mediaInfoSizeText(facts.sizeMb)});
    appendDuration(rows, facts.durationSec, livePlayer);

    // Copies, because the player's decoded size may replace both together. The quality then comes
    // from that same height, so it does not describe another picture: without a file resolution, a
    // 1280 by 720 snapshot gives "1280x720 (720p)".
    QString resolution = facts.resolution;
    QString quality = facts.quality;
    if (resolution.isEmpty() && livePlayer
        && bothPositive(livePlayer->videoParams.width, livePlayer->videoParams.height)) {
        resolution
            = QString::number(*livePlayer->videoParams.width) + u'x' + QString::number(*livePlayer->videoParams.height);
        quality = mediaInfoHeightQuality(*livePlayer->videoParams.height);
    }
    if (!audio) {
        if (!resolution.isEmpty())
            rows.append({s.metadataLabelResolution(), withQuality(resolution, quality)});
        if (!facts.videoCodec.isEmpty())
            rows.append({s.metadataLabelVideoCodec(), facts.videoCodec.toUpper()});
        if (facts.fps > 0)
            rows.append({s.metadataLabelFps(), QString::number(facts.fps) + u" fps"_s});
        // Uses the resolution after the replacement above. A file resolution of "1920x1080"
        // without a ratio still gives "16:9" when the snapshot holds no usable size.
        const QString ratio
            = facts.aspectRatio.isEmpty() ? aspectRatioFromSnapshot(livePlayer, resolution) : facts.aspectRatio;
        if (!ratio.isEmpty())
            rows.append({s.metadataLabelAspectRatio(), ratio});
    }
    // Outside the video block, so audio files show it too; the text is taken as it stands, with no
    // unit added.
    if (!facts.bitrate.isEmpty())
        rows.append({s.metadataLabelBitrate(), facts.bitrate});
    if (!facts.audioCodecs.isEmpty())
        rows.append({s.metadataLabelAudioCodec(), facts.audioCodecs.join(u", "_s).toUpper()});

    // A missing snapshot and a snapshot without track lists both become empty lists, so the
    // choices below need no further null checks.
    const PlayerTrackLists tracks = livePlayer && livePlayer->tracks ? *livePlayer->tracks : PlayerTrackLists {};
    const QList<PlayerTrack> audioTracks = mediaInfoSelectableAudioTracks(tracks.audio);
    const QList<PlayerTrack> subtitleTracks = mediaInfoSelectableSubtitleTracks(tracks.subtitles);
    // The player's tracks replace the probed languages instead of adding to them. They take one
    // line each, while the probed languages share one line, separated by commas.
    if (!audioTracks.isEmpty())
        rows.append({s.metadataLabelAudioLanguages(), trackLabels(audioTracks).join(u'\n')});
    else if (!facts.audioLanguages.isEmpty())
        rows.append({s.metadataLabelAudioLanguages(), languagesText(facts.audioLanguages)});
    // The player's subtitle tracks are shown even for an audio file; the probed languages and the
    // "none" text are for other files only.
    if (!subtitleTracks.isEmpty()) {
        rows.append({s.metadataLabelSubtitles(), trackLabels(subtitleTracks).join(u'\n')});
    } else if (!audio) {
        rows.append(
            {s.metadataLabelSubtitles(),
             facts.subtitleLanguages.isEmpty() ? s.metadataSubtitlesNone() : languagesText(facts.subtitleLanguages)});
    }
    appendSpeed(rows, livePlayer);
    return rows;
}
