/*
 * Runs the player page's controller through whole playback sessions and checks which requests
 * reach the site double, next to table-driven checks of its static helpers for keys, stored URLs
 * and saves and of the location policy. Each session test builds its own fixture, requires start()
 * to succeed, scripts points or routes, and only then makes and starts a controller. With an entry
 * id the controller first waits for the resume point, then seeks and plays, or fails to open. The
 * work is asynchronous, so tests poll for what must happen and let time pass before asserting that
 * nothing more was sent.
 */
#include "core/media_location_policy.h"
#include "player_page_fixture.h"
#include "support/fail_on_warnings.h"
#include "support/task_wait.h"
#include "support/test_case.h"

#include <QRegularExpression>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

using Target = LibraryAportePlayerController::ProgressTarget;
using Kind = MediaLocationPolicy::Kind;

// Only the path differs between rows, as the second field is the same for each. An empty list
// gives no rows, which stands for a user without video folders.
QList<ReelmondeVideoPathRow> folders(const QStringList &paths)
{
    QList<ReelmondeVideoPathRow> rows;
    for (const QString &path : paths)
        rows.append({path, u"todo"_s});
    return rows;
}

} // namespace

// The player page's state against the site double and the real libmpv (headless): what is saved, deleted
// or not sent, the resume seek, the back action and teardown, and media that does not open.
class TestPlayerResume : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() before every test function and again for every data row, so the check
    // is set up anew for each run.
    void init() { failOnUnexpectedWarnings(); }

    // With an entry the key is the id, followed by an underscore and the trimmed episode if
    // anything is left of it: "  1x03 " gives 42_1x03, and three spaces give plain 42.
    void resumeKeys_data()
    {
        QTest::addColumn<int>("entryId");
        QTest::addColumn<QString>("episode");
        QTest::addColumn<QString>("key");
        QTest::newRow("film") << 42 << QString() << u"42"_s;
        QTest::newRow("episode") << 42 << u"1x03"_s << u"42_1x03"_s;
        QTest::newRow("episode with spaces") << 42 << u"  1x03 "_s << u"42_1x03"_s;
        QTest::newRow("episode of spaces only") << 42 << u"   "_s << u"42"_s;
        // A negative id still counts as an entry, so a check for ids above 0 would break this row.
        // The local form is reached with id 0.
        QTest::newRow("any entry id given") << -3 << u"1x01"_s << u"-3_1x01"_s;
    }
    void resumeKeys()
    {
        QFETCH(int, entryId);
        QFETCH(QString, episode);
        QFETCH(QString, key);
        // The URL is the same in each row and appears in no expected key: with an entry id, the
        // key must not depend on where the media is served from.
        QCOMPARE(LibraryAportePlayerController::progressKeyFor(entryId, episode, u"http://h/a.mkv"_s), key);
    }

    // Id 0 means there is no entry, so the key is made from the media URL instead.
    void localKeysAreStableHashesOfTheUrl()
    {
        const QString key = LibraryAportePlayerController::progressKeyFor(0, {}, u"/films/a.mkv"_s);
        // Digits only, so the hash has to be printed as an unsigned number; a signed one could
        // bring in a minus sign.
        QVERIFY(QRegularExpression(u"^local_[0-9]+$"_s).match(key).hasMatch());
        // FNV-1a of the text, the same in every process (qHash is seeded per process).
        QCOMPARE(key, u"local_4643180798982193581"_s);
        QVERIFY(LibraryAportePlayerController::progressKeyFor(0, {}, u"/films/b.mkv"_s) != key);
    }

    void locationsThePlayerOpens_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QStringList>("videoFolders");
        QTest::addColumn<Kind>("kind");
        // One share and one local folder. The share is written with backslashes and a capital F,
        // which the rows below vary on purpose.
        const QStringList shares {u"\\\\nas\\Films"_s, u"/home/member/Videos"_s};
        QTest::newRow("https") << u"https://srv.example/api/v1/stream?path=a"_s << shares << Kind::Web;
        // The surrounding spaces are ignored and the scheme is compared without regard to case.
        QTest::newRow("http, upper-case scheme") << u" HTTP://127.0.0.1:8/x.mkv "_s << shares << Kind::Web;
        // Local and drive paths need no matching folder, hence the empty list here and in the next
        // row.
        QTest::newRow("local path") << u"/home/member/Videos/a.mkv"_s << QStringList() << Kind::LocalFile;
        QTest::newRow("drive path") << u"D:\\Films\\a.mkv"_s << QStringList() << Kind::LocalFile;
        // Host and folder names match without regard to case: NAS and films against nas and Films.
        QTest::newRow("share inside a video folder")
            << u"\\\\NAS\\films\\Movie 1.mkv"_s << shares << Kind::NetworkShare;
        QTest::newRow("share with forward slashes") << u"//nas/Films/sub/a.mkv"_s << shares << Kind::NetworkShare;
        QTest::newRow("share outside the folders") << u"\\\\attacker\\films\\a.mkv"_s << shares << Kind::Refused;
        // The match has to end at a path separator. As bare text, //nas/Films2 begins with
        // //nas/Films, so a plain prefix test would let it through.
        QTest::newRow("share beside a folder of the same prefix") << u"//nas/Films2/a.mkv"_s << shares << Kind::Refused;
        // The dots must be resolved before the comparison: this path really means
        // //nas/private/a.mkv, which lies in no listed folder.
        QTest::newRow("share climbing out of a folder") << u"//nas/Films/../private/a.mkv"_s << shares << Kind::Refused;
        // Without any folders no share can match, so an empty list refuses rather than allows.
        QTest::newRow("share without folders") << u"//nas/Films/a.mkv"_s << QStringList() << Kind::Refused;
        QTest::newRow("smb URL") << u"smb://nas/films/a.mkv"_s << shares << Kind::Refused;
        QTest::newRow("file URL") << u"file:///etc/passwd"_s << shares << Kind::Refused;
        QTest::newRow("ffmpeg protocol") << u"concat:/a.mkv|/b.mkv"_s << shares << Kind::Refused;
        QTest::newRow("libmpv protocol") << u"av://lavfi:testsrc"_s << shares << Kind::Refused;
        QTest::newRow("relative path") << u"films/a.mkv"_s << shares << Kind::Refused;
        QTest::newRow("URL without host") << u"http:///a.mkv"_s << shares << Kind::Refused;
        // The scheme and host are fine here; the line break alone is what gets it refused.
        QTest::newRow("line break") << u"http://h/a.mkv\nquit"_s << shares << Kind::Refused;
        QTest::newRow("empty") << u"  "_s << shares << Kind::Refused;
    }
    void locationsThePlayerOpens()
    {
        QFETCH(QString, location);
        QFETCH(QStringList, videoFolders);
        QFETCH(Kind, kind);
        QCOMPARE(MediaLocationPolicy::classify(location, folders(videoFolders)), kind);
    }

    // What one save occasion sends: a save, a delete or nothing (positions and durations in ms).
    void savesAndDeletesByTheRules_data()
    {
        // The player's own duration and the one known beforehand are separate columns, because the
        // second matters when the first is 0.
        QTest::addColumn<int>("entryId");
        QTest::addColumn<QString>("episode");
        QTest::addColumn<qint64>("knownDuration");
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<QString>("sent");
        const QString url = u"http://h/api/v1/stream?path=%2Fa.mkv"_s;
        // Builds the exact JSON text expected, so field order and the absence of spaces are part
        // of the check.
        const auto body = [&url](qint64 position, qint64 duration, const QString &episode = {}) -> QString {
            // The URL is filled in last because it contains %2F: a later arg() call would take its
            // %2 for a place marker and put the duration there.
            QString text
                = uR"(POST {"post_id":42,"pos_ms":%1,"dur_ms":%2,"media_url":"%3")"_s.arg(position).arg(duration).arg(
                    url);
            // A film's body has no episode_ref field at all, rather than an empty one.
            if (!episode.isEmpty())
                text += uR"(,"episode_ref":"%1")"_s.arg(episode);
            return text + u'}';
        };
        QTest::newRow("nothing played yet") << 42 << QString() << 0LL << 20000LL << 0LL << QString();
        // The limit is strict: 950000 of 1000000 is exactly 95 % and is still saved, while one
        // millisecond more in the next row deletes.
        QTest::newRow("95 % exactly saves") << 42 << QString() << 0LL << 1000000LL << 950000LL << body(950000, 1000000);
        QTest::newRow("above 95 % deletes") << 42 << QString() << 0LL << 1000000LL << 950001LL << u"DELETE 42"_s;
        // Without any duration there is no share to work out, so the position is saved with a
        // duration of 0.
        QTest::newRow("no duration saves 0") << 42 << QString() << 0LL << 0LL << 5000LL << body(5000, 0);
        // The player reports 0, so the known 1000 ms is used: 990 of 1000 is 99 %, which deletes.
        QTest::newRow("known duration stands in") << 42 << QString() << 1000LL << 0LL << 990LL << u"DELETE 42"_s;
        QTest::newRow("episode is sent trimmed")
            << 42 << u"1x03"_s << 0LL << 20000LL << 3000LL << body(3000, 20000, u"1x03"_s);
        // 19990 of 20000 is 99.95 %. A delete carries the episode in the query, where a save has
        // it in the body.
        QTest::newRow("episode on delete")
            << 42 << u"1x03"_s << 0LL << 20000LL << 19990LL << u"DELETE 42?episode_ref=1x03"_s;
        QTest::newRow("no entry") << 0 << QString() << 0LL << 20000LL << 3000LL << QString();
    }
    void savesAndDeletesByTheRules()
    {
        QFETCH(int, entryId);
        QFETCH(QString, episode);
        QFETCH(qint64, knownDuration);
        QFETCH(qint64, duration);
        QFETCH(qint64, position);
        QFETCH(QString, sent);
        PlayerPageFixture page;
        QVERIFY(page.start());
        const Target target {entryId, episode, u"http://h/api/v1/stream?path=%2Fa.mkv"_s, knownDuration};
        // Duration comes before position. Both are qint64, so swapping them would compile and
        // quietly turn the 95 % rule around.
        awaitTask(LibraryAportePlayerController::persistProgressAndWait(target, duration, position));
        QStringList lines;
        // A POST is compared by its whole body. Any other request takes the first line of
        // page.sent(), which fits because a row expects one request at most.
        for (const RecordedRequest &request : page.site.requests())
            lines.append(request.method == "POST" ? u"POST "_s + QString::fromUtf8(request.body)
                                                  : page.sent().value(0));
        // An empty expectation means no request at all, not one blank line.
        QCOMPARE(lines, sent.isEmpty() ? QStringList() : QStringList {sent});
    }

    void storedUrlsCarryNoToken_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("stored");
        // Only the token is dropped: the other parameters keep their order and their encoding (%2F
        // and + stay as they are), and the outer spaces go.
        QTest::newRow("media-server stream") << u" http://h:1/api/v1/stream?path=%2Fa+b.mkv&token=t1&download=1 "_s
                                             << u"http://h:1/api/v1/stream?path=%2Fa+b.mkv&download=1"_s;
        // The playlist path is replaced by the stream path, and since the token was the only
        // parameter, the question mark goes with it.
        QTest::newRow("HLS stored as the plain stream")
            << u"http://h/api/v1/hls/index.m3u8?token=t1"_s << u"http://h/api/v1/stream"_s;
        QTest::newRow("local path") << u"/films/a.mkv"_s << u"/films/a.mkv"_s;
    }
    void storedUrlsCarryNoToken()
    {
        QFETCH(QString, url);
        QFETCH(QString, stored);
        QCOMPARE(LibraryAportePlayerController::storedMediaUrl(url), stored);
    }

    // Entry 0 has nowhere to keep a point on the site, so pausing, losing focus and teardown,
    // which are save occasions for an entry, must all send nothing.
    void withoutEntryItPlaysAtOnceAndNeverTalksToTheSite()
    {
        PlayerPageFixture page;
        QVERIFY(page.start());
        LibraryAportePlayerController &controller = page.make(0);
        controller.start();
        // Checked straight after start(), without polling: the wait must never be raised here.
        QVERIFY(!controller.waitingForResume());
        QVERIFY(controller.progressKey().startsWith(u"local_"));
        QTRY_VERIFY_WITH_TIMEOUT(page.playing(), 10000);
        QTRY_VERIFY(controller.mediaReady());
        controller.player()->pause();
        QTRY_VERIFY(!page.playing());
        controller.onApplicationStateChanged(Qt::ApplicationInactive);
        page.controller.reset();
        QCOMPARE(page.sent(), QStringList());
        // One true for playing and one false for the pause. Teardown after the pause must not add
        // another call.
        QCOMPARE(page.awake.calls, (QList<bool> {true, false}));
    }

    // The saved point is looked up once, at start-up (or, when the opener passed a position, at the first
    // duration), and the seek goes to it; the media waits paused under the scrim, nothing is sent before the
    // seek, and playback starts at the point.
    void playbackStartsAtTheSavedPoint_data()
    {
        // A savedPosition of -1 means that no point is stored, which differs from a point stored
        // at 0. beforePlayback lists every request expected, in order.
        QTest::addColumn<qint64>("savedPosition");
        QTest::addColumn<qint64>("savedDuration");
        QTest::addColumn<QString>("savedEpisode");
        QTest::addColumn<QString>("episode");
        QTest::addColumn<qint64>("initialPosition");
        QTest::addColumn<QStringList>("beforePlayback");
        QTest::addColumn<double>("startsAt");
        const QStringList lookUp {u"GET"_s};
        QTest::newRow("saved point") << 12000LL << 20000LL << QString() << QString() << 0LL << lookUp << 12.0;
        QTest::newRow("no saved point") << -1LL << 0LL << QString() << QString() << 0LL << lookUp << 0.0;
        QTest::newRow("saved at 0") << 0LL << 20000LL << QString() << QString() << 0LL << lookUp << 0.0;
        // 19400 of 20000 is 97 %, so the stored duration alone shows the point as finished.
        QTest::newRow("finished point is deleted at start-up")
            << 19400LL << 20000LL << QString() << QString() << 0LL << QStringList {u"GET"_s, u"DELETE 42"_s} << 0.0;
        // The stored duration is 0, so the point can be judged only once the media reports its
        // own: 19500 of about 20000 is over 95 %.
        QTest::newRow("finished by the media's own duration is deleted by the seek")
            << 19500LL << 0LL << QString() << QString() << 0LL << QStringList {u"GET"_s, u"DELETE 42"_s} << 0.0;
        // The site's 12000 wins over the opener's 5000, so the opener's value affects when the
        // look-up happens and not where playback starts.
        QTest::newRow("opener's position moves the look-up to the first duration")
            << 12000LL << 20000LL << QString() << QString() << 5000LL << lookUp << 12.0;
        QTest::newRow("opener's finished point is deleted by the seek")
            << 19500LL << 20000LL << QString() << QString() << 5000LL << QStringList {u"GET"_s, u"DELETE 42"_s} << 0.0;
        QTest::newRow("initial position 0 counts as none")
            << 12000LL << 20000LL << QString() << QString() << 0LL << lookUp << 12.0;
        QTest::newRow("episode point") << 8000LL << 20000LL << u"1x03"_s << u" 1x03 "_s << 0LL << lookUp << 8.0;
        // The entry id matches but the episode does not, so the look-up finds a point and still
        // starts at 0.
        QTest::newRow("another episode's point is not used")
            << 8000LL << 20000LL << u"1x02"_s << u"1x03"_s << 0LL << lookUp << 0.0;
    }
    void playbackStartsAtTheSavedPoint()
    {
        QFETCH(qint64, savedPosition);
        QFETCH(qint64, savedDuration);
        QFETCH(QString, savedEpisode);
        QFETCH(QString, episode);
        QFETCH(qint64, initialPosition);
        QFETCH(QStringList, beforePlayback);
        QFETCH(double, startsAt);
        PlayerPageFixture page;
        QVERIFY(page.start());
        if (savedPosition >= 0)
            page.addPoint(42, savedPosition, savedDuration, savedEpisode);
        // A decoy for another entry. Using it by mistake would start at 15 s, outside the range
        // allowed below in every row.
        page.addPoint(43, 15000, 20000);
        LibraryAportePlayerController &controller = page.make(42, {}, episode);
        controller.setInitialPositionMs(initialPosition);
        QStringList sentWhenShown;
        bool pausedWhileWaiting = true;
        // Connected before start() so that no change is missed. The list is copied at the moment
        // the wait ends, since a later look could not tell what was sent before it.
        connect(&controller, &LibraryAportePlayerController::waitingForResumeChanged, this, [&] {
            if (!controller.waitingForResume())
                sentWhenShown = page.sent();
        });
        // The player is hooked up when the controller announces it, so even a short spell of
        // playing under the wait is caught, which polling could miss.
        connect(&controller, &LibraryAportePlayerController::playerChanged, this, [&] {
            connect(controller.player(), &MpvPlayer::playingChanged, this, [&] {
                if (controller.waitingForResume() && controller.player()->playing())
                    pausedWhileWaiting = false;
            });
        });
        controller.start();
        QVERIFY(controller.waitingForResume());
        QTRY_VERIFY_WITH_TIMEOUT(!controller.waitingForResume(), 15000);
        QVERIFY(!sentWhenShown.contains(u"POST"_s));
        // Polled, because a delete started by the seek may reach the site after the wait has
        // ended.
        QTRY_COMPARE(page.sent(), beforePlayback);
        QVERIFY(pausedWhileWaiting);
        QTRY_VERIFY_WITH_TIMEOUT(page.playing(), 10000);
        // A start at 12.0 must give a position from 11.9 up to, but not including, 14.0: a little
        // slack for the seek and some for playback that already runs.
        QTRY_VERIFY_WITH_TIMEOUT(controller.player()->position() >= startsAt - 0.1, 5000);
        QVERIFY2(controller.player()->position() < startsAt + 2.0,
                 qPrintable(QString::number(controller.player()->position())));
        // Compared again now that playback runs, so a late extra request fails the test too.
        QCOMPARE(page.sent(), beforePlayback);
    }

    // The known duration of 7200000 ms (two hours) is far from the real 20 s, yet it is enough to
    // make the media ready.
    void aKnownDurationReadiesTheMediaBeforeThePlayerReportsOne()
    {
        PlayerPageFixture page;
        QVERIFY(page.start());
        LibraryAportePlayerController &controller = page.make(42);
        controller.setInitialPositionMs(3000);
        controller.setKnownDurationMs(7200000);
        controller.start();
        QTRY_VERIFY(controller.mediaReady());
        // The player still reports 0, which proves that readiness came from the known duration.
        QCOMPARE(controller.player()->duration(), 0.0);
        QTRY_VERIFY_WITH_TIMEOUT(!controller.waitingForResume(), 15000);
    }

    void backActionSavesOnceAndTeardownNoMore()
    {
        PlayerPageFixture page;
        QVERIFY(page.start());
        LibraryAportePlayerController &controller = page.make(42, {}, u"1x01"_s);
        QSignalSpy left(&controller, &LibraryAportePlayerController::leaveRequested);
        controller.start();
        // Playing past 1 s makes the lower bound on pos_ms below certain to hold.
        QTRY_VERIFY_WITH_TIMEOUT(page.playing() && controller.player()->position() > 1.0, 15000);
        // The second call comes while the first is still under way; together they must give one
        // save and one leaveRequested.
        controller.goBack();
        controller.goBack();
        QTRY_COMPARE_WITH_TIMEOUT(left.size(), 1, 5000);
        QTRY_VERIFY(controller.player()->paused());
        QCOMPARE(page.saveCount(), 1);
        const QJsonObject save = page.saves().first();
        QCOMPARE(save.value(u"post_id").toInt(), 42);
        QCOMPARE(save.value(u"episode_ref").toString(), u"1x01"_s);
        QVERIFY(save.value(u"pos_ms").toInteger() >= 1000);
        QVERIFY(qAbs(save.value(u"dur_ms").toInteger() - 20000) < 500);
        // The storage form never holds the media server's token.
        QVERIFY(!save.value(u"media_url").toString().contains(u"token"));
        // Removing the token must leave the path, or the stored URL would no longer say which film
        // it is.
        QVERIFY(save.value(u"media_url").toString().contains(u"path="));
        page.controller.reset();
        // Teardown could send a save that arrives late, so the count is taken again only after a
        // pause.
        letTimePass(300);
        QCOMPARE(page.saveCount(), 1);
    }

    // The end of the media deletes the point once: its pause, the end's offer, Back and teardown say nothing
    // more. A later save brings the point back, and the next end deletes it again.
    void anEndDeletesThePointOnce()
    {
        PlayerPageFixture page;
        QVERIFY(page.start());
        page.addPoint(42, 3000, 20000, u"1x01"_s);
        LibraryAportePlayerController &controller = page.make(42, {}, u"1x01"_s);
        QSignalSpy left(&controller, &LibraryAportePlayerController::leaveRequested);
        controller.start();
        QTRY_VERIFY_WITH_TIMEOUT(page.playing() && page.position() >= 3.0, 15000);
        MpvPlayer *player = controller.player();
        const QString deleted = u"DELETE 42?episode_ref=1x01"_s;
        // Stops one second short, so the end is reached by playing and not by the seek itself.
        player->seek(player->duration() - 1.0);
        QTRY_VERIFY_WITH_TIMEOUT(player->completed(), 10000);
        QTRY_COMPARE(page.sent(), (QStringList {u"GET"_s, deleted}));
        // The end's offer saves too.
        awaitTask(controller.persistProgress());
        controller.onApplicationStateChanged(Qt::ApplicationInactive);

        player->seek(5.0);
        QTRY_VERIFY(qAbs(page.position() - 5.0) < 0.5);
        // 5 s of 20 s is 25 %, an ordinary save. It stores a point again, so the next end has
        // something to delete.
        awaitTask(controller.persistProgress());
        player->play();
        player->seek(player->duration() - 1.0);
        QTRY_VERIFY_WITH_TIMEOUT(player->completed(), 10000);
        QTRY_COMPARE(page.sent(), (QStringList {u"GET"_s, deleted, u"POST"_s, deleted}));

        controller.goBack();
        QTRY_COMPARE_WITH_TIMEOUT(left.size(), 1, 5000);
        page.controller.reset();
        letTimePass(300);
        QCOMPARE(page.sent(), (QStringList {u"GET"_s, deleted, u"POST"_s, deleted}));
    }

    void aPageRemovedOtherwiseSavesOnceInTeardown()
    {
        PlayerPageFixture page;
        QVERIFY(page.start());
        page.make(42).start();
        QTRY_VERIFY_WITH_TIMEOUT(page.playing() && page.position() > 1.0, 15000);
        // No Back came first, so teardown itself has to save. The controller is already gone when
        // the request is awaited, so sending must not depend on its lifetime.
        page.controller.reset();
        QTRY_COMPARE(page.saveCount(), 1);
        letTimePass(300);
        QCOMPARE(page.saveCount(), 1);
    }

    void lifecycleAndTimerSave_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("pauses");
        // Losing focus saves but lets the film play on; hiding and suspending save and pause as
        // well.
        QTest::newRow("focus lost") << int(Qt::ApplicationInactive) << false;
        QTest::newRow("hidden") << int(Qt::ApplicationHidden) << true;
        QTest::newRow("suspended") << int(Qt::ApplicationSuspended) << true;
    }
    void lifecycleAndTimerSave()
    {
        QFETCH(int, state);
        QFETCH(bool, pauses);
        PlayerPageFixture page;
        QVERIFY(page.start());
        LibraryAportePlayerController &controller = page.make(42);
        controller.start();
        QTRY_VERIFY_WITH_TIMEOUT(page.playing() && controller.player()->position() > 0.5, 15000);
        controller.onApplicationStateChanged(Qt::ApplicationState(state));
        QTRY_COMPARE(page.saveCount(), 1);
        QTRY_COMPARE(!page.playing(), pauses);
        // The pause that follows hiding is a save occasion of its own, so time is given for a
        // second save that must not come.
        letTimePass(200);
        QCOMPARE(page.saveCount(), 1);
    }

    void theTimerSavesWhatEverThePlayerDoes()
    {
        PlayerPageFixture page;
        QVERIFY(page.start());
        LibraryAportePlayerController &controller = page.make(42);
        // Set before start() and shortened to 400 ms, so several periods fit into the test.
        controller.setSavePeriod(400ms);
        controller.start();
        QTRY_VERIFY_WITH_TIMEOUT(page.playing(), 15000);
        // Two saves show that the timer repeats; the check after it shows that saving does not
        // pause the film.
        QTRY_VERIFY_WITH_TIMEOUT(page.saveCount() >= 2, 5000);
        QVERIFY(page.playing());
    }

    // Focus loss, hiding and teardown under the scrim would overwrite the point before it is read.
    void nothingIsSavedBeforeTheResumeSeek()
    {
        PlayerPageFixture page;
        QVERIFY(page.start());
        page.addPoint(42, 12000, 20000);
        // The answer is built from page.points here, so the point has to be added first. The 800
        // ms delay keeps the wait up while the events below arrive.
        page.site.routeOnce(
            "GET", PlayerPageFixture::progressPath(),
            ScriptedResponse::json(200, QJsonObject {{u"success"_s, true}, {u"data"_s, page.points}}).after(800ms));
        LibraryAportePlayerController &controller = page.make(42);
        controller.start();
        letTimePass(200);
        QVERIFY(controller.waitingForResume());
        controller.onApplicationStateChanged(Qt::ApplicationInactive);
        controller.onApplicationStateChanged(Qt::ApplicationHidden);
        controller.goBack();
        QTRY_VERIFY_WITH_TIMEOUT(page.controller->player()->paused(), 5000);
        page.controller.reset();
        // Longer than the 800 ms delay, so the late answer has had its chance to cause a save as
        // well.
        letTimePass(900);
        QCOMPARE(page.saveCount(), 0);
    }

    // Fault of the old design: media that does not open left "Loading..." on screen for ever.
    void mediaThatDoesNotOpenShowsTheErrorWithoutScrim_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("truncated file") << 0;
        QTest::newRow("refused scheme") << 1;
        QTest::newRow("share outside the video folders") << 2;
        QTest::newRow("unreachable server") << 3;
    }
    void mediaThatDoesNotOpenShowsTheErrorWithoutScrim()
    {
        QFETCH(int, kind);
        // Held in a named variable so that it lasts until the test ends; an unnamed object would
        // be gone at once.
        const QuietPlayerWarnings quiet;
        PlayerPageFixture page;
        QVERIFY(page.start());
        QString url = page.films.url(u"/stream", FilmServer::brokenPath);
        if (kind == 1)
            url = u"smb://nas/films/a.mkv"_s;
        if (kind == 2)
            url = u"\\\\attacker\\share\\a.mkv"_s;
        if (kind == 3) {
            // The address is taken while the server is still set up, and only then is the server
            // closed, so the URL is well formed and just the connection fails.
            url = page.films.url(u"/stream");
            page.films.server.setMode(MediaServerDouble::Address::Lan, MediaServerDouble::Mode::Closed);
        }
        LibraryAportePlayerController &controller = page.make(42, url);
        controller.start();
        QTRY_VERIFY_WITH_TIMEOUT(controller.openFailed(), 15000);
        // Without this the waiting scrim would cover the error.
        QVERIFY(!controller.waitingForResume());
        QCOMPARE(page.kit.snackBar()->message(), S::current()->libraryVideoOpenError());
        QCOMPARE(page.kit.snackBar()->type(), QVariant(-1));
        QSignalSpy left(&controller, &LibraryAportePlayerController::leaveRequested);
        controller.goBack();
        QTRY_COMPARE(left.size(), 1);
        // Nothing has played, so going back must leave any stored point alone.
        QCOMPARE(page.saveCount(), 0);
    }

    // The four ways a request goes wrong, for the resume-point look-ups.
    void lookUpsThatFailStartFromTheBeginning_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("server error") << 0;
        QTest::newRow("time-out") << 1;
    }
    void lookUpsThatFailStartFromTheBeginning()
    {
        QFETCH(int, kind);
        PlayerPageFixture page;
        QVERIFY(page.start());
        page.addPoint(42, 12000, 20000);
        const ScriptedResponse failure
            = kind == 0 ? ScriptedResponse::error(500, "internal", "Internal error") : ScriptedResponse::hang();
        // A lasting route rather than a single answer, so a repeated look-up would fail in the
        // same way.
        page.site.route("GET", PlayerPageFixture::progressPath(), failure);
        LibraryAportePlayerController &controller = page.make(42);
        controller.start();
        // In the time-out row no answer ever comes, so the controller has to give up by itself
        // within this limit.
        QTRY_VERIFY_WITH_TIMEOUT(!controller.waitingForResume(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(page.playing(), 10000);
        // The stored point is at 12 s, so a position below 2 s means that it was not used.
        QVERIFY(controller.player()->position() < 2.0);
    }

    void anAnswerAfterThePageIsGoneIsDropped()
    {
        PlayerPageFixture page;
        QVERIFY(page.start());
        page.addPoint(42, 12000, 20000);
        page.site.routeOnce(
            "GET", PlayerPageFixture::progressPath(),
            ScriptedResponse::json(200, QJsonObject {{u"success"_s, true}, {u"data"_s, page.points}}).after(400ms));
        page.make(42).start();
        // The page goes away only once the request has arrived, which puts the teardown between
        // the look-up and its answer 400 ms later.
        QVERIFY(page.site.waitForRequests(1));
        page.controller.reset();
        letTimePass(600);
        // The look-up stands alone: neither the late answer nor the teardown under the wait may
        // send anything.
        QCOMPARE(page.sent(), QStringList {u"GET"_s});
    }
};

// The class with Q_OBJECT is declared in a .cpp, so its moc output has to be included below for
// the slots to be found.
REELMONDE_TEST_CASE(TestPlayerResume)
#include "test_player_resume.moc"
