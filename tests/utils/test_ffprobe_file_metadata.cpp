/*
 * Tests how a media file's metadata is read through ffprobe, from the parsing of canned JSON
 * reports up to a run on a sample film. The small builders make report JSON for the parser rows
 * and for FakeFfprobe, a shell script placed first on PATH that records its arguments and prints
 * such a report. Tests that start a process change PATH for the whole test program, so each of
 * them must put it back before the next one runs. The tool search is tested without any process or
 * disk access, through lambdas that record which paths and programs it asks for.
 */
#include "doubles/cast/media_fixtures.h"
#include "support/fail_on_warnings.h"
#include "support/task_wait.h"
#include "support/test_case.h"
#include "utils/ffprobe_file_metadata.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Lets FileMetadata be a column type for addColumn and QFETCH. It has to stand outside any
// namespace.
Q_DECLARE_METATYPE(FileMetadata)

namespace {

// An empty format leaves the key out altogether, so those rows test a report without "format" and
// not one with an empty object.
QByteArray report(const QJsonArray &streams, const QJsonObject &format = {})
{
    QJsonObject object {{u"streams"_s, streams}};
    if (!format.isEmpty())
        object.insert(u"format"_s, format);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A size of 0 or less and an empty ratio leave their keys out, which is how rows describe a stream
// that lacks them. The fixed rate 24000/1001 is about 23.98, hence the 24 fps expected wherever a
// row keeps it.
QJsonObject video(int width, int height, const QString &ratio = {}, const QString &codec = u"h264"_s)
{
    QJsonObject stream {{u"codec_type"_s, u"video"_s}, {u"codec_name"_s, codec}, {u"r_frame_rate"_s, u"24000/1001"_s}};
    if (width > 0)
        stream.insert(u"width"_s, width);
    if (height > 0)
        stream.insert(u"height"_s, height);
    if (!ratio.isEmpty())
        stream.insert(u"display_aspect_ratio"_s, ratio);
    return stream;
}

// An empty language drops the whole "tags" object, not just the language inside it.
QJsonObject tagged(const QString &type, const QString &codec, const QString &language)
{
    QJsonObject stream {{u"codec_type"_s, type}, {u"codec_name"_s, codec}};
    if (!language.isEmpty())
        stream.insert(u"tags"_s, QJsonObject {{u"language"_s, language}});
    return stream;
}

// A stand-in ffprobe in its own folder: it writes its arguments, NUL-separated, to "arguments" and prints
// the given report; or it never ends.
struct FakeFfprobe
{
    QTemporaryDir folder;
    // Read when the object is created, before install() changes PATH, so the destructor can
    // restore the old value.
    QByteArray savedPath = qgetenv("PATH");

    // Must succeed before the reader runs, as it writes both files and puts the folder on PATH. A
    // false result means that the report or the script could not be written and PATH is unchanged.
    bool install(const QByteArray &output, bool hangs = false)
    {
        QFile report(folder.filePath(u"report.json"_s));
        if (!report.open(QIODevice::WriteOnly) || report.write(output) != output.size())
            return false;
        report.close();
        QFile script(folder.filePath(u"ffprobe"_s));
        if (!script.open(QIODevice::WriteOnly))
            return false;
        const QByteArray log = folder.filePath(u"arguments"_s).toUtf8();
        script.write("#!/bin/sh\n");
        // "$@" in quotes hands on each argument whole, spaces and quotes included. NUL is the one
        // byte an argument cannot hold, so the log can be split again without doubt about where an
        // argument ends.
        const QByteArray logLine = "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + log + "'\n";
        script.write(logLine);
        const QByteArray print = "cat '" + report.fileName().toUtf8() + "'\n";
        // exec replaces the shell with sleep, so killing the started process ends the sleep
        // itself. Without it, sleep would live on as a child and keep the output pipe open.
        script.write(hangs ? QByteArray("exec sleep 600\n") : print);
        // Closed before it is run: the data must be flushed, and Linux refuses to execute a file
        // that is still open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // First on PATH; a relative entry before it must not count.
        qputenv("PATH", "relative/bin:" + folder.path().toUtf8() + ':' + savedPath);
        return true;
    }
    ~FakeFfprobe() { qputenv("PATH", savedPath); }

    QStringList arguments() const
    {
        QFile log(folder.filePath(u"arguments"_s));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        QStringList list = QString::fromUtf8(log.readAll()).split(QChar(0));
        // Each argument ends with NUL, so the split leaves an empty entry at the end: "-v", NUL,
        // "quiet", NUL gives three entries, of which two are arguments.
        list.removeLast();
        return list;
    }
};

// The order counts, since the lists are compared entry by entry. The same limit is expected for
// both -analyzeduration and -probesize.
QStringList expectedArguments(const QString &limit, const QString &whitelist, const QString &target)
{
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
            whitelist,
            u"-i"_s,
            target};
}

} // namespace

// The ffprobe reader: its report parsing and value rules, the argument vector a real process receives, the
// run limit, the tool search on both platforms, and the real ffprobe on the sample film.
class TestFfprobeFileMetadata : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { failOnUnexpectedWarnings(); }

    void parsesReports_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<double>("sizeMb");
        QTest::addColumn<FileMetadata>("expected");
        // The result when a report yields nothing: just size and extension are set. The other
        // expectations copy it and change the fields their report should fill.
        FileMetadata base = FileMetadata::empty(2.5, u"mkv"_s);

        QTest::newRow("not JSON") << QByteArray("ffprobe: error") << 2.5 << base;
        QTest::newRow("empty object keeps the file's size") << QByteArray("{}") << 2.5 << base;

        // Traces several rules at once. 1234567 bit/s rounds to 1235 kbps, and 1920x800 counts as
        // 1080p despite its height. The "N/A" ratio is worked out from the size: both sides
        // divided by 160 give 12:5. Codecs and languages keep their first-seen order without
        // repeats. An unknown language is dropped for audio but kept as "und" for subtitles, also
        // when the tag is missing. The report's size of 999 loses to the 2.5 passed in.
        FileMetadata film = base;
        film.durationSec = 5400.5;
        film.bitrate = u"1235 kbps"_s;
        film.resolution = u"1920x800"_s;
        film.quality = u"1080p"_s;
        film.videoCodec = u"hevc"_s;
        film.aspectRatio = u"12:5"_s;
        film.fps = 24;
        film.audioCodecs = {u"eac3"_s, u"aac"_s};
        film.audioLanguages = {u"spa"_s};
        film.subtitleLanguages = {u"eng"_s, u"und"_s};
        QTest::newRow("film") << report(
            {video(1920, 800, u"N/A"_s, u"hevc"_s), tagged(u"audio"_s, u"eac3"_s, u"spa"_s),
             tagged(u"audio"_s, u"aac"_s, u"und"_s), tagged(u"audio"_s, u"eac3"_s, u"spa"_s),
             tagged(u"subtitle"_s, u"subrip"_s, u"eng"_s), tagged(u"subtitle"_s, u"subrip"_s, {}),
             tagged(u"subtitle"_s, u"ass"_s, {}), QJsonObject {{u"codec_type"_s, u"data"_s}}},
            {{u"duration"_s, u"5400.500000"_s}, {u"bit_rate"_s, u"1234567"_s}, {u"size"_s, u"999"_s}})
                              << 2.5 << film;

        // 0:1 is treated like an unknown ratio: 1920 and 1080 share the divisor 120, which gives
        // 16:9.
        FileMetadata ratio = base;
        ratio.resolution = u"1920x1080"_s;
        ratio.quality = u"1080p"_s;
        ratio.videoCodec = u"h264"_s;
        ratio.aspectRatio = u"16:9"_s;
        ratio.fps = 24;
        QTest::newRow("0:1 ratio from the size") << report({video(1920, 1080, u"0:1"_s)}) << 2.5 << ratio;
        // With no width there is nothing to compute a ratio from, so the text "N/A" is passed on
        // and the resolution stays as in base.
        FileMetadata noWidth = base;
        noWidth.videoCodec = u"h264"_s;
        noWidth.aspectRatio = u"N/A"_s;
        noWidth.fps = 24;
        QTest::newRow("N/A without width stays") << report({video(0, 1080, u"N/A"_s)}) << 2.5 << noWidth;

        // The attached cover picture comes last and wins.
        FileMetadata cover = base;
        // Nothing of the 1080p stream before it survives: quality returns to base's value, since
        // 600x600 has no label, and fps becomes 0 instead of staying 24. The ratio is absent and
        // comes from the size as 1:1.
        cover.resolution = u"600x600"_s;
        cover.videoCodec = u"mjpeg"_s;
        cover.aspectRatio = u"1:1"_s;
        cover.fps = 0;
        QJsonObject picture = video(600, 600, {}, u"mjpeg"_s);
        picture.insert(u"r_frame_rate"_s, u"0/0"_s);
        picture.insert(u"avg_frame_rate"_s, u"0/0"_s);
        QTest::newRow("cover picture last") << report({video(1920, 1080, u"16:9"_s), picture}) << 2.5 << cover;

        // A passed size of 0 means that none was read, so the report's is used: 3145728 / 1048576
        // = 3.0. The "N/A" bit rate leaves the field as it is in base.
        FileMetadata remote = FileMetadata::empty(3.0, u"mkv"_s);
        QTest::newRow("size from the report when none was read")
            << QByteArray(R"({"format":{"size":"3145728","bit_rate":"N/A"}})") << 0.0 << remote;

        // From here on, values of the wrong JSON type or range. Each row expects base, so
        // malformed reports end in the plain fallback and not in an error.
        QTest::newRow("width as text") << report({QJsonObject {{u"codec_type"_s, u"video"_s}, {u"width"_s, u"1920"_s}}})
                                       << 2.5 << base;
        QTest::newRow("fractional width")
            << report({QJsonObject {{u"codec_type"_s, u"video"_s}, {u"width"_s, 19.5}}}) << 2.5 << base;
        // 1e19 does not fit a signed 64-bit integer either. The codec name in this stream is
        // valid, yet base is expected, so one bad value also discards the good ones beside it.
        QTest::newRow("width past the integer range") << report({QJsonObject {
            {u"codec_type"_s, u"video"_s}, {u"codec_name"_s, u"h264"_s}, {u"width"_s, 1e19}, {u"height"_s, 1080}}})
                                                      << 2.5 << base;
        QTest::newRow("codec as number") << report({QJsonObject {{u"codec_type"_s, u"audio"_s}, {u"codec_name"_s, 3}}})
                                         << 2.5 << base;
        QTest::newRow("tags as list") << report(
            {QJsonObject {{u"codec_type"_s, u"audio"_s}, {u"tags"_s, QJsonArray {}}}})
                                      << 2.5 << base;
        QTest::newRow("stream not an object") << report({QJsonValue(1)}) << 2.5 << base;
        QTest::newRow("streams not a list") << QByteArray(R"({"streams":{}})") << 2.5 << base;
    }
    // Compares field by field, so a failing row names the value that differs. The extension is the
    // one passed in and is the same for every row.
    void parsesReports()
    {
        QFETCH(QByteArray, json);
        QFETCH(double, sizeMb);
        QFETCH(FileMetadata, expected);
        const FileMetadata parsed = FfprobeFileMetadata::parse(json, u"mkv"_s, sizeMb);
        QCOMPARE(parsed.durationSec, expected.durationSec);
        QCOMPARE(parsed.bitrate, expected.bitrate);
        QCOMPARE(parsed.resolution, expected.resolution);
        QCOMPARE(parsed.quality, expected.quality);
        QCOMPARE(parsed.videoCodec, expected.videoCodec);
        QCOMPARE(parsed.aspectRatio, expected.aspectRatio);
        QCOMPARE(parsed.fps, expected.fps);
        QCOMPARE(parsed.audioCodecs, expected.audioCodecs);
        QCOMPARE(parsed.audioLanguages, expected.audioLanguages);
        QCOMPARE(parsed.subtitleLanguages, expected.subtitleLanguages);
        QCOMPARE(parsed.sizeMb, expected.sizeMb);
        QCOMPARE(parsed.ext, u"mkv"_s);
    }

    void labelsRatesAndDivisors()
    {
        // One matching side can be enough for a label: 1280x536 is 720p by its width, 1440x1080 is
        // 1080p by its height. A size that fits no label, such as 960x540, gives an empty string,
        // as does an empty resolution.
        const QList<std::pair<QString, QString>> qualities {
            {u"3840x2160"_s, u"4K"_s},    {u"4096x1716"_s, u"4K"_s},  {u"2560x1440"_s, u"1440p"_s},
            {u"1440x1080"_s, u"1080p"_s}, {u"1280x536"_s, u"720p"_s}, {u"720x576"_s, u"720p"_s},
            {u"854x480"_s, u"480p"_s},    {u"640x480"_s, u"480p"_s},  {u"640x360"_s, u"360p"_s},
            {u"960x540"_s, QString()},    {QString(), QString()}};
        for (const auto &[resolution, label] : qualities)
            QCOMPARE(FfprobeFileMetadata::quality(resolution), label);
        // Rates are rounded, so 30000/1001, about 29.97, gives 30. A missing slash, a second
        // slash, a negative value or a numerator beyond the int range gives 0. An unreadable
        // divisor is the exception: "25/x" still gives 25.
        const QList<std::pair<QString, int>> rates {
            {u"24000/1001"_s, 24}, {u"30000/1001"_s, 30}, {u"25/1"_s, 25}, {u"0/0"_s, 0},   {u"25"_s, 0},
            {u"25/x"_s, 25},       {u"x/1"_s, 0},         {u"1/2/3"_s, 0}, {u"-25/1"_s, 0}, {u"9999999999/1"_s, 0}};
        for (const auto &[rate, fps] : rates)
            QCOMPARE(FfprobeFileMetadata::fpsFromRate(rate), fps);
        // The sign is ignored, and two zeros give 1, so the result can be used as a divisor
        // without a check for zero.
        QCOMPARE(FfprobeFileMetadata::gcd(1920, 800), 160);
        QCOMPARE(FfprobeFileMetadata::gcd(-1280, 534), 2);
        QCOMPARE(FfprobeFileMetadata::gcd(0, 0), 1);
        QCOMPARE(FfprobeFileMetadata::gcd(0, 7), 7);
    }

    void targetsKeepTheirProtocol_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("target");
        // Blank input gives an empty target, not a bare "file:".
        QTest::newRow("blank") << u"  "_s << QString();
        // Spaces around the path are trimmed and the query is kept. A web URL gets no prefix.
        QTest::newRow("web") << u" https://cdn.test/a.mkv?token=x "_s << u"https://cdn.test/a.mkv?token=x"_s;
        QTest::newRow("local") << u"/films/a b.mkv"_s << u"file:/films/a b.mkv"_s;
        // Spaces and backslashes stay as they are: the target is "file:" plus the path, not an
        // encoded file URL.
        QTest::newRow("network share unencoded")
            << u"\\\\nas\\films\\Movie 1.mkv"_s << u"file:\\\\nas\\films\\Movie 1.mkv"_s;
        // ffprobe reads the text before a colon as a protocol. With "file:" in front, a name that
        // begins with "concat:" is opened as one file instead of joining the files it lists.
        QTest::newRow("concat stays a file") << u"concat:/a.mkv|/b.mkv"_s << u"file:concat:/a.mkv|/b.mkv"_s;
        // The scheme is matched case-sensitively, so this counts as a local path.
        QTest::newRow("upper-case scheme is no web URL") << u"HTTP://x/a.mkv"_s << u"file:HTTP://x/a.mkv"_s;
    }
    void targetsKeepTheirProtocol()
    {
        QFETCH(QString, path);
        QFETCH(QString, target);
        QCOMPARE(FfprobeFileMetadata::targetFor(path), target);
    }

    // The real process receives exactly these arguments, the target as one whatever it holds.
    void runsFfprobeWithAnArgumentList_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("sized");
        // Spaces, quotes, a semicolon and a command substitution would be split or run if the
        // command passed through a shell. The row passes only if the name arrives unchanged as a
        // single argument.
        const QString local = QDir::temp().filePath(u"reelmonde probe $(touch x) 'a' \"b\"; c.mkv"_s);
        // Just this row sets "sized": the test creates the file, so its length can be read from
        // disk. The other two get their size from the report.
        QTest::newRow("local") << local << expectedArguments(u"10000000"_s, u"file"_s, u"file:"_s + local) << true;
        QTest::newRow("network share") << u"\\\\nas\\films\\Movie 1.mkv"_s
                                       << expectedArguments(u"10000000"_s, u"file"_s,
                                                            u"file:\\\\nas\\films\\Movie 1.mkv"_s)
                                       << false;
        // Web targets have the larger limit and a whitelist of network protocols without "file".
        // The fake tool never opens the URL, so no server is needed.
        QTest::newRow("remote") << u"http://127.0.0.1:9/a b.mkv?token=t&x=1"_s
                                << expectedArguments(u"20000000"_s, u"http,https,tcp,tls"_s,
                                                     u"http://127.0.0.1:9/a b.mkv?token=t&x=1"_s)
                                << false;
    }
    void runsFfprobeWithAnArgumentList()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, arguments);
        QFETCH(bool, sized);
        FakeFfprobe fake;
        // The size is 2097152 / 1048576 = 2 MB, chosen to differ from the 1 MB file written below,
        // so the final check shows which source was used. Duration and size are numbers here and
        // text in the parser rows; both forms must be read.
        QVERIFY(fake.install(report({video(1280, 720, u"16:9"_s)}, {{u"duration"_s, 12.5}, {u"size"_s, 2097152}})));
        QFile file(path);
        if (sized) {
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(1048576, 'x'));
            file.close();
        }
        const FfprobeFileMetadata reader;
        const FileMetadata metadata = awaitTask(reader.getFileMetadata(path, u"mkv"_s));
        // Removed before the comparisons, because a failing QCOMPARE returns at once and would
        // leave the file in the temp folder.
        if (sized)
            file.remove();
        QCOMPARE(fake.arguments(), arguments);
        QCOMPARE(metadata.resolution, u"1280x720"_s);
        QCOMPARE(metadata.durationSec, 12.5);
        // The file's own length wins over the report's "size".
        QCOMPARE(metadata.sizeMb, sized ? 1.0 : 2.0);
    }

    void aRunThatDoesNotEndIsKilled()
    {
        FakeFfprobe fake;
        QVERIFY(fake.install({}, true));
        FfprobeFileMetadata reader;
        // Must be set before the run starts and stay below awaitTask's own deadline, or the test
        // would fail before the kill could be seen.
        reader.setRunLimit(1500ms);
        // A fake that never ends would outlast awaitTask's deadline and fail the test.
        const FileMetadata metadata = awaitTask(reader.getFileMetadata(u"/no/such/film.mkv"_s, u"mkv"_s));
        // The film does not exist and the fake prints nothing, so the size is 0 and just the
        // extension remains.
        QCOMPARE(metadata, FileMetadata::empty(0, u"mkv"_s));
    }

    void failedRunsGiveSizeAndExtension_data()
    {
        QTest::addColumn<QByteArray>("script");
        // An empty script means that no ffprobe file is written at all.
        QTest::newRow("no tool") << QByteArray();
        // Prints a valid report before it fails. The duration of 9 must not show up in the result:
        // the exit code decides, not the output.
        QTest::newRow("exit 1") << QByteArray("#!/bin/sh\necho '{\"format\":{\"duration\":\"9\"}}'\nexit 1\n");
        QTest::newRow("empty output") << QByteArray("#!/bin/sh\nexit 0\n");
        QTest::newRow("not executable") << QByteArray("#!/bin/sh\necho '{}'\n");
    }
    void failedRunsGiveSizeAndExtension()
    {
        QFETCH(QByteArray, script);
        QTemporaryDir folder;
        const QString film = folder.filePath(u"film.mkv"_s);
        QFile file(film);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 524288 / 1048576 = 0.5, the size expected in every row. It comes from the file itself,
        // so it survives a failed run.
        file.write(QByteArray(524288, 'x'));
        file.close();
        if (!script.isEmpty()) {
            QFile tool(folder.filePath(u"ffprobe"_s));
            QVERIFY(tool.open(QIODevice::WriteOnly));
            tool.write(script);
            tool.close();
            // The row is picked by its tag, so renaming "not executable" would give its script the
            // execute bit and change what is tested.
            if (!QByteArray(QTest::currentDataTag()).startsWith("not executable"))
                tool.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        }
        const QByteArray savedPath = qgetenv("PATH");
        // Replaces PATH instead of extending it, so that an ffprobe installed elsewhere on the old
        // PATH cannot answer. The scripts still run, since /bin/sh is named in full and echo and
        // exit are built into the shell.
        qputenv("PATH", folder.path().toUtf8());
        const FfprobeFileMetadata reader;
        const FileMetadata metadata = awaitTask(reader.getFileMetadata(film, u"mkv"_s));
        // Restored before the comparison, which returns early when it fails and would leave later
        // tests with this PATH.
        qputenv("PATH", savedPath);
        QCOMPARE(metadata, FileMetadata::empty(0.5, u"mkv"_s));
    }

    void searchesOnlyAbsolutePlaces()
    {
        QProcessEnvironment unix;
        // The empty entry, "bin" and "./tools" depend on the current folder and must be skipped
        // without being tested. That leaves two candidates, of which the second one hits.
        unix.insert(u"PATH"_s, u":bin:./tools:/opt/none:/opt/ff"_s);
        QStringList tested;
        const auto only = [&tested](const QString &hit) {
            return [&tested, hit](const QString &path) {
                tested.append(path);
                return path == hit;
            };
        };
        QCOMPARE(FfprobeSearch::onPath(unix, only(u"/opt/ff/ffprobe"_s)).value_or(QString()), u"/opt/ff/ffprobe"_s);
        QCOMPARE(tested, (QStringList {u"/opt/none/ffprobe"_s, u"/opt/ff/ffprobe"_s}));

        // Windows: where.exe by its absolute path, then PATH, then the usual folders, in this order.
        QProcessEnvironment windows;
        // The trailing backslash must not be doubled in the path of where.exe expected below.
        windows.insert(u"SystemRoot"_s, u"D:\\Win\\"_s);
        // Relative and empty entries are dropped, and the network share is kept. " C:/ff/bin/ " is
        // trimmed and its slashes are turned, giving C:\ff\bin\ffprobe.exe.
        windows.insert(u"PATH"_s, u"tools; C:/ff/bin/ ;;\\\\nas\\bin;.\\x"_s);
        windows.insert(u"USERPROFILE"_s, u"C:\\Users\\ana"_s);
        windows.insert(u"LOCALAPPDATA"_s, u"C:\\Users\\ana\\AppData\\Local"_s);
        QStringList started;
        // Answers like where.exe, with CRLF line ends, but adds an empty line and a bare file name
        // before the real hit. Just the absolute line may reach the file check.
        const FfprobeSearch::ProcessRunner where = [&started](const QString &program, const QStringList &arguments) {
            started.append(program + u' ' + arguments.join(u' '));
            return std::optional<QByteArray>("\r\nffprobe.exe\r\nC:\\found\\ffprobe.exe\r\n");
        };
        tested.clear();
        QCOMPARE(FfprobeSearch::onWindows(windows, only(u"C:\\found\\ffprobe.exe"_s), where).value_or(QString()),
                 u"C:\\found\\ffprobe.exe"_s);
        QCOMPARE(started, QStringList {u"D:\\Win\\System32\\where.exe ffprobe.exe"_s});
        // A hit from where.exe ends the search, so no PATH entry is tested.
        QCOMPARE(tested, QStringList {u"C:\\found\\ffprobe.exe"_s});

        const FfprobeSearch::ProcessRunner failing
            = [](const QString &, const QStringList &) { return std::optional<QByteArray>(); };
        tested.clear();
        // No candidate is accepted, so the search runs to its end and "tested" shows the full
        // order of places.
        QVERIFY(!FfprobeSearch::onWindows(windows, only({}), failing));
        // The WinGet link is expected twice, as the search does not remove repeats. The comparison
        // is exact, so adding, dropping or moving a folder in the search means changing this list
        // too.
        QCOMPARE(tested,
                 (QStringList {u"C:\\ff\\bin\\ffprobe.exe"_s, u"\\\\nas\\bin\\ffprobe.exe"_s,
                               u"C:\\ffmpeg\\bin\\ffprobe.exe"_s, u"C:\\Program Files\\ffmpeg\\bin\\ffprobe.exe"_s,
                               u"C:\\ProgramData\\chocolatey\\bin\\ffprobe.exe"_s,
                               u"C:\\Users\\ana\\AppData\\Local\\Microsoft\\WinGet\\Links\\ffprobe.exe"_s,
                               u"C:\\Users\\ana\\scoop\\apps\\ffmpeg\\current\\bin\\ffprobe.exe"_s,
                               u"C:\\Users\\ana\\AppData\\Local\\Programs\\ffmpeg\\bin\\ffprobe.exe"_s,
                               u"C:\\Users\\ana\\AppData\\Local\\Microsoft\\WinGet\\Links\\ffprobe.exe"_s}));

        // Without SystemRoot, the default system folder; without the profile folders, none of theirs (only the
        // line where.exe gave and the three fixed folders are tested).
        QProcessEnvironment bare;
        // Both lists are shared with the lambdas above and still hold the entries of earlier
        // searches.
        started.clear();
        tested.clear();
        QVERIFY(!FfprobeSearch::onWindows(bare, only({}), where));
        QCOMPARE(started, QStringList {u"C:\\Windows\\System32\\where.exe ffprobe.exe"_s});
        QCOMPARE(tested.size(), 4);
        QCOMPARE(tested.first(), u"C:\\found\\ffprobe.exe"_s);
    }

    void theRealFfprobeReadsTheSampleFilm()
    {
        QString error;
        // The film comes from a helper given a cache folder. If it returns nothing, the test fails
        // with the helper's error text instead of being skipped.
        const std::optional<MediaFixtures::SampleFilm> film
            = MediaFixtures::sampleFilm(QStringLiteral(FILM_CACHE), &error);
        QVERIFY2(film, qPrintable(error));
        const FfprobeFileMetadata reader;
        const FileMetadata metadata = awaitTask(reader.getFileMetadata(film->film, u"mkv"_s), 20000);
        // Allows half a second either way, as the container's duration need not match the nominal
        // 20 seconds exactly.
        QVERIFY(qAbs(metadata.durationSec - 20) < 0.5);
        QCOMPARE(metadata.resolution, u"640x360"_s);
        QCOMPARE(metadata.quality, u"360p"_s);
        QCOMPARE(metadata.videoCodec, u"h264"_s);
        QCOMPARE(metadata.fps, 25);
        QCOMPARE(metadata.aspectRatio, u"16:9"_s);
        // Only the unit is checked, since the number depends on how the film was encoded.
        QVERIFY(metadata.bitrate.endsWith(u" kbps"));
        // One codec but two languages: repeated codecs are merged, while each language is listed.
        QCOMPARE(metadata.audioCodecs, QStringList {u"aac"_s});
        QCOMPARE(metadata.audioLanguages, (QStringList {u"eng"_s, u"spa"_s}));
        QCOMPARE(metadata.subtitleLanguages, QStringList {u"eng"_s});
        QCOMPARE(metadata.sizeMb, double(QFileInfo(film->film).size()) / 1048576.0);
    }
};

REELMONDE_GUILESS_TEST_CASE(TestFfprobeFileMetadata)
#include "test_ffprobe_file_metadata.moc"
