/*
 * Runs ffprobe on a path or web URL and condenses its JSON report into one record. getFileMetadata
 * turns the path into a target, measures the local file, finds the tool, runs it and hands its
 * output to parse. The steps before the run come in that order because each early exit returns the
 * size and extension known so far. parse needs neither process nor file: it walks the report
 * through small typed readers, which throw UnexpectedKind on a value of the wrong kind, and turns
 * that throw into the bare record.
 */
#include "utils/ffprobe_file_metadata.h"

#include "core/json_read.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <QCoroProcess>

#include <cmath>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr double bytesPerMiB = 1024.0 * 1024.0;

// A report value of another kind than ffprobe writes: the whole report is not trusted.
struct UnexpectedKind
{
};

// Qt reports a missing key as undefined and a JSON null as null. Both count as "not given", so the
// readers below return none for them and throw only for a value of the wrong kind.
bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

std::optional<QString> optionalText(const QJsonObject &object, QStringView key)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return std::nullopt;
    if (!value.isString())
        throw UnexpectedKind {};
    return value.toString();
}

std::optional<qint64> optionalInteger(const QJsonObject &object, QStringView key)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return std::nullopt;
    // ffprobe writes 64-bit integers; a number past their range (1e95) is not one of them.
    const double number = value.toDouble();
    if (!value.isDouble() || number != std::trunc(number) || std::abs(number) >= 0x1p63)
        throw UnexpectedKind {};
    return qint64(number);
}

std::optional<QJsonObject> optionalObject(const QJsonObject &object, QStringView key)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return std::nullopt;
    if (!value.isObject())
        throw UnexpectedKind {};
    return value.toObject();
}

// None when the stream has no tags or the tags have no language; tags that are not an object throw
// and so cost the whole report.
std::optional<QString> tagLanguage(const QJsonObject &stream)
{
    const std::optional<QJsonObject> tags = optionalObject(stream, u"tags");
    return tags ? optionalText(*tags, u"language") : std::nullopt;
}

// Keeps the order of first appearance: streams in "aac", "ac3", "aac" leave "aac", "ac3".
void appendOnce(QStringList &list, const QString &value)
{
    if (!list.contains(value))
        list.append(value);
}

// The trimmed, lower-cased form serves the comparison alone; the caller keeps a usable ratio as it
// was written.
bool isUnusableAspectRatio(const QString &ratio)
{
    const QString form = ratio.trimmed().toLower();
    return form.isEmpty() || form == u"0:1" || form == u"0/1" || form == u"n/a";
}

void readVideo(const QJsonObject &stream, FileMetadata &metadata)
{
    const std::optional<qint64> width = optionalInteger(stream, u"width");
    const std::optional<qint64> height = optionalInteger(stream, u"height");
    // Both sides must be above 0. This also guards the reduction below, where the divisor is then
    // at least 1.
    const bool dimensions = width && height && *width > 0 && *height > 0;
    if (dimensions)
        metadata.resolution = QString::number(*width) + u'x' + QString::number(*height);
    metadata.videoCodec = optionalText(stream, u"codec_name").value_or(QString());
    QString ratio = optionalText(stream, u"display_aspect_ratio").value_or(QString());
    if (isUnusableAspectRatio(ratio) && dimensions) {
        // 1920 and 1080 have the divisor 120, which gives "16:9"; 1920 and 800 have 160, which
        // gives "12:5".
        const qint64 divisor = FfprobeFileMetadata::gcd(*width, *height);
        ratio = QString::number(*width / divisor) + u':' + QString::number(*height / divisor);
    }
    metadata.aspectRatio = ratio;
    // The average rate is read only when the first rate gives no whole frame per second, as "0/0"
    // does.
    int fps = FfprobeFileMetadata::fpsFromRate(optionalText(stream, u"r_frame_rate").value_or(QString()));
    if (fps < 1)
        fps = FfprobeFileMetadata::fpsFromRate(optionalText(stream, u"avg_frame_rate").value_or(QString()));
    metadata.fps = fps;
}

// Streams of other types, or without a type, add nothing. An audio stream without a usable
// language is left out of the languages, whereas a subtitle stream is still listed under the
// neutral tag.
void readStream(const QJsonObject &stream, FileMetadata &metadata)
{
    const QString type = optionalText(stream, u"codec_type").value_or(QString());
    if (type == u"video") {
        readVideo(stream, metadata);
    } else if (type == u"audio") {
        const QString codec = optionalText(stream, u"codec_name").value_or(QString());
        if (!codec.isEmpty())
            appendOnce(metadata.audioCodecs, codec);
        const QString language = tagLanguage(stream).value_or(QString());
        if (!language.isEmpty() && language != u"und")
            appendOnce(metadata.audioLanguages, language);
    } else if (type == u"subtitle") {
        const QString language = tagLanguage(stream).value_or(QString());
        const bool usable = !language.isEmpty() && language != u"und";
        // Several untagged subtitle streams share one entry, because the tag too goes through
        // appendOnce.
        appendOnce(metadata.subtitleLanguages, usable ? language : FileMetadata::untaggedSubtitle.toString());
    }
}

// The two halves differ in strictness: an unreadable value under "format" leaves just its own
// field at the default, while a wrong kind under "streams" throws and discards the format facts as
// well.
FileMetadata parseOrThrow(const QJsonObject &report, const QString &ext, double sizeMb)
{
    FileMetadata metadata = FileMetadata::empty(sizeMb, ext);
    if (const QJsonValue format = report.value(u"format"); format.isObject()) {
        const QJsonObject object = format.toObject();
        bool readable = false;
        const double duration = jsonTextForm(object.value(u"duration")).toDouble(&readable);
        metadata.durationSec = readable && std::isfinite(duration) ? duration : 0;
        const qint64 bitsPerSecond = jsonTextForm(object.value(u"bit_rate")).toLongLong(&readable);
        // Bits per second become rounded thousands: 1234567 gives "1235 kbps". `readable` is set
        // anew by each conversion, so it has to be tested before the next one.
        if (readable && bitsPerSecond >= 1)
            metadata.bitrate = QString::number(std::llround(double(bitsPerSecond) / 1000.0)) + u" kbps"_s;
        // A size measured by the caller wins. 0 means none was measured, as for a web URL, and
        // only then does the report's own size count.
        if (sizeMb == 0) {
            const qint64 bytes = jsonTextForm(object.value(u"size")).toLongLong(&readable);
            if (readable && bytes > 0)
                metadata.sizeMb = double(bytes) / bytesPerMiB;
        }
    }
    const QJsonValue streams = report.value(u"streams");
    if (!isAbsent(streams)) {
        if (!streams.isArray())
            throw UnexpectedKind {};
        const QJsonArray list = streams.toArray();
        for (const QJsonValue &stream : list) {
            if (!stream.isObject())
                throw UnexpectedKind {};
            readStream(stream.toObject(), metadata);
        }
    }
    // Has to follow the streams, since the resolution it reads is set by readVideo.
    metadata.quality = FfprobeFileMetadata::quality(metadata.resolution);
    return metadata;
}

} // namespace

QString FfprobeFileMetadata::targetFor(const QString &path)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty() || isRemoteTarget(trimmed))
        return trimmed;
    // FFmpeg's file protocol takes the rest as the path itself (a blank stays a blank, "%20" stays "%20"),
    // so a network share keeps its own separators and needs no file URI.
    return u"file:"_s + trimmed;
}

// Gives the same answer for a trimmed path and for the target made from it, because "file:" is put
// only before what is not remote. targetFor, arguments and getFileMetadata therefore agree.
bool FfprobeFileMetadata::isRemoteTarget(const QString &target)
{
    return target.startsWith(u"http://") || target.startsWith(u"https://");
}

QStringList FfprobeFileMetadata::arguments(const QString &target)
{
    const bool remote = isRemoteTarget(target);
    // One number serves two units: ffprobe reads "-analyzeduration" in microseconds and
    // "-probesize" in bytes, so a web target gets 20 seconds and 20 million bytes, a file half of
    // each.
    const QString limit = remote ? u"20000000"_s : u"10000000"_s;
    return {u"-v"_s,
            u"quiet"_s,
            u"-analyzeduration"_s,
            limit,
            u"-probesize"_s,
            limit,
            u"-print_format"_s,
            u"json"_s,
            u"-show_format"_s,
            u"-show_streams"_s,
            u"-protocol_whitelist"_s,
            remote ? u"http,https,tcp,tls"_s : u"file"_s,
            u"-i"_s,
            target};
}

// All or nothing: the record being filled is local to parseOrThrow, so a throw midway loses it and
// no half-read report gets out.
FileMetadata FfprobeFileMetadata::parse(const QByteArray &report, const QString &ext, double sizeMb)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(report, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return FileMetadata::empty(sizeMb, ext);
    try {
        return parseOrThrow(document.object(), ext, sizeMb);
    } catch (const UnexpectedKind &) {
        return FileMetadata::empty(sizeMb, ext);
    }
}

QString FfprobeFileMetadata::quality(const QString &resolution)
{
    // The first number found anywhere in the text wins, so the order matters: "640x480" meets 480
    // before 640 and gives "480p", while "640x360" gets as far as 640 and gives "360p". A text
    // with none of the numbers gives an empty label.
    static const std::pair<QStringView, QStringView> ladder[] = {
        {u"3840", u"4K"},    {u"4096", u"4K"},   {u"2560", u"1440p"}, {u"1920", u"1080p"},
        {u"1080", u"1080p"}, {u"1280", u"720p"}, {u"720", u"720p"},   {u"854", u"480p"},
        {u"480", u"480p"},   {u"640", u"360p"},  {u"360", u"360p"},
    };
    for (const auto &[number, label] : ladder) {
        if (resolution.contains(number))
            return label.toString();
    }
    return {};
}

// "24000/1001" is 23.976 and gives 24. A text without exactly one "/" gives 0, as does an
// unreadable numerator; an unreadable denominator counts as 1.
int FfprobeFileMetadata::fpsFromRate(const QString &rate)
{
    const QStringList parts = rate.split(u'/');
    if (parts.size() != 2)
        return 0;
    bool readable = false;
    qint64 numerator = parts.at(0).toLongLong(&readable);
    if (!readable)
        numerator = 0;
    qint64 denominator = parts.at(1).toLongLong(&readable);
    if (!readable)
        denominator = 1;
    if (numerator <= 0 || denominator <= 0)
        return 0;
    const double perSecond = double(numerator) / double(denominator);
    // The range is tested before the conversion, because a larger value would not fit an int.
    return perSecond < double(std::numeric_limits<int>::max()) ? int(std::lround(perSecond)) : 0;
}

qint64 FfprobeFileMetadata::gcd(qint64 a, qint64 b)
{
    a = a < 0 ? -a : a;
    b = b < 0 ? -b : b;
    if (a == 0 && b == 0)
        return 1;
    // For 1920 and 1080 the rests are 840, 240, 120 and 0, so the result is 120. When one value is
    // 0, the other is the result.
    while (b != 0) {
        const qint64 rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

// The parameters are taken by value, so they live in the coroutine's frame and outlast the
// caller's own strings while ffprobe runs.
QCoro::Task<FileMetadata> FfprobeFileMetadata::getFileMetadata(QString path, QString ext) const
{
    // Read before the first suspension, so the run does not depend on the reader afterwards.
    const std::chrono::milliseconds runLimit = _runLimit;
    const QString target = targetFor(path);
    double sizeMb = 0;
    if (!isRemoteTarget(target)) {
        const QFileInfo file(path);
        sizeMb = file.isFile() ? double(file.size()) / bytesPerMiB : 0;
    }
    const FileMetadata nothing = FileMetadata::empty(sizeMb, ext);
    if (target.isEmpty())
        co_return nothing;
    // The finder runs before the first suspension and is the last use of a member; past this point
    // only locals are touched.
    const std::optional<QString> tool = _findTool ? _findTool() : std::nullopt;
    if (!tool)
        co_return nothing;

    // Owned here: the process ends (or is killed) before the coroutine does.
    auto process = std::make_unique<QProcess>();
    process->setProgram(*tool);
    process->setArguments(arguments(target));
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // The limit applies to the start and to the run separately, so both together may take up to
    // twice as long.
    auto started = qCoro(process.get()).start(QIODevice::ReadOnly, runLimit);
    const bool running = co_await started;
    if (!running)
        co_return nothing;
    auto finishing = qCoro(process.get()).waitForFinished(runLimit);
    const bool finished = co_await finishing;
    if (!finished) {
        process->kill();
        // Unlike the waits above, this one blocks the thread, for at most a second, so that the
        // killed process can be gone before its object is destroyed.
        process->waitForFinished(1000);
        co_return nothing;
    }
    // The exit code means something only after a normal exit, so the status is tested first.
    if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0)
        co_return nothing;
    const QByteArray report = process->readAllStandardOutput();
    if (report.trimmed().isEmpty())
        co_return nothing;
    co_return parse(report, ext, sizeMb);
}
