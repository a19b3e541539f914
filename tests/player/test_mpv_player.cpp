/*
 * Checks MpvPlayer's options, its playback of a sample film served over HTTP in several forms, its
 * reports of media that will not open, and the redaction of tokens in log lines. The player works
 * asynchronously, so signal spies are created before the call that should trigger them, and
 * properties are polled until they reach the expected value. A message handler installed once for
 * the run copies the player's log into a shared list, which is emptied before each test.
 */
#include "player/mpv_log_redaction.h"
#include "player/mpv_player.h"
#include "support/fail_on_warnings.h"
#include "support/player_fixture.h"
#include "support/test_case.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

QStringList messages;
QtMessageHandler previousHandler = nullptr;

// Takes a copy of the lines in the player's category and passes every message on, so that the
// handler in place before still sees them all. The category pointer may be null and is tested
// first.
void recordPlayerLog(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (context.category && QByteArrayView(context.category) == "reelmonde.player")
        messages.append(text);
    previousHandler(type, context, text);
}

// Gives "language/title" for each track of one type, in list order. A missing part stays empty, so
// an English track without a title reads "eng/".
QStringList tracksOf(const MpvPlayer &player, const QString &type)
{
    QStringList tracks;
    for (const QVariant &track : player.trackList()) {
        const QVariantMap map = track.toMap();
        if (map.value(u"type"_s) == type)
            tracks.append(map.value(u"lang"_s).toString() + u'/' + map.value(u"title"_s).toString());
    }
    return tracks;
}

} // namespace

// The player on the real libmpv, headless, against the media-server double's sample film.
class TestMpvPlayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Lets the player's info lines through, which the check for a leaked token needs as its
        // material.
        QLoggingCategory::setFilterRules(u"reelmonde.player.info=true"_s);
        previousHandler = qInstallMessageHandler(recordPlayerLog);
    }
    void init()
    {
        failOnUnexpectedWarnings();
        messages.clear();
    }

    // Reads the options back from libmpv itself, to show that they were accepted. With "config",
    // "load-scripts" and "input-default-bindings" off, a user's own mpv setup cannot change the
    // player. "sub-visibility" only stops mpv from drawing subtitles; their text can still be
    // read, as the next test does.
    void settingsReadBackAsTheDecisionsSet()
    {
        MpvPlayer player(MpvPlayer::Output::Headless);
        QVERIFY(player.isValid());
        // libmpv reads the choice "yes" of "keep-open" back as a flag.
        QCOMPARE(player.mpvProperty(u"keep-open"_s), QVariant(true));
        QCOMPARE(player.mpvProperty(u"ytdl"_s), QVariant(false));
        QCOMPARE(player.mpvProperty(u"load-scripts"_s), QVariant(false));
        QCOMPARE(player.mpvProperty(u"sub-visibility"_s), QVariant(false));
        QCOMPARE(player.mpvProperty(u"config"_s), QVariant(false));
        QCOMPARE(player.mpvProperty(u"input-default-bindings"_s), QVariant(false));
        QCOMPARE(player.mpvProperty(u"load-unsafe-playlists"_s), QVariant(false));
        QVERIFY(player.setMpvProperty(u"sub-ass-override"_s, u"strip"_s));
        QCOMPARE(player.mpvProperty(u"sub-ass-override"_s), QVariant(u"strip"_s));
    }

    void playsTheFilmWithItsTracksSubtitlesAndSeek()
    {
        FilmServer films;
        QVERIFY(films.start());
        MpvPlayer player(MpvPlayer::Output::Headless);
        QSignalSpy loaded(&player, &MpvPlayer::fileLoaded);
        // The second argument opens the film paused, which the checks below confirm; with false,
        // playback starts by itself.
        player.open(films.url(u"/stream"), true);
        QVERIFY(waitForSignal(loaded, 10000));
        // The film lasts about 20 s, and half a second either way allows for an inexact container
        // length.
        QTRY_VERIFY_WITH_TIMEOUT(player.duration() > 19.5 && player.duration() < 20.5, 10000);
        QVERIFY(player.paused());
        QVERIFY(!player.playing());
        QCOMPARE(tracksOf(player, u"audio"_s), (QStringList {u"eng/English"_s, u"spa/Español"_s}));
        QCOMPARE(tracksOf(player, u"sub"_s), QStringList {u"eng/"_s});
        // Track ids count separately for each type, so subtitle "1" exists beside audio "1" and
        // "2". The test has not chosen it; the player selects it by itself.
        QTRY_COMPARE(player.subtitleTrack(), u"1"_s);
        QTRY_VERIFY(qAbs(player.aspectRatio() - 16.0 / 9.0) < 0.01);
        QCOMPARE(player.videoSize(), QSize(640, 360));

        QSignalSpy playing(&player, &MpvPlayer::playingChanged);
        player.play();
        QTRY_VERIFY(player.playing());
        QTRY_COMPARE_WITH_TIMEOUT(player.subtitleText(), MediaFixtures::sampleFilmSubtitleLines().at(0), 10000);

        QSignalSpy seeked(&player, &MpvPlayer::seekFinished);
        // 12.5 s lies within the second subtitle line, so the text shows that the seek took
        // effect, along with the position. The signal's argument says whether the seek succeeded.
        player.seek(12.5);
        QVERIFY(waitForSignal(seeked, 5000));
        QCOMPARE(seeked.first().first(), QVariant(true));
        QTRY_VERIFY_WITH_TIMEOUT(player.position() >= 12.4, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(player.subtitleText(), MediaFixtures::sampleFilmSubtitleLines().at(1), 10000);
        player.setAudioTrack(u"2"_s);
        QTRY_COMPARE(player.audioTrack(), u"2"_s);
        player.setVolume(140);
        // Values above the range are cut to 100, so 140 does not amplify the sound.
        QTRY_COMPARE(player.volume(), 100.0);

        // The double was read in byte ranges, and the token never reached the log.
        const QList<RecordedRequest> reads = films.server.requestsTo(MediaServerDouble::Address::Lan, u"/stream");
        QVERIFY(!reads.isEmpty());
        QVERIFY(reads.first().hasHeader("Range"));
        // Without this check the next one would also pass if nothing had been recorded.
        QVERIFY(!messages.isEmpty());
        QVERIFY(!messages.join(u'\n').contains(FilmServer::token));
    }

    // Starts at 19 s so that the end of the 20 s film comes quickly. Because of "keep-open", mpv
    // keeps the file loaded at its end, so position and duration remain readable and "eof-reached"
    // is true.
    void theEndKeepsItsPositionAndReportsCompletion()
    {
        FilmServer films;
        QVERIFY(films.start());
        MpvPlayer player(MpvPlayer::Output::Headless);
        player.open(films.url(u"/stream"), true);
        QTRY_VERIFY_WITH_TIMEOUT(player.duration() > 19.5, 10000);
        QSignalSpy seeked(&player, &MpvPlayer::seekFinished);
        player.seek(19.0);
        QVERIFY(waitForSignal(seeked, 5000));
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(player.completed(), 10000);
        QTRY_VERIFY(!player.playing());
        QVERIFY(player.position() > 19.0);
        QVERIFY(player.duration() > 19.5);
        QCOMPARE(player.mpvProperty(u"eof-reached"_s), QVariant(true));
    }

    // The web stream from 10 s begins with the film's second subtitle line.
    void otherFormsOfTheFilmPlay_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("firstLine");
        // An empty start leaves the query parameter out, and -1 means that no subtitle line is
        // compared.
        QTest::newRow("HLS") << u"/hls/index.m3u8"_s << QString() << -1;
        QTest::newRow("web stream from the start") << u"/web-stream"_s << u"0"_s << 0;
        QTest::newRow("web stream from 10 s") << u"/web-stream"_s << u"10"_s << 1;
    }
    void otherFormsOfTheFilmPlay()
    {
        QFETCH(QString, route);
        QFETCH(QString, start);
        QFETCH(int, firstLine);
        FilmServer films;
        QVERIFY(films.start());
        MpvPlayer player(MpvPlayer::Output::Headless);
        QueryItems more;
        if (!start.isEmpty())
            more.append({u"start"_s, start});
        player.open(films.url(route, FilmServer::filmPath, more), false);
        QTRY_VERIFY_WITH_TIMEOUT(player.playing(), 10000);
        // A position past 0.2 s shows that frames really advance, which the playing flag alone
        // would not.
        QTRY_VERIFY_WITH_TIMEOUT(player.position() > 0.2, 10000);
        if (firstLine >= 0)
            QTRY_COMPARE(player.subtitleText(), MediaFixtures::sampleFilmSubtitleLines().at(firstLine));
    }

    void mediaThatCannotBeOpenedIsReported_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("truncated file") << 0;
        QTest::newRow("unknown path") << 1;
        QTest::newRow("refused token") << 2;
        QTest::newRow("server not listening") << 3;
    }
    // Each kind breaks one thing: the file's content, its path, the token or the connection.
    // Whatever the cause, openFailed must arrive within 10 s and the player must not count as
    // playing.
    void mediaThatCannotBeOpenedIsReported()
    {
        QFETCH(int, kind);
        // Has to be a named object that lives to the end of the test; a temporary would be gone
        // after this line.
        const QuietPlayerWarnings quiet;
        FilmServer films;
        QVERIFY(films.start());
        QString url = films.url(u"/stream"_s, kind == 0 ? FilmServer::brokenPath : FilmServer::filmPath);
        if (kind == 1)
            url = films.url(u"/stream"_s, u"/media/Films/Missing.mkv");
        if (kind == 2)
            films.server.revokeToken(FilmServer::token.toString());
        // Done after the URL was taken from the running server, so the player gets a well-formed
        // address that no longer accepts connections.
        if (kind == 3)
            films.server.setMode(MediaServerDouble::Address::Lan, MediaServerDouble::Mode::Closed);
        MpvPlayer player(MpvPlayer::Output::Headless);
        QSignalSpy failed(&player, &MpvPlayer::openFailed);
        player.open(url, false);
        QVERIFY(waitForSignal(failed, 10000));
        QVERIFY(!player.playing());
    }

    void logLinesHaveTheirTokensRedacted_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("logged");
        // Only the value is replaced, up to the next "&", so the parameters around it stay
        // readable in the log.
        QTest::newRow("query token") << u"Opening http://h/api/v1/stream?path=a&token=s3cr3t&x=1"_s
                                     << u"Opening http://h/api/v1/stream?path=a&token=REDACTED&x=1"_s;
        // A space ends the value as well, and the name keeps its own spelling.
        QTest::newRow("first item, any case")
            << u"GET http://h/x?TOKEN=abc def"_s << u"GET http://h/x?TOKEN=REDACTED def"_s;
        QTest::newRow("access token") << u"'http://h/x?access_token=abc'"_s << u"'http://h/x?access_token=REDACTED'"_s;
        // Inside an encoded URL the separators are encoded too: "%3D" begins the value and "%26"
        // ends it, and both are left in place.
        QTest::newRow("encoded inside another URL")
            << u"http://p/?u=http%3A%2F%2Fh%2Fs%3Fpath%3Da%26token%3Dabc%26b%3D1"_s
            << u"http://p/?u=http%3A%2F%2Fh%2Fs%3Fpath%3Da%26token%3DREDACTED%26b%3D1"_s;
        QTest::newRow("no token") << u"Playing: /films/a.mkv"_s << u"Playing: /films/a.mkv"_s;
        // Ending in "token" is not enough for a match, although "access_token" above is redacted.
        QTest::newRow("a word ending in token is kept") << u"http://h/x?mytoken=1"_s << u"http://h/x?mytoken=1"_s;
    }
    void logLinesHaveTheirTokensRedacted()
    {
        QFETCH(QString, line);
        QFETCH(QString, logged);
        QCOMPARE(redactedMpvLogLine(line), logged);
    }
};

REELMONDE_GUILESS_TEST_CASE(TestMpvPlayer)
#include "test_mpv_player.moc"
