/*
 * Checks how facts about a film or song become labelled text rows, and which server, site or local
 * tool is asked for those facts. The row tests pair a _data slot, which lists inputs and expected
 * texts, with a slot that builds the rows, flattens them through lines() and compares whole lists,
 * so a missing, extra or reordered row fails. The last tests drive MediaInfoRowsBuilder against
 * doubles that listen for requests and record them. The tests share _state, made afresh for each
 * run, because some functions under test take no configuration argument and yet follow the one set
 * there.
 */
#include "core/app_state.h"
#include "doubles/media_server_double.h"
#include "doubles/site_double.h"
#include "generated/s.h"
#include "support/fail_on_warnings.h"
#include "support/task_wait.h"
#include "support/test_case.h"
#include "widget/media/media_info_extensions.h"
#include "widget/media/media_info_formats.h"
#include "widget/media/media_info_rows.h"
#include "widget/media/media_info_rows_builder.h"
#include "widget/media/media_info_vintorium_urls.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

using Snapshot = std::optional<MediaInfoPlayerSnapshot>;
// QTest columns travel as QVariant, so these types are registered for addColumn and QFETCH to
// carry them. The macro has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(Snapshot)
Q_DECLARE_METATYPE(FileMetadata)

namespace {

// "Label: value", one per row, line breaks as " | ".
QStringList lines(const QList<MediaInfoRow> &rows)
{
    QStringList out;
    // replace() edits a string in place and the rows are const, so each value is copied first. The
    // " | " keeps a several-line value apart from one joined with commas.
    for (const MediaInfoRow &row : rows)
        out.append(row.label + u": "_s + QString(row.value).replace(u'\n', u" | "_s));
    return out;
}

PlayerTrack track(const QString &id, std::optional<QString> title, std::optional<QString> language = {})
{
    return PlayerTrack {id, std::move(title), std::move(language)};
}

// A player at 1.5× with a 1280x534 picture shown as 1280x534, a duration of 1:02:05.9, two named audio
// tracks among generic ones and one subtitle track.
MediaInfoPlayerSnapshot livePlayer(double rate = 1.5)
{
    MediaInfoPlayerSnapshot snapshot;
    // This is 3725.9 seconds. The rows below expect 1:02:05, so the player's duration is cut to
    // whole seconds; rounding would show 1:02:06.
    snapshot.durationMs = 3'725'900;
    snapshot.videoParams = {1280, 534, 1280, 534};
    // Each audio track exercises one naming rule, and together they must give "Español" and
    // "English". The untitled one is skipped, "Track 1" is generic and gives way to its language
    // spa, "Track 2" has only und and is dropped, and "english" repeats "English" in another case.
    // The subtitle title "Forced" is a real name, so it wins over spa.
    snapshot.tracks = PlayerTrackLists {{track(u"auto"_s, {}), track(u"1"_s, u"Track 1"_s, u"spa"_s),
                                         track(u"2"_s, u"Track 2"_s, u"und"_s), track(u"3"_s, u"English"_s),
                                         track(u"4"_s, u"english"_s)},
                                        {track(u"no"_s, {}), track(u"1"_s, u"Forced"_s, u"spa"_s)}};
    snapshot.rate = rate;
    return snapshot;
}

} // namespace

// The media information: its value texts, the file-name and URL rules, the rows from a metadata map and
// from ffprobe's facts (with and without the live player), and the choice of source with the doubles.
class TestMediaInfoRows : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppState> _state;

private Q_SLOTS:
    // The expected labels are the English ones, so the texts must load first. When this check
    // fails, QTest runs none of the test functions.
    void initTestCase() { QVERIFY(S::load(u"en"_s)); }
    void init()
    {
        // QTest calls init() before every test function and again for every data row, so a
        // configuration set in one run cannot leak into the next.
        failOnUnexpectedWarnings();
        _state = std::make_unique<AppState>(AppConfig::defaults());
    }
    // Without this reset, the assignment in init() would construct the new AppState while the old
    // one was still alive.
    void cleanup() { _state.reset(); }

    void formatsValues()
    {
        // Seconds are rounded, so 59.5 becomes 01:00 while 3599.4 stays 59:59. The hour field
        // appears from 3600 on, and a negative duration counts as zero.
        const QList<std::pair<double, QString>> durations {{0, u"00:00"_s},        {59.5, u"01:00"_s},
                                                           {3599.4, u"59:59"_s},   {3600, u"1:00:00"_s},
                                                           {45296, u"12:34:56"_s}, {-3, u"00:00"_s}};
        for (const auto &[seconds, text] : durations)
            QCOMPARE(fmtMediaDuration(seconds), text);
        // The millisecond form truncates instead: 3599.999 seconds stays 59:59, where rounding
        // would give 1:00:00.
        QCOMPARE(fmtMediaDurationD(3'599'999), u"59:59"_s);
        QCOMPARE(mediaInfoDateText(QDateTime(QDate(2024, 3, 7), QTime(23, 0))), u"07/03/2024"_s);
        QCOMPARE(mediaInfoSizeText(1'572'864 / 1048576.0), u"1.50 MB"_s);
        // Each step is a lower bound on the height: 1440 gives 1440p, but 1439 falls to 1080p.
        // Below 360 there is no quality text at all.
        const QList<std::pair<int, QString>> ladder {{2160, u"4K"_s},  {1440, u"1440p"_s}, {1439, u"1080p"_s},
                                                     {720, u"720p"_s}, {480, u"480p"_s},   {360, u"360p"_s},
                                                     {359, QString()}};
        for (const auto &[height, quality] : ladder)
            QCOMPARE(mediaInfoHeightQuality(height), quality);
        // Trailing zeros are dropped, so 1.0 reads "1×" while 0.75 keeps both decimals.
        const QList<std::pair<double, QString>> speeds {
            {1.0, u"1×"_s}, {2.0, u"2×"_s}, {1.5, u"1.5×"_s}, {0.75, u"0.75×"_s}, {1.25, u"1.25×"_s}};
        for (const auto &[rate, text] : speeds)
            QCOMPARE(mediaInfoSpeedText(rate), text);
    }

    void readsExtensions_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("override");
        // fromUrl is what the path part alone yields; extension is the final answer once the
        // override and the query have been considered too.
        QTest::addColumn<QString>("fromUrl");
        QTest::addColumn<QString>("extension");
        QTest::newRow("plain") << u"/films/Movie.MKV"_s << QString() << u"mkv"_s << u"mkv"_s;
        // The path ends in "stream", which has no extension, so mediaInfoExtFromUrl finds nothing
        // and only the fuller lookup reaches film.mkv in the query.
        QTest::newRow("only in the query")
            << u"http://nas/api/v1/stream?path=film.mkv"_s << QString() << QString() << u"mkv"_s;
        QTest::newRow("override with a blank") << u"http://x/stream"_s << u"MKV "_s << QString() << u"mkv"_s;
        QTest::newRow("unknown override loses to the URL") << u"http://x/a.mp4"_s << u"xyz"_s << u"mp4"_s << u"mp4"_s;
        // Together with the row above, this fixes the order: an extension found in the URL path
        // comes first, then the unknown override, and the file name in the query last.
        QTest::newRow("unknown override wins over the last step")
            << u"http://x/stream?path=a.mkv"_s << u"xyz"_s << QString() << u"xyz"_s;
        // Read as a URL, everything after # is a fragment and the extension is lost, so fromUrl is
        // empty. The fuller lookup still has to find mkv.
        QTest::newRow("hash in a local name") << u"C:\\films\\Movie #1.mkv"_s << QString() << QString() << u"mkv"_s;
        QTest::newRow("bare name") << u"flac"_s << QString() << u"flac"_s << u"flac"_s;
        QTest::newRow("trailing slash") << u"http://x/films/"_s << QString() << QString() << QString();
        QTest::newRow("unknown") << u"/a/notes.txt"_s << QString() << QString() << QString();
        // Guards against matching a shorter known ending: "b.m2ts" also ends in "ts".
        QTest::newRow("m2ts before ts") << u"/a/b.m2ts"_s << QString() << u"m2ts"_s << u"m2ts"_s;
    }
    void readsExtensions()
    {
        QFETCH(QString, path);
        QFETCH(QString, override);
        QFETCH(QString, fromUrl);
        QFETCH(QString, extension);
        QCOMPARE(mediaInfoExtFromUrl(path), fromUrl);
        // A null override column stands for no override given.
        const std::optional<QString> given = override.isNull() ? std::nullopt : std::optional<QString>(override);
        QCOMPARE(mediaInfoExtensionFromPath(path, given), extension);
    }

    void recognisesRelatedSiteUrls()
    {
        QVERIFY(mediaInfoIsAudioExt(u"FLAC"_s));
        QVERIFY(!mediaInfoIsAudioExt(u"mkv"_s));
        QVERIFY(mediaInfoIsRemoteUrl(u" HTTPS://x/a"_s));
        QVERIFY(!mediaInfoIsRemoteUrl(u"file:///a"_s));

        // A host counts when it equals the configured one or is a subdomain of it, in any letter
        // case. Text that merely begins with, ends with or contains the name elsewhere in the URL
        // must not match, which the five false cases cover.
        const QList<std::pair<QString, bool>> urls {
            {u"https://vintorium.com/files/a.mkv"_s, true},
            {u"https://cdn.Vintorium.com/files/a.mkv"_s, true},
            {u"https://vintorium.com.attacker.net/a.mkv"_s, false},
            {u"https://notvintorium.com/a.mkv"_s, false},
            {u"https://attacker.net/vintorium.com/a.mkv"_s, false},
            {u"not a url at all %%"_s, false},
            {u"/local/vintorium.com.mkv"_s, false},
        };
        for (const auto &[url, related] : urls)
            QCOMPARE(mediaInfoIsVintoriumUrl(url), related);
        // The host is a setting (environment, then option): pointed elsewhere, the default no longer counts.
        QProcessEnvironment environment;
        environment.insert(u"REELMONDE_RELATED_SITE_ORIGIN"_s, u"https://related.example"_s);
        QString error;
        std::optional<AppConfig> config = AppConfig::fromEnvironmentAndArguments(environment, {u"app"_s}, &error);
        QVERIFY(config);
        QCOMPARE(config->relatedSiteOrigin, QUrl(u"https://related.example"_s));
        config = AppConfig::fromEnvironmentAndArguments(
            environment, {u"app"_s, u"--related-site-origin"_s, u"http://127.0.0.1:9"_s}, &error);
        QVERIFY(config);
        QVERIFY(!AppConfig::fromEnvironmentAndArguments({}, {u"app"_s, u"--related-site-origin=http://x.example"_s},
                                                        &error));
        _state->setConfig(*config);
        // The configured port is 9 and the URL has 4000, so only the host is compared, not the
        // port.
        QVERIFY(mediaInfoIsVintoriumUrl(u"http://127.0.0.1:4000/f/a.mkv"_s));
        QVERIFY(!mediaInfoIsVintoriumUrl(u"https://vintorium.com/a.mkv"_s));

        // The configuration now names another host, yet the file name is still extracted: this
        // function does not check the host. It takes the last path step, drops the query and
        // decodes the percent signs.
        QCOMPARE(mediaInfoFileNameFromVintoriumUrl(u"https://vintorium.com/f/Pel%C3%ADcula%201.mkv?x=1"_s),
                 std::optional<QString>(u"Película 1.mkv"_s));
        // %FF is not valid UTF-8, so the name is kept as written instead of gaining a replacement
        // character.
        QCOMPARE(mediaInfoFileNameFromVintoriumUrl(u"https://vintorium.com/f/bad%FF.mkv"_s),
                 std::optional<QString>(u"bad%FF.mkv"_s));
        QCOMPARE(mediaInfoFileNameFromVintoriumUrl(u"https://vintorium.com/f/"_s), std::nullopt);
        QCOMPARE(mediaInfoFileNameFromVintoriumUrl(u"https://vintorium.com"_s), std::nullopt);
    }

    void buildsServerRows_data()
    {
        QTest::addColumn<QByteArray>("metadata");
        QTest::addColumn<Snapshot>("snapshot");
        QTest::addColumn<QStringList>("rows");
        // The odd values are deliberate: a fractional time, a padded extension, two bit rates, a
        // codec in both letter cases, a blank track name and a 7 where a track object belongs.
        const QByteArray full = R"({"mtimeMs":1709812800000.4,"ext":" mkv ","sizeBytes":1572864,"durationSec":3600,
            "video":{"width":1920,"height":1080,"codec":"h264","fps":23.976,"aspectRatio":"16:9","bitrateKbps":4500},
            "bitrateKbps":5000,
            "audioTracks":[{"codec":"aac","displayName":"English"},{"codec":"AAC","displayName":"English"},
                           {"codec":"ac3","displayName":" "},7],
            "subtitleTracks":[{"displayName":"Español"},{"displayName":""}]})";
        // The video's 4500 kbps wins over the overall 5000, and 23.976 rounds to 24. Repeated
        // codecs and names are kept, while the blank name and the 7 add nothing. The date goes
        // through the same local-time conversion as the code, so the machine's time zone does not
        // matter.
        QTest::newRow("full, one bit rate")
            << full << Snapshot()
            << QStringList {u"File date: "_s + mediaInfoDateText(QDateTime::fromMSecsSinceEpoch(1709812800000)),
                            u"Format: MKV"_s,
                            u"Size: 1.50 MB"_s,
                            u"Duration: 1:00:00"_s,
                            u"Resolution: 1920x1080 (1080p)"_s,
                            u"Video codec: H264"_s,
                            u"FPS: 24 fps"_s,
                            u"Aspect ratio: 16:9"_s,
                            u"Bitrate: 4500 kbps"_s,
                            u"Audio codec: AAC, AAC, AC3"_s,
                            u"Audio languages: English | English"_s,
                            u"Subtitles: Español"_s};
        // For an audio extension the video and subtitle keys are ignored, and a zero time gives no
        // date row. The player adds the missing duration and the speed, but its tracks do not show
        // up in server rows.
        QTest::newRow("audio file") << QByteArray(R"({"mtimeMs":0,"ext":"FLAC","bitrateKbps":900.4,
            "video":{"width":1,"height":1},"subtitleTracks":[{"displayName":"x"}]})")
                                    << Snapshot(livePlayer(2.0))
                                    << QStringList {u"Format: FLAC"_s, u"Duration: 1:02:05"_s, u"Bitrate: 900 kbps"_s,
                                                    u"Speed: 2×"_s};
        // An empty quality suppresses the suffix, whereas a missing one, as in the first row, is
        // worked out from the height. A speed of 1 has no row.
        QTest::newRow("empty quality") << QByteArray(R"({"video":{"width":1920,"height":1080,"quality":""}})")
                                       << Snapshot(livePlayer(1.0))
                                       << QStringList {u"Duration: 1:02:05"_s, u"Resolution: 1920x1080"_s,
                                                       u"Subtitles: No"_s};
        QTest::newRow("wrong kinds count as absent")
            << QByteArray(R"({"sizeBytes":"5","durationSec":null,"video":[1],"audioTracks":{},"subtitleTracks":3})")
            << Snapshot() << QStringList {u"Subtitles: No"_s};
        // Width and height are rounded, 1280.4 to 1280 and 719.6 to 720, and the given quality is
        // trimmed.
        QTest::newRow("quality given") << QByteArray(R"({"video":{"width":1280.4,"height":719.6,"quality":" HD "}})")
                                       << Snapshot()
                                       << QStringList {u"Resolution: 1280x720 (HD)"_s, u"Subtitles: No"_s};
        // A wrong kind under a text key fails the whole build with nullopt, unlike the numbers,
        // lists and objects above, which just count as absent.
        QTest::newRow("text key not text") << QByteArray(R"({"ext":4})") << Snapshot() << QStringList {u"failed"_s};
        QTest::newRow("codec not text") << QByteArray(R"({"video":{"codec":true}})") << Snapshot()
                                        << QStringList {u"failed"_s};
        QTest::newRow("display name not text")
            << QByteArray(R"({"subtitleTracks":[{"displayName":1}]})") << Snapshot() << QStringList {u"failed"_s};
    }
    void buildsServerRows()
    {
        QFETCH(QByteArray, metadata);
        QFETCH(Snapshot, snapshot);
        QFETCH(QStringList, rows);
        const QJsonDocument document = QJsonDocument::fromJson(metadata);
        // Stops a typing slip in the raw JSON from passing as an empty metadata map.
        QVERIFY(document.isObject());
        const std::optional<QList<MediaInfoRow>> built = mediaInfoServerRows(document.object(), snapshot);
        QCOMPARE(built ? lines(*built) : QStringList {u"failed"_s}, rows);
    }

    void buildsCollectedRows_data()
    {
        QTest::addColumn<FileMetadata>("facts");
        QTest::addColumn<Snapshot>("snapshot");
        QTest::addColumn<QStringList>("rows");
        // The first argument is the size in megabytes, as "700.00 MB" below shows; a size of 0
        // leaves the row out.
        FileMetadata probed = FileMetadata::empty(700, u"mkv"_s);
        probed.durationSec = 5400.4;
        probed.resolution = u"1920x800"_s;
        // The given quality is shown as it stands. Worked out from the height of 800 it would be
        // 720p.
        probed.quality = u"1080p"_s;
        probed.videoCodec = u"hevc"_s;
        probed.fps = 24;
        probed.aspectRatio = u"12:5"_s;
        probed.bitrate = u"1235 kbps"_s;
        probed.audioCodecs = {u"eac3"_s, u"aac"_s};
        probed.audioLanguages = {u"spa"_s, u"eng"_s};
        // A subtitle track without a language tag still has to be counted, and it appears as
        // "Yes".
        probed.subtitleLanguages = {u"eng"_s, FileMetadata::untaggedSubtitle.toString()};
        const QStringList facts {u"Format: MKV"_s,           u"Size: 700.00 MB"_s,
                                 u"Duration: 1:30:00"_s,     u"Resolution: 1920x800 (1080p)"_s,
                                 u"Video codec: HEVC"_s,     u"FPS: 24 fps"_s,
                                 u"Aspect ratio: 12:5"_s,    u"Bitrate: 1235 kbps"_s,
                                 u"Audio codec: EAC3, AAC"_s};
        QTest::newRow("probed") << probed << Snapshot()
                                << facts
                + QStringList {u"Audio languages: Español, English"_s, u"Subtitles: English, Yes"_s};
        FileMetadata otherCodes = FileMetadata::empty(0, u"mkv"_s);
        // Two-letter and three-letter codes both resolve to the language's own name. Codes that
        // are not recognised pass through unchanged.
        otherCodes.audioLanguages = {u"fre"_s, u"de"_s, u"qqq"_s, u"zz9"_s};
        otherCodes.subtitleLanguages = {u"ger"_s, u"pt-BR"_s};
        QTest::newRow("probed codes of every form")
            << otherCodes << Snapshot()
            << QStringList {u"Format: MKV"_s, u"Audio languages: Français, Deutsch, qqq, zz9"_s,
                            u"Subtitles: Deutsch, pt-BR"_s};
        // Probed facts win over the player, so the duration stays 1:30:00, but the player's track
        // names replace the probed languages.
        QTest::newRow("probed with the player's tracks")
            << probed << Snapshot(livePlayer())
            << facts + QStringList {u"Audio languages: Español | English"_s, u"Subtitles: Forced"_s, u"Speed: 1.5×"_s};

        const FileMetadata nothing = FileMetadata::empty(0, u"mkv"_s);
        QTest::newRow("no ffprobe, no player")
            << nothing << Snapshot() << QStringList {u"Format: MKV"_s, u"Subtitles: No"_s};
        // The quality comes from the height, 534 being at least 480, and the ratio from dividing
        // 1280:534 by 2.
        QTest::newRow("no ffprobe, the player fills") << nothing << Snapshot(livePlayer(1.0))
                                                      << QStringList {u"Format: MKV"_s,
                                                                      u"Duration: 1:02:05"_s,
                                                                      u"Resolution: 1280x534 (480p)"_s,
                                                                      u"Aspect ratio: 640:267"_s,
                                                                      u"Audio languages: Español | English"_s,
                                                                      u"Subtitles: Forced"_s};
        MediaInfoPlayerSnapshot decodedOnly = livePlayer(1.0);
        // A missing width or zero height makes the display size unusable, so the decoded 720x576
        // is used; dividing by 144 gives 5:4.
        decodedOnly.videoParams = {720, 576, std::nullopt, 0};
        decodedOnly.tracks.reset();
        QTest::newRow("decoded size when no display size")
            << nothing << Snapshot(decodedOnly)
            << QStringList {u"Format: MKV"_s, u"Duration: 1:02:05"_s, u"Resolution: 720x576 (480p)"_s,
                            u"Aspect ratio: 5:4"_s, u"Subtitles: No"_s};
        FileMetadata sized = nothing;
        sized.resolution = u"1280x720"_s;
        QTest::newRow("ratio from the resolution text")
            << sized << Snapshot()
            << QStringList {u"Format: MKV"_s, u"Resolution: 1280x720"_s, u"Aspect ratio: 16:9"_s, u"Subtitles: No"_s};
        // An audio file shows no resolution even when one was probed. Its subtitles row appears
        // only if the player has subtitles, so there is no "No" in the second case.
        FileMetadata song = FileMetadata::empty(4.5, u"mp3"_s);
        song.bitrate = u"320 kbps"_s;
        song.audioCodecs = {u"mp3"_s};
        song.resolution = u"600x600"_s;
        QTest::newRow("audio file with player subtitles")
            << song << Snapshot(livePlayer(1.0))
            << QStringList {u"Format: MP3"_s,       u"Size: 4.50 MB"_s,    u"Duration: 1:02:05"_s,
                            u"Bitrate: 320 kbps"_s, u"Audio codec: MP3"_s, u"Audio languages: Español | English"_s,
                            u"Subtitles: Forced"_s};
        QTest::newRow("audio file alone")
            << song << Snapshot()
            << QStringList {u"Format: MP3"_s, u"Size: 4.50 MB"_s, u"Bitrate: 320 kbps"_s, u"Audio codec: MP3"_s};
    }
    void buildsCollectedRows()
    {
        QFETCH(FileMetadata, facts);
        QFETCH(Snapshot, snapshot);
        QFETCH(QStringList, rows);
        QCOMPARE(lines(mediaInfoCollectedRows(facts, facts.ext, std::nullopt, snapshot)), rows);
        // The same facts are built again with a date, which must become the first row.
        const QDateTime date(QDate(2024, 3, 7), QTime(12, 0));
        QCOMPARE(lines(mediaInfoCollectedRows(facts, facts.ext, date, snapshot)).value(0), u"File date: 07/03/2024"_s);
    }

    // The source follows the path: a media-server URL asks its server and never ffprobe, a related-site file
    // asks the site, anything else is probed.
    void choosesTheSource()
    {
        SiteDouble site;
        QVERIFY(site.listen());
        MediaServerDouble server(u"srv-1"_s, u"Home"_s);
        QVERIFY(server.listen());
        server.acceptToken(u"nas-1"_s);
        // The path must equal the decoded path query of the stream URLs below.
        server.files.append({.entryId = 42, .title = u"Film"_s, .path = u"/media/Film.mkv"_s});
        AppConfig config = _state->config();
        config.siteOrigin = site.origin();
        // With this host, cdn.localhost below counts as a related-site address.
        config.relatedSiteOrigin = QUrl(u"http://localhost"_s);
        _state->setConfig(config);
        _state->setAuthToken(u"token-1"_s);

        int probes = 0;
        MediaInfoRowsBuilder builder;
        // Counts each search for ffprobe and reports it as not found, so the rows of a local file
        // can come only from the file itself.
        builder.reader().setToolFinder([&probes] {
            ++probes;
            return std::optional<QString>();
        });
        const QString base = server.url(MediaServerDouble::Address::Lan) + u"/api/v1/stream?path="_s;
        const auto build = [&builder](const QString &path, std::optional<int> entry = {}) {
            return lines(awaitTask(builder.build({.path = path, .vintoriumEntryId = entry})));
        };

        const QStringList served = build(base + u"%2Fmedia%2FFilm.mkv&token=nas-1"_s);
        // value() gives an empty string past the end, so a failed build shows up as a mismatch and
        // not as a crash.
        QCOMPARE(served.value(1), u"Format: MKV"_s);
        QCOMPARE(served.value(4), u"Resolution: 1920x1080 (1080p)"_s);
        QCOMPARE(build(base + u"%2Fmedia%2FOther.mkv&token=nas-1"_s), QStringList());
        server.setAllModes(MediaServerDouble::Mode::Failure);
        // A failing server gives an empty list, and the probe count below proves that nothing
        // falls back to ffprobe.
        QCOMPARE(build(base + u"%2Fmedia%2FFilm.mkv&token=nas-1"_s), QStringList());
        QCOMPARE(probes, 0);

        const QString metadataPath = SiteDouble::apiPath(u"/library/42/aporte/media-metadata");
        site.routeOnce("GET", metadataPath,
                       ScriptedResponse::json(200, QByteArray(R"({"success":true,"metadata":{"ext":"mp4"}})")));
        const QString related = u"http://cdn.localhost:1/aportes/Pel%C3%ADcula.mp4"_s;
        QCOMPARE(build(related, 42), (QStringList {u"Format: MP4"_s, u"Subtitles: No"_s}));
        // The site is asked with the decoded file name, while the entry number goes into the
        // request path.
        QCOMPARE(site.requestsTo(metadataPath).value(0).queryValue(u"file_name"_s), u"Película.mp4"_s);
        // The earlier scripted answer served one request only, so the second build needs its own.
        site.routeOnce("GET", metadataPath, ScriptedResponse::json(200, QByteArray(R"({"success":false})")));
        QCOMPARE(build(related, 42), QStringList());
        QCOMPARE(probes, 0);

        // Without an entry the related file is probed like any other URL; a local file too.
        build(related);
        QCOMPARE(probes, 1);
        QTemporaryDir folder;
        QFile film(folder.filePath(u"Film #1.mkv"_s));
        QVERIFY(film.open(QIODevice::WriteOnly));
        film.write(QByteArray(1572864, 'x'));
        // Closing flushes the buffered bytes; the size and the modification time are read from
        // disk afterwards.
        film.close();
        QCOMPARE(build(film.fileName()),
                 (QStringList {u"File date: "_s + mediaInfoDateText(QFileInfo(film).lastModified()), u"Format: MKV"_s,
                               u"Size: 1.50 MB"_s, u"Subtitles: No"_s}));
        QCOMPARE(probes, 2);
        // A share outside the member's video folders is not touched.
        QCOMPARE(build(u"\\\\nas\\films\\Movie 1.mkv"_s), (QStringList {u"Format: MKV"_s, u"Subtitles: No"_s}));
        QCOMPARE(probes, 2);
    }

    void datesWebFilesFromTheirHead_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("lastModified");
        QTest::addColumn<QString>("date");
        // These three rows are one moment in the three HTTP date forms; the two-digit year 94 must
        // be read as 1994.
        QTest::newRow("RFC 1123") << 200 << QByteArray("Sun, 06 Nov 1994 08:49:37 GMT") << u"06/11/1994"_s;
        QTest::newRow("RFC 850") << 200 << QByteArray("Sunday, 06-Nov-94 08:49:37 GMT") << u"06/11/1994"_s;
        QTest::newRow("asctime") << 200 << QByteArray("Sun Nov  6 08:49:37 1994") << u"06/11/1994"_s;
        QTest::newRow("unreadable") << 200 << QByteArray("yesterday") << QString();
        QTest::newRow("blank") << 200 << QByteArray(" ") << QString();
        QTest::newRow("error status") << 404 << QByteArray("Sun, 06 Nov 1994 08:49:37 GMT") << QString();
        QTest::newRow("no answer") << 0 << QByteArray() << QString();
    }
    void datesWebFilesFromTheirHead()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, lastModified);
        QFETCH(QString, date);
        SiteDouble host;
        QVERIFY(host.listen());
        // Status 0 stands for a host that accepts the request and never answers, so the head
        // timeout set below is what ends the wait.
        ScriptedResponse answer = status == 0 ? ScriptedResponse::hang() : ScriptedResponse::raw(status, {});
        if (!lastModified.isEmpty())
            answer.withHeader("Last-Modified", lastModified);
        host.route("HEAD", u"/films/a.mkv"_s, answer);
        MediaInfoRowsBuilder builder;
        builder.setHeadTimeout(1500ms);
        const std::optional<QDateTime> found
            = awaitTask(builder.fileDate(host.origin().toString() + u"/films/a.mkv?token=t"_s));
        QCOMPARE(found ? mediaInfoDateText(*found) : QString(), date);
        if (found)
            QCOMPARE(found->toUTC().time(), QTime(8, 49, 37));
        // Exactly one HEAD is sent in every case, with no retry and no GET after an error, a bad
        // date or a timeout.
        QCOMPARE(host.requests().size(), 1);
        QCOMPARE(host.requests().first().method, QByteArray("HEAD"));
    }
};

// The Q_OBJECT class is declared in a .cpp file, so its moc output has to be included after it.
REELMONDE_GUILESS_TEST_CASE(TestMediaInfoRows)
#include "test_media_info_rows.moc"
