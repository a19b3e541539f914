/*
 * Drives CastService from end to end without a receiver: a FakeCastEngine supplies providers and
 * sessions, and a SiteDouble answers and records the resume-point requests. A test starts a
 * ControllerFixture, casts through it and then acts as the television by reporting states,
 * positions and durations on the fake session. It checks what the service exposes, what the
 * session was told and what the site received. Reports and notifications arrive through the event
 * loop, so many checks wait with QTRY macros. Sorting, media building and the standard engine are
 * tested without the fixture.
 */
#include "cast/cast_media_builder.h"
#include "cast/cast_service.h"
#include "cast_engine/protocols/airplay/airplay_session.h"
#include "cast_engine/protocols/chromecast/chromecast_session.h"
#include "core/app_state.h"
#include "doubles/fake_cast_engine.h"
#include "doubles/site_double.h"
#include "support/fail_on_warnings.h"
#include "support/task_wait.h"
#include "support/test_case.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using cast_engine::CastMediaType;
using cast_engine::CastProtocol;
using cast_engine::SessionState;

// Lets the enum values travel through the QVariant-based columns of the data-driven tests. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(CastMediaType)
Q_DECLARE_METATYPE(SessionState)

namespace {

// A signed-in member against a site double that answers every resume-point request, and a controller over
// the fake engine with its waits shortened.
struct ControllerFixture
{
    // Members are destroyed in reverse order, so the service goes first, while the fake engine,
    // the state and the site it works with still exist. Keep the service last when adding members.
    SiteDouble site;
    QTemporaryDir dataDir;
    AppState state {AppConfig::defaults()};
    FakeCastEngine fake;
    std::unique_ptr<CastService> service;

    static QString progressPath() { return SiteDouble::apiPath(u"/mediaplayer/progress"); }

    ControllerFixture()
    {
        // Both receivers carry the same name but different ids, so they must stay two entries in a
        // merged list, and their order is decided by the protocol.
        fake.chromecastDevices = {FakeCastEngine::device(u"cc-1"_s, u"Living room"_s, CastProtocol::Chromecast)};
        fake.dlnaDevices = {FakeCastEngine::device(u"tv-1"_s, u"Living room"_s, CastProtocol::Dlna)};
    }

    // Returns false when the site cannot listen, so callers wrap it in QVERIFY. The state gets its
    // origin, token and member before the service is created. The round argument is the length of
    // one discovery round; tests lengthen it when they have to act while a search is running.
    bool start(std::chrono::milliseconds round = 300ms)
    {
        if (!site.listen())
            return false;
        AppConfig config = AppConfig::defaults();
        config.siteOrigin = site.origin();
        config.dataDir = dataDir.path();
        state.setConfig(config);
        state.setAppVersion(u"1.0.0"_s);
        state.setAuthToken(u"token-1"_s);
        ReelmondeUser member;
        member.id = 7;
        state.setCurrentUser(member);
        site.route("POST", progressPath(), ScriptedResponse::json(200, QByteArray(R"({"success":true})")));
        // A delete carries one more path segment than a save, hence the pattern route next to the
        // fixed one.
        site.routePattern("DELETE", progressPath() + u"/{}"_s, [](const RecordedRequest &) {
            return ScriptedResponse::json(200, QByteArray(R"({"success":true})"));
        });
        service = std::make_unique<CastService>(fake.setup(round));
        service->setRestartDiscoveryWait(10ms);
        service->setResetDiscoveryWait(10ms);
        service->setResumeSeekWait(30ms);
        service->setPollPeriod(50ms);
        return true;
    }

    CastDevice deviceOf(const cast_engine::CastDevice &engineDevice) const { return CastDevice(engineDevice); }

    // A duration of 0 stands for unknown, and an entryId below 1 keeps the resume point from being
    // saved; the default of 11 is an entry that can be saved.
    static CastPlaybackContext context(const QString &url, int entryId = 11, qint64 durationMs = 0)
    {
        CastPlaybackContext context;
        context.url = url;
        context.title = u"Sample film"_s;
        context.entryId = entryId;
        context.durationMs = durationMs;
        return context;
    }

    // Casts to the DLNA receiver and begins the bookkeeping, as the player page does.
    std::shared_ptr<FakeCastSession> cast(const CastPlaybackContext &context, std::chrono::milliseconds start = 0ms)
    {
        // The load has to finish before beginSession starts the books. The fake session is
        // returned so that a test can report states on it and read what it was told.
        awaitTask(service->castTo(deviceOf(fake.dlnaDevices.first()), context.url, context.title, start));
        service->beginSession(start, context);
        return fake.session(u"tv-1"_s);
    }

    // Gives the methods in the order received. The prefix match covers both the save and the
    // delete, whose path is longer, so one list shows which of them was chosen and how often.
    QStringList progressRequests() const
    {
        QStringList lines;
        for (const RecordedRequest &request : site.requests()) {
            if (request.path.startsWith(progressPath()))
                lines.append(QString::fromLatin1(request.method));
        }
        return lines;
    }
};

QStringList names(const QList<CastDevice> &devices)
{
    QStringList out;
    for (const CastDevice &device : devices)
        out.append(device.name() + u'/' + device.protocolLabel());
    return out;
}

} // namespace

// Each test that needs a running service builds its own ControllerFixture, so sessions, logs and
// recorded requests do not carry over between tests.
class TestCastController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { failOnUnexpectedWarnings(); }

    void sortsByNameThenProtocol_data()
    {
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QList<CastDevice>>("devices");
        const auto make = [](const QString &id, const QString &name, CastProtocol protocol) {
            return CastDevice(FakeCastEngine::device(id, name, protocol));
        };
        // The input stands in the reverse of the expected order. Comparing names with regard to
        // case would put both "Den" entries before "den" and so AirPlay before Google Cast; the
        // expected order needs all three names to count as equal.
        QTest::newRow("same name: DLNA, Google Cast, AirPlay")
            << QStringList {u"Den/DLNA"_s, u"den/Google Cast"_s, u"Den/AirPlay"_s}
            << QList<CastDevice> {make(u"a"_s, u"Den"_s, CastProtocol::Airplay),
                                  make(u"c"_s, u"den"_s, CastProtocol::Chromecast),
                                  make(u"d"_s, u"Den"_s, CastProtocol::Dlna)};
        // Here the name has to win twice: by character code "B" comes before "a", and by protocol
        // DLNA comes before AirPlay, yet "attic" belongs first.
        QTest::newRow("names lower-cased before protocol")
            << QStringList {u"attic/AirPlay"_s, u"Bedroom/DLNA"_s}
            << QList<CastDevice> {make(u"b"_s, u"Bedroom"_s, CastProtocol::Dlna),
                                  make(u"a"_s, u"attic"_s, CastProtocol::Airplay)};
    }
    void sortsByNameThenProtocol()
    {
        QFETCH(QList<CastDevice>, devices);
        QFETCH(QStringList, expected);
        std::stable_sort(devices.begin(), devices.end(), &CastDevice::lessForList);
        QCOMPARE(names(devices), expected);
    }

    // The product's engine searches for Chromecasts first, then for DLNA renderers (the manager's merge
    // keeps the copy of a receiver that reported first). Building providers and sessions opens no socket.
    void theStandardEngineFindsChromecastsThenDlnaRenderers()
    {
        const CastEngineSetup setup = CastEngineSetup::standard();
        QList<CastProtocol> protocols;
        // Each factory is called just to ask the new provider for its protocol; the provider is
        // dropped again at once.
        for (const CastEngineSetup::ProviderFactory &make : setup.providers)
            protocols.append(make()->protocol());
        QCOMPARE(protocols, (QList<CastProtocol> {CastProtocol::Chromecast, CastProtocol::Dlna}));
        // A Chromecast gets its session; an AirPlay receiver, which no provider finds, still gets its own.
        const auto chromecast = setup.sessions.find(CastProtocol::Chromecast);
        // The iterator is dereferenced below, so a missing entry has to end the test here.
        QVERIFY(chromecast != setup.sessions.end());
        const auto castSession
            = chromecast->second(FakeCastEngine::device(u"cc-1"_s, u"Den"_s, CastProtocol::Chromecast));
        QVERIFY(dynamic_cast<cast_engine::ChromecastSession *>(castSession.get()));
        const auto airplay = setup.sessions.find(CastProtocol::Airplay);
        QVERIFY(airplay != setup.sessions.end());
        const auto session = airplay->second(FakeCastEngine::device(u"ap-1"_s, u"Den"_s, CastProtocol::Airplay));
        QVERIFY(dynamic_cast<cast_engine::AirPlaySession *>(session.get()));
    }

    // One round: every report merged by id, a device that a later report leaves out kept, sorted at the end.
    void discoveryMergesOneRound()
    {
        ControllerFixture f;
        QVERIFY(f.start(600ms));
        f.fake.chromecastDevices.append(FakeCastEngine::device(u"cc-2"_s, u"Attic"_s, CastProtocol::Chromecast));
        std::optional<QList<CastDevice>> result;
        // The lambda captures nothing on purpose. The closure is gone at the end of this statement
        // while the coroutine is still suspended, so captures would dangle; the reference
        // parameters point at objects that outlive the round.
        auto running = [](CastService &service, std::optional<QList<CastDevice>> &out) -> QCoro::Task<> {
            out = co_await service.discoverDevices();
        }(*f.service, result);
        // Waits until the search runs, so that the report below falls inside the round.
        QTRY_VERIFY(f.fake.chromecast() && f.fake.chromecast()->isSearching());
        // This later report names cc-1 alone. The attic device from the scripted list must still
        // be in the result, which therefore holds three entries.
        f.fake.chromecast()->report({FakeCastEngine::device(u"cc-1"_s, u"Living room"_s, CastProtocol::Chromecast)});
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 5000);
        QCOMPARE(names(*result),
                 (QStringList {u"Attic/Google Cast"_s, u"Living room/DLNA"_s, u"Living room/Google Cast"_s}));
        QVERIFY(!f.fake.chromecast()->isSearching());
    }

    // Two pickers at once: the second round starts only after the first one's list was delivered.
    void discoveryRoundsRunOneAfterTheOther()
    {
        ControllerFixture f;
        QVERIFY(f.start(250ms));
        int firstDone = 0;
        int secondDone = 0;
        // Starts at -1, so a first round that never ended cannot be mistaken for one that saw no
        // search start.
        qsizetype startsWhenFirstEnded = -1;
        auto first
            = [](CastService &service, const FakeCastEngine &fake, int &done, qsizetype &starts) -> QCoro::Task<> {
            const QList<CastDevice> found = co_await service.discoverDevices();
            // Taken in the moment the first caller resumes. A count of 1 means the second round
            // had not begun by then; the total reaches 2 only afterwards.
            starts = fake.log.count(QStringLiteral("start:chromecast"));
            done = int(found.size());
        }(*f.service, f.fake, firstDone, startsWhenFirstEnded);
        auto second = [](CastService &service, int &done) -> QCoro::Task<> {
            const QList<CastDevice> found = co_await service.discoverDevices();
            done = int(found.size());
        }(*f.service, secondDone);
        QTRY_VERIFY_WITH_TIMEOUT(firstDone > 0, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(secondDone > 0, 5000);
        QCOMPARE(startsWhenFirstEnded, 1);
        QCOMPARE(f.fake.log.count(u"start:chromecast"_s), 2);
        // Each caller gets a full list, one Chromecast and one DLNA renderer, rather than the
        // second one getting an empty or shared remainder.
        QCOMPARE(firstDone, 2);
        QCOMPARE(secondDone, 2);
    }

    // A discovery that cannot start resets the engine (fresh providers) before the failure reaches the
    // picker; the next discovery works on the new engine.
    void failedDiscoveryResetsTheEngine()
    {
        ControllerFixture f;
        QVERIFY(f.start());
        f.fake.discoveryFailure = u"no network"_s;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(f.service->discoverDevices()));
        // An engine has two providers, one for each protocol, so the first engine and its
        // replacement make 2 + 2 = 4.
        QCOMPARE(f.fake.providersBuilt, 4);
        QVERIFY(f.fake.log.contains(u"dispose:dlna"_s));
        // The scripted failure has to be cleared, or the new engine would fail in the same way.
        f.fake.discoveryFailure.clear();
        QCOMPARE(awaitTask(f.service->discoverDevices()).size(), 2);
    }

    // Ending the cast while a picker searches resets the engine: the search ends early with what it found.
    void disconnectDuringDiscoveryEndsTheRound()
    {
        ControllerFixture f;
        // A round of 20 s cannot end by itself within the 5 s allowed below, so a result in that
        // time proves that the search was cut short.
        QVERIFY(f.start(20s));
        const auto session = f.cast(ControllerFixture::context(u"http://127.0.0.1:1/a.mp4"_s));
        QVERIFY(session);
        std::optional<QList<CastDevice>> result;
        auto running = [](CastService &service, std::optional<QList<CastDevice>> &out) -> QCoro::Task<> {
            out = co_await service.discoverDevices();
        }(*f.service, result);
        QTRY_VERIFY(f.fake.dlna() && f.fake.dlna()->isSearching());
        letTimePass(50); // the scripted lists reach the round
        // Disconnecting ends the running search at once, well within the wait's deadline.
        awaitTask(f.service->disconnectSession());
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 5000);
        // The search that was cut short delivers the two devices it had already found, not an
        // empty list and not an exception.
        QCOMPARE(result->size(), 2);
        QCOMPARE(session->disconnectCalls, 1);
        QVERIFY(!f.service->hasSession());
    }

    // Each row gives the address handed in, the address the receiver should get, the media type
    // and whether it is a local file. The fragment is cut off; the query stays, because the media
    // server needs it.
    void mediaItem_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<CastMediaType>("type");
        QTest::addColumn<bool>("local");
        QTest::newRow("remote mkv with a fragment")
            << u"http://films.example/a.mkv#t=30"_s << u"http://films.example/a.mkv"_s << CastMediaType::Mkv << false;
        QTest::newRow("drive C, upper-case extension")
            << u"C:\\Films\\A.MP4"_s << u"C:\\Films\\A.MP4"_s << CastMediaType::Mp4 << true;
        QTest::newRow("UNC path to a recording")
            << u"\\\\nas\\rec\\show.ts"_s << u"\\\\nas\\rec\\show.ts"_s << CastMediaType::MpegTs << true;
        // The path ends in "stream" and has no extension, so the type is Mp4 although the query
        // names an mkv file. In the next row the path ends in ".m3u8" and gives Hls.
        QTest::newRow("media-server stream: typed by its path, not its query")
            << u"http://127.0.0.1:9/api/v1/stream?path=/f/a.mkv&token=t"_s
            << u"http://127.0.0.1:9/api/v1/stream?path=/f/a.mkv&token=t"_s << CastMediaType::Mp4 << false;
        QTest::newRow("media-server HLS")
            << u"http://127.0.0.1:9/api/v1/hls/index.m3u8?path=/f/a.mkv"_s
            << u"http://127.0.0.1:9/api/v1/hls/index.m3u8?path=/f/a.mkv"_s << CastMediaType::Hls << false;
        // A leading slash is enough to make a path local, and ".mov" is sent as Mp4, like ".m4v"
        // in the next row.
        QTest::newRow("POSIX path") << u"/home/m/a.mov"_s << u"/home/m/a.mov"_s << CastMediaType::Mp4 << true;
        QTest::newRow("lower-case drive is a letter too")
            << u"d:/x.m4v"_s << u"d:/x.m4v"_s << CastMediaType::Mp4 << true;
        QTest::newRow("relative text is not local")
            << u"films/a.mp4"_s << u"films/a.mp4"_s << CastMediaType::Mp4 << false;
    }
    void mediaItem()
    {
        QFETCH(QString, url);
        QFETCH(QString, sent);
        QFETCH(CastMediaType, type);
        QFETCH(bool, local);
        const cast_engine::CastMedia media = CastMediaBuilder::build(url, u"T"_s, 0ms);
        QCOMPARE(media.url, sent);
        QCOMPARE(media.type, type);
        QCOMPARE(media.isLocalFile, local);
        // The start of 0 ms passed above has to come out as no start position at all.
        QVERIFY(!media.startPosition);
    }

    // What the receiver is given, start position included (zero is none), and the bookkeeping of
    // beginSession.
    void castToLoadsAndBeginSessionKeepsBooks()
    {
        ControllerFixture f;
        QVERIFY(f.start());
        // The values are chosen to be told apart later: the fragment "#x" must vanish, the start
        // of 42 s becomes the position, and the 90000 ms of the context become a duration of 90 s
        // before the television has reported one.
        const auto session = f.cast(ControllerFixture::context(u"http://127.0.0.1:1/a.mkv#x"_s, 11, 90000), 42s);
        QVERIFY(session);
        QCOMPARE(session->loads.size(), 1);
        QCOMPARE(session->loads.first().url, u"http://127.0.0.1:1/a.mkv"_s);
        QCOMPARE(session->loads.first().startPosition, std::optional<std::chrono::milliseconds>(42s));
        QCOMPARE(f.service->tvPosition(), 42s);
        QCOMPARE(f.service->tvDuration(), 90s);
        QVERIFY(f.service->tvPlaying());
        QCOMPARE(f.service->deviceName(), u"Living room"_s);
        QCOMPARE(f.service->playbackTitle(), u"Sample film"_s);

        // Casting to a second receiver while the first still plays must end the first session,
        // exactly once.
        awaitTask(f.service->castTo(f.deviceOf(f.fake.chromecastDevices.first()), u"http://127.0.0.1:1/b.mp4"_s, u"B"_s,
                                    0ms));
        QCOMPARE(session->disconnectCalls, 1);
        QVERIFY(!f.fake.session(u"cc-1"_s)->loads.first().startPosition);
    }

    // Decision: a failed load disconnects the new session and leaves the controller idle, so no indicator
    // shows a receiver that plays nothing; a failed connect leaves no session either.
    void failedConnectOrLoadLeavesTheControllerIdle_data()
    {
        QTest::addColumn<bool>("failLoad");
        // The number of disconnects expected on the new session: one after a failed load, because
        // the connection already stood, and none after a failed connect.
        QTest::addColumn<int>("disconnects");
        QTest::newRow("load fails") << true << 1;
        QTest::newRow("connect fails") << false << 0;
    }
    void failedConnectOrLoadLeavesTheControllerIdle()
    {
        QFETCH(bool, failLoad);
        QFETCH(int, disconnects);
        ControllerFixture f;
        QVERIFY(f.start());
        // An earlier cast is put in the background first, which turns on the poll and the banner.
        // The checks below that both are off would otherwise hold without the service doing
        // anything.
        f.cast(ControllerFixture::context(u"http://127.0.0.1:1/earlier.mp4"_s));
        awaitTask(f.service->enterBackgroundMode());
        if (failLoad)
            f.fake.loadFailures.insert(u"cc-1"_s, u"LOAD_FAILED"_s);
        else
            f.fake.connectFailures.insert(u"cc-1"_s, u"refused"_s);
        QSignalSpy changed(f.service.get(), &CastService::changed);
        QVERIFY_THROWS_EXCEPTION(cast_engine::CastException,
                                 awaitTask(f.service->castTo(f.deviceOf(f.fake.chromecastDevices.first()),
                                                             u"http://127.0.0.1:1/b.mp4"_s, u"B"_s, 0ms)));
        QVERIFY(!f.service->hasSession());
        QVERIFY(!f.service->connectedDevice());
        // Demands an absent context in the load row only; in the connect row the second half is
        // true whatever the context is.
        QVERIFY(!f.service->playbackContext() || !failLoad);
        QVERIFY(!f.service->showGlobalBanner());
        QVERIFY(!f.service->polling());
        QCOMPARE(f.fake.session(u"cc-1"_s)->disconnectCalls, disconnects);
        // The earlier receiver was let go in both rows, so a failed switch does not bring the old
        // cast back.
        QCOMPARE(f.fake.session(u"tv-1"_s)->disconnectCalls, 1);
        if (failLoad)
            QVERIFY(!changed.isEmpty());
    }

    // The player's local-path rule holds for casting: a share outside the member's video folders is never
    // handed to the engine, and the running cast stays.
    void shareOutsideTheVideoFoldersIsNotCast()
    {
        ControllerFixture f;
        QVERIFY(f.start());
        const auto running = f.cast(ControllerFixture::context(u"http://127.0.0.1:1/a.mp4"_s));
        QVERIFY_THROWS_EXCEPTION(cast_engine::CastException,
                                 awaitTask(f.service->castTo(f.deviceOf(f.fake.chromecastDevices.first()),
                                                             u"\\\\evil\\share\\a.mp4"_s, u"A"_s, 0ms)));
        // No session was even created for the new device, so the refusal comes before the connect
        // and before the running cast is touched.
        QVERIFY(!f.fake.session(u"cc-1"_s));
        QVERIFY(f.service->hasSession());
        QCOMPARE(running->disconnectCalls, 0);
        // The counterpart: a plain path on this machine is accepted and reaches the receiver
        // marked as a local file.
        awaitTask(f.service->castTo(f.deviceOf(f.fake.chromecastDevices.first()), u"/home/m/a.mp4"_s, u"A"_s, 0ms));
        QVERIFY(f.fake.session(u"cc-1"_s)->loads.first().isLocalFile);
    }

    // The poll runs only while a cast runs and no player page is shown.
    void pollsOnlyWhileNoPlayerPageShows()
    {
        ControllerFixture f;
        QVERIFY(f.start());
        // Set before the cast, so that a starting cast finds a visible player page and must not
        // begin to poll.
        f.service->setPlayerPageVisible(true);
        const auto session = f.cast(ControllerFixture::context(u"http://127.0.0.1:1/a.mp4"_s));
        QVERIFY(!f.service->polling());
        // The test does not hide the page itself; entering background mode is what turns on both
        // the poll and the banner.
        awaitTask(f.service->enterBackgroundMode());
        QVERIFY(f.service->polling());
        QVERIFY(f.service->showGlobalBanner());
        // The television moved without a stream report: the poll brings it.
        f.service->updateCastPosition(1s);
        QSignalSpy changed(f.service.get(), &CastService::changed);
        QTRY_VERIFY(!changed.isEmpty());
        QCOMPARE(f.service->tvPosition(), session->lastPosition());
        f.service->setPlayerPageVisible(true);
        QVERIFY(!f.service->polling());
        QVERIFY(!f.service->showGlobalBanner());
    }

    // The seek waits for the position after play and is sent only if the television lags clearly
    // behind the target. With a target of 1800000 ms, 1795000 is close enough, 1790000 leads to
    // "seek:1800000", and 1860000 is left alone because it is already past it.
    void resumeReseeks_data()
    {
        QTest::addColumn<qint64>("pendingMs");
        QTest::addColumn<qint64>("tvAfterPlayMs");
        QTest::addColumn<QStringList>("calls");
        const qint64 target = 30 * 60 * 1000;
        QTest::newRow("nothing pending: only plays") << qint64(0) << qint64(1000) << QStringList {u"play"_s};
        QTest::newRow("5 s behind: not sought") << target << target - 5000 << QStringList {u"play"_s};
        QTest::newRow("10 s behind: sought")
            << target << target - 10000 << QStringList {u"play"_s, u"seek:"_s + QString::number(target)};
        QTest::newRow("ahead: not sought") << target << target + 60000 << QStringList {u"play"_s};
    }
    void resumeReseeks()
    {
        QFETCH(qint64, pendingMs);
        QFETCH(qint64, tvAfterPlayMs);
        QFETCH(QStringList, calls);
        ControllerFixture f;
        QVERIFY(f.start());
        const auto session = f.cast(ControllerFixture::context(u"http://127.0.0.1:1/a.mp4"_s));
        awaitTask(f.service->castPause());
        // Drops the calls made by the cast and the pause, so that the comparison sees only what
        // castPlay caused.
        session->calls.clear();
        // Scripts where the television stands once play was sent; this is the position that the
        // service compares with the pending target.
        session->positionAfterPlay = std::chrono::milliseconds(tvAfterPlayMs);
        f.service->setPendingResumeSeek(std::chrono::milliseconds(pendingMs));
        awaitTask(f.service->castPlay());
        QCOMPARE(session->calls, calls);
        // The pending target is used up in every row, whether or not a seek was sent, so a later
        // play does not jump back to it.
        QCOMPARE(f.service->pendingResumeSeek(), 0ms);
    }

    // Remote-control failures are swallowed; the state stream stays the truth.
    void remoteControlFailuresAreSwallowed()
    {
        ControllerFixture f;
        QVERIFY(f.start());
        // Failures are registered under the device id before the cast, so the session is created
        // with them in place.
        f.fake.playFailures.insert(u"tv-1"_s, u"x"_s);
        f.fake.pauseFailures.insert(u"tv-1"_s, u"x"_s);
        f.fake.seekFailures.insert(u"tv-1"_s, u"x"_s);
        f.cast(ControllerFixture::context(u"http://127.0.0.1:1/a.mp4"_s));
        awaitTask(f.service->castPause());
        // A target of ten minutes is far ahead of the television, so castPlay has to get past a
        // failing play and a failing seek.
        f.service->setPendingResumeSeek(10min);
        awaitTask(f.service->castPlay());
        awaitTask(f.service->castSeek(5s));
        // The kept position follows the request even though the receiver refused the seek.
        QCOMPARE(f.service->tvPosition(), 5s);
        // Still true after the failed pause, because the value comes from the session's state and
        // not from the last command.
        QCOMPARE(f.service->isPlaying(), std::optional<bool>(true));
    }

    void playingFollowsTheState_data()
    {
        QTest::addColumn<SessionState>("state");
        // An int column, because the expected value has three cases and bool has two.
        QTest::addColumn<int>("isPlaying"); // -1 none, 0 false, 1 true
        QTest::newRow("loading") << SessionState::Loading << -1;
        QTest::newRow("playing") << SessionState::Playing << 1;
        QTest::newRow("buffering") << SessionState::Buffering << 1;
        QTest::newRow("paused") << SessionState::Paused << 0;
        QTest::newRow("idle") << SessionState::Idle << -1;
    }
    // isPlaying and subscribePlaying: a state without a playing value calls nobody back until one arrives.
    void playingFollowsTheState()
    {
        QFETCH(SessionState, state);
        QFETCH(int, isPlaying);
        ControllerFixture f;
        QVERIFY(f.start());
        // Without a session there is nothing to subscribe to: the call returns no subscription and
        // must not run the callback.
        QVERIFY(!f.service->subscribePlaying([](bool) { QFAIL("no session, no call"); }));
        QVERIFY(!f.service->isPlaying());
        // Holds the load open, so the states come from the reports of this test and not from a
        // load that completes.
        f.fake.holdLoads = true;
        // Started but not awaited, since it cannot finish while the load is held. The session is
        // usable as soon as the load has reached it.
        auto casting
            = f.service->castTo(f.deviceOf(f.fake.dlnaDevices.first()), u"http://127.0.0.1:1/a.mp4"_s, u"A"_s, 0ms);
        QTRY_VERIFY(f.fake.session(u"tv-1"_s) && !f.fake.session(u"tv-1"_s)->loads.isEmpty());
        const auto session = f.fake.session(u"tv-1"_s);
        // A paused state is reached by way of Idle, so that row reports twice; Idle itself is
        // reported once here, and the other rows skip this step. The comparison below confirms
        // that the session really took the state.
        if (state == SessionState::Idle || state == SessionState::Paused)
            session->report(SessionState::Idle);
        if (state != SessionState::Idle)
            session->report(state);
        QCOMPARE(session->state(), state);
        QList<bool> heard;
        std::optional<cast_engine::Subscription> subscription
            = f.service->subscribePlaying([&heard](bool playing) { heard.append(playing); });
        QVERIFY(subscription);
        QCOMPARE(f.service->isPlaying(), isPlaying < 0 ? std::nullopt : std::optional<bool>(isPlaying == 1));
        // Checked without running the event loop: a subscriber hears the present value during the
        // call itself, or nothing when the state has none, as in Loading and Idle.
        QCOMPARE(heard, isPlaying < 0 ? QList<bool> {} : QList<bool> {isPlaying == 1});
        heard.clear();
        // Playing is followed by Paused and expects false; every other state is followed by
        // Playing and expects true. Buffering already counted as playing, so its subscriber hears
        // true a second time.
        session->report(state == SessionState::Playing ? SessionState::Paused : SessionState::Playing);
        QTRY_COMPARE(heard, QList<bool> {state != SessionState::Playing});
        // Lets the held load go on before the fixture is torn down.
        session->holdLoad = false;
    }

    void durationSources()
    {
        ControllerFixture f;
        QVERIFY(f.start());
        // Follows the duration through its sources: none without a session, none while the context
        // says 0, then the 70 s of the context, and finally the 80 s reported by the television,
        // which takes precedence.
        QVERIFY(!f.service->getDuration());
        const auto session = f.cast(ControllerFixture::context(u"http://127.0.0.1:1/a.mp4"_s, 11, 0));
        QVERIFY(!f.service->getDuration());
        f.service->beginSession(0ms, ControllerFixture::context(u"http://127.0.0.1:1/a.mp4"_s, 11, 70000));
        QCOMPARE(f.service->getDuration(), std::optional<std::chrono::milliseconds>(70s));
        QSignalSpy changed(f.service.get(), &CastService::changed);
        session->updateDuration(80s);
        QTRY_COMPARE(f.service->tvDuration(), 80s);
        QCOMPARE(f.service->getDuration(), std::optional<std::chrono::milliseconds>(80s));
        // The reported duration is also written into the context, so its old value of 70000 ms
        // does not come back later.
        QCOMPARE(f.service->playbackContext()->durationMs, 80000);
        // Position and context changed along with one report, yet listeners are told once.
        QCOMPARE(changed.size(), 1);
        session->updatePosition(12s);
        QTRY_COMPARE(f.service->tvPosition(), 12s);
    }

    // The visibility notification comes after the frame, once per change, however often it is asked for.
    void oneNotificationPerVisibilityChange()
    {
        ControllerFixture f;
        QVERIFY(f.start());
        QSignalSpy changed(f.service.get(), &CastService::changed);
        f.service->setPlayerPageVisible(true);
        f.service->setPlayerPageVisible(true);
        // Nothing has run the event loop yet, so the signal must not have been sent from inside
        // the setter. The waits below then give a surplus signal time to show up.
        QCOMPARE(changed.size(), 0);
        QTRY_COMPARE(changed.size(), 1);
        letTimePass(200);
        QCOMPARE(changed.size(), 1);
        // Three switches before the event loop runs end at false, which differs from the true
        // announced last, so exactly one more signal is due and the total is 2.
        f.service->setPlayerPageVisible(false);
        f.service->setPlayerPageVisible(true);
        f.service->setPlayerPageVisible(false);
        QTRY_COMPARE(changed.size(), 2);
        letTimePass(200);
        QCOMPARE(changed.size(), 2);
    }

    // The site's log of cast saves: the 95 % rule, "dur_ms" 0 without any duration, never a token.
    void savesTheResumePoint_data()
    {
        QTest::addColumn<qint64>("positionMs");
        QTest::addColumn<qint64>("tvDurationMs");
        QTest::addColumn<qint64>("contextDurationMs");
        QTest::addColumn<QString>("request");
        QTest::addColumn<qint64>("sentDurationMs");
        // The limit itself still saves: 95000 of 100000 ms is 95 % and gives a POST, while 95100
        // ms is 95.1 % and gives a DELETE, because the film counts as finished.
        QTest::newRow("95 % saves") << qint64(95000) << qint64(100000) << qint64(0) << u"POST"_s << qint64(100000);
        QTest::newRow("95.1 % deletes") << qint64(95100) << qint64(100000) << qint64(0) << u"DELETE"_s << qint64(0);
        QTest::newRow("the page's duration when the television gave none")
            << qint64(30000) << qint64(0) << qint64(60000) << u"POST"_s << qint64(60000);
        QTest::newRow("no duration at all: dur_ms 0")
            << qint64(30000) << qint64(0) << qint64(0) << u"POST"_s << qint64(0);
        // An empty request column means that the site must receive nothing, neither a save nor a
        // delete.
        QTest::newRow("nothing at position 0") << qint64(0) << qint64(100000) << qint64(0) << QString() << qint64(0);
    }
    void savesTheResumePoint()
    {
        QFETCH(qint64, positionMs);
        QFETCH(qint64, tvDurationMs);
        QFETCH(qint64, contextDurationMs);
        QFETCH(QString, request);
        QFETCH(qint64, sentDurationMs);
        ControllerFixture f;
        QVERIFY(f.start());
        const QString url = u"http://127.0.0.1:9/api/v1/stream?path=%2Ff%2Fa.mp4&token=secret-token"_s;
        CastPlaybackContext context = ControllerFixture::context(url, 11, contextDurationMs);
        context.episodeRef = u"1x02"_s;
        const auto session = f.cast(context);
        // A value of 0 leaves the television silent, which makes the service fall back on the
        // duration of the context. A reported duration arrives later, so the test waits for it
        // before it saves.
        if (tvDurationMs > 0) {
            session->updateDuration(std::chrono::milliseconds(tvDurationMs));
            QTRY_COMPARE(f.service->tvDuration().count(), tvDurationMs);
        }
        f.service->updateCastPosition(std::chrono::milliseconds(positionMs));
        // Forgets what the site received so far, so the request found afterwards belongs to
        // persistProgress.
        f.site.clearRequests();
        awaitTask(f.service->persistProgress());
        QCOMPARE(f.progressRequests(), request.isEmpty() ? QStringList {} : QStringList {request});
        // The delete row and the empty row have no saved body to read, so sentDurationMs has no
        // meaning there.
        if (request != u"POST")
            return;
        const QJsonObject body
            = QJsonDocument::fromJson(f.site.requestsTo(ControllerFixture::progressPath()).first().body).object();
        QCOMPARE(body.value(u"pos_ms").toInteger(), positionMs);
        QCOMPARE(body.value(u"dur_ms").toInteger(), sentDurationMs);
        QCOMPARE(body.value(u"episode_ref").toString(), u"1x02"_s);
        // Neither the name nor the value of the token parameter may appear, since both contain
        // "token"; the path has to stay, so the address is trimmed and not left out.
        QVERIFY(!body.value(u"media_url").toString().contains(u"token"));
        QVERIFY(body.value(u"media_url").toString().contains(u"/api/v1/stream"));
    }

    // A pause reported by the television saves at once; an entry below 1 saves nothing.
    void pauseSavesAndNoEntryNeverSaves()
    {
        ControllerFixture f;
        QVERIFY(f.start());
        // Starts at 20 s because a position of 0 would save nothing. The test never calls
        // persistProgress here, so the POST has to come from the reported pause.
        const auto session = f.cast(ControllerFixture::context(u"http://127.0.0.1:1/a.mp4"_s), 20s);
        session->report(SessionState::Paused);
        QTRY_COMPARE(f.progressRequests(), QStringList {u"POST"_s});
        QTRY_VERIFY(!f.service->tvPlaying());

        // A second fixture with its own site, so the save made above cannot be counted here. Entry
        // 0 is the only reason not to save, as the position is again 20 s.
        ControllerFixture g;
        QVERIFY(g.start());
        g.cast(ControllerFixture::context(u"http://127.0.0.1:1/a.mp4"_s, 0), 20s);
        awaitTask(g.service->persistProgress());
        QVERIFY(g.progressRequests().isEmpty());
    }

    // Ending saves first, disconnects, resets the engine and leaves everything idle.
    void disconnectSessionSavesAndResets()
    {
        ControllerFixture f;
        QVERIFY(f.start());
        const auto session = f.cast(ControllerFixture::context(u"http://127.0.0.1:1/a.mp4"_s), 20s);
        // Turns on the poll and the banner, so that the last two checks show them being switched
        // off.
        awaitTask(f.service->enterBackgroundMode());
        f.site.clearRequests();
        // Taken before the end of the cast: one reset builds both providers anew, hence two more
        // afterwards.
        const int built = f.fake.providersBuilt;
        awaitTask(f.service->disconnectSession());
        // The save needs the position and the context, which the checks below find cleared, so it
        // has to be made before the reset.
        QCOMPARE(f.progressRequests(), QStringList {u"POST"_s});
        QCOMPARE(session->disconnectCalls, 1);
        QCOMPARE(f.fake.providersBuilt, built + 2);
        QVERIFY(!f.service->hasSession());
        QVERIFY(!f.service->playbackContext());
        QCOMPARE(f.service->tvPosition(), 0ms);
        QVERIFY(!f.service->tvPlaying());
        QVERIFY(!f.service->polling());
        QVERIFY(!f.service->showGlobalBanner());
    }
};

REELMONDE_GUILESS_TEST_CASE(TestCastController)
#include "test_cast_controller.moc"
