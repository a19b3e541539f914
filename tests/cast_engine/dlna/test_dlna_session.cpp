/*
 * Drives a DlnaSession against a renderer double and checks both ends: the SOAP requests the
 * renderer records, and the state, position, duration and volume the session reports. A test gets
 * a connected session, shapes the renderer with scripts, statuses or delays, and runs the
 * session's coroutines to their end with runToEnd. Media is generated once and loaded either by
 * local path or through an HTTP double; the tests that look at the URI expect one on the session's
 * own proxy. Polling runs beside the awaited calls, so its effects are waited for with the QTRY
 * macros.
 */
#include "cast_engine/core/media_load_failed_exception.h"
#include "cast_engine/core/proxy/media_proxy.h"
#include "cast_engine/protocols/dlna/dlna_device_description.h"
#include "cast_engine/protocols/dlna/dlna_session.h"
#include "cast_engine/protocols/dlna/dlna_soap_builder.h"
#include "cast_engine/stream_recorder.h"
#include "cast_engine/task_outcome.h"
#include "cast_engine/test_printers.h"
#include "doubles/cast/dlna_renderer_double.h"
#include "doubles/cast/media_fixtures.h"
#include "doubles/cast/remote_media_double.h"
#include "golden_file.h"
#include "support/fail_on_warnings.h"
#include "support/test_case.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace cast_engine;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Fields not set here keep their defaults. A poll every 100 ms lets a test wait for eight of them
// in about a second, and the 1500 ms request time-out lets aHungRendererDoesNotStopPolling see a
// second poll well inside its 10 s limit.
CastTimings shortTimings()
{
    CastTimings timings;
    timings.dlnaPoll = 100ms;
    timings.dlnaSoapTimeout = 1500ms;
    return timings;
}

// Builds the device from the description text the double holds and does not fetch it over HTTP, so
// the renderer's request log is still empty after connecting. The tests that expect no requests at
// all depend on this. Call it after init() has set the renderer listening, since the device is
// built with the renderer's URL.
std::shared_ptr<DlnaSession> connectedSession(const DlnaRendererDouble &renderer, CastTimings timings = shortTimings())
{
    const CastDevice device
        = DlnaDeviceDescription::parse(QString::fromUtf8(renderer.description()), renderer.descriptionUrl())
              .toCastDevice();
    auto session = DlnaSession::fromDevice(device, timings);
    // QVERIFY contains a bare return, which does not compile in a function that returns a value.
    // qFatal ends the whole run instead, so no test goes on with an unconnected session.
    if (runToEnd(session->connect()).error)
        qFatal("connect failed");
    return session;
}

// For a local item the url field carries a plain file path, otherwise an HTTP URL, and isLocalFile
// tells the two apart. The start position keeps its default; a test that needs one sets it on the
// returned item.
CastMedia media(const QString &url, CastMediaType type, bool local, const QString &title = u"Film"_s)
{
    CastMedia item;
    item.url = url;
    item.type = type;
    item.isLocalFile = local;
    item.title = title;
    return item;
}

// The metadata travels as escaped XML inside the SOAP envelope. This cuts it out and removes one
// layer of escaping, which leaves the inner document. The 20 is the length of the opening tag, so
// the two must change together.
QString metadataOf(const DlnaRendererRequest &request)
{
    const QString body = QString::fromUtf8(request.body);
    const qsizetype start = body.indexOf(u"<CurrentURIMetaData>"_s) + 20;
    return DlnaRendererDouble::xmlUnescape(body.mid(start, body.indexOf(u"</CurrentURIMetaData>"_s) - start));
}

} // namespace

class TestDlnaSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Prepares the media once for the whole class. One directory serves both as the source of
    // local paths and, under /media/, as the remote server's content, so both ways of loading can
    // be checked against the same bytes. The 4 given for the film comes back as the 4 s duration
    // expected in the local file test.
    void initTestCase()
    {
        QVERIFY(_dir.isValid());
        QString error;
        QVERIFY2(MediaFixtures::make(_dir.path(), &error), qPrintable(error));
        QVERIFY2(MediaFixtures::makeMp4(_dir.filePath(u"film.mp4"_s), 4, &error), qPrintable(error));
        QVERIFY(_media.listen());
        _media.serveDirectory("/media/", _dir.path());
    }

    // Runs before each test function and each data row, so scripts, statuses and logs of one
    // renderer never reach the next test. The media double is shared by them all, so a test that
    // counts its requests has to clear them first.
    void init()
    {
        failOnUnexpectedWarnings();
        renderer = std::make_unique<DlnaRendererDouble>();
        QVERIFY(renderer->listen());
    }

    void requestsAsTheRendererReceivesThem()
    {
        const auto session = connectedSession(*renderer);
        QVERIFY(runToEnd(session->loadMedia(media(filmPath(), CastMediaType::Mp4, true))).value);
        // The golden loop fails for an action that was never sent, so the session must not be
        // paused and left before a poll has asked for the volume.
        QTRY_VERIFY(!renderer->requestsFor(u"GetVolume"_s).isEmpty());
        QVERIFY(runToEnd(session->pause()).value);
        // 3725 s is 1 h 2 min 5 s, which puts a different nonzero number into the hours, the
        // minutes and the seconds of the target.
        QVERIFY(runToEnd(session->seek(3725s)).value);
        QVERIFY(runToEnd(session->disconnect()).value);

        const QList<std::pair<QString, QString>> goldens {{u"Play"_s, u"play.xml"_s},
                                                          {u"Pause"_s, u"pause.xml"_s},
                                                          {u"Seek"_s, u"seek.xml"_s},
                                                          {u"Stop"_s, u"stop.xml"_s},
                                                          {u"GetPositionInfo"_s, u"get_position_info.xml"_s},
                                                          {u"GetTransportInfo"_s, u"get_transport_info.xml"_s},
                                                          {u"GetVolume"_s, u"get_volume.xml"_s}};
        for (const auto &[action, golden] : goldens) {
            // Polling repeats its queries, so only the first request of each action is compared
            // with its golden file.
            const QList<DlnaRendererRequest> sent = renderer->requestsFor(action);
            QVERIFY2(!sent.isEmpty(), qPrintable(action));
            QCOMPARE(QString::fromUtf8(sent.constFirst().body), goldenText(golden));
        }
        for (const DlnaRendererRequest &request : renderer->requests()) {
            // Requests without a SOAP action have no service to derive the expected path and
            // headers from.
            if (request.action.isEmpty())
                continue;
            // GetVolume is the one action in this run that belongs to RenderingControl. Play, for
            // example, is expected at /upnp/control/AVTransport1 with the action
            // "urn:schemas-upnp-org:service:AVTransport:1#Play", and the quotes are part of the
            // header value.
            const QString service = request.action == u"GetVolume"_s ? u"RenderingControl"_s : u"AVTransport"_s;
            QCOMPARE(request.method, QByteArray("POST"));
            QCOMPARE(QString::fromLatin1(request.path), u"/upnp/control/"_s + service + u'1');
            QCOMPARE(request.header("Content-Type"), QByteArray("text/xml; charset=utf-8"));
            QCOMPARE(QString::fromLatin1(request.header("SOAPAction")),
                     u"\"urn:schemas-upnp-org:service:"_s + service + u":1#"_s + request.action + u'"');
            QCOMPARE(request.header("User-Agent"), QByteArray("Reelmonde UPnP/1.0 DLNADOC/1.50"));
        }
        QCOMPARE(renderer->requestsFor(u"Stop"_s).size(), 1);
        QVERIFY(!session->proxy().isRunning());
        QCOMPARE(session->state(), SessionState::Disconnected);
        // A second disconnect tells the renderer nothing more.
        QVERIFY(runToEnd(session->disconnect()).value);
        QCOMPARE(renderer->requestsFor(u"Stop"_s).size(), 1);
    }

    void aLocalFileReachesTheRendererThroughTheProxy()
    {
        const auto session = connectedSession(*renderer);
        // Recording starts after the connect, so the expected list at the end begins with Loading
        // and has no Connecting or Connected.
        StreamRecorder<SessionState> states(session->stateStream());
        QVERIFY(runToEnd(session->loadMedia(media(filmPath(), CastMediaType::Mp4, true, u"Tom & Jerry"_s))).value);
        QCOMPARE(session->state(), SessionState::Playing);
        // Only the first two actions have a fixed order; polls may already have added others
        // behind them.
        QCOMPARE(renderer->actions().mid(0, 2), (QStringList {u"SetAVTransportURI"_s, u"Play"_s}));

        const DlnaRendererRequest set = renderer->requestsFor(u"SetAVTransportURI"_s).constFirst();
        const QString uri = renderer->currentUri();
        QVERIFY2(uri.startsWith(session->proxy().baseUrl() + u"/file/"_s), qPrintable(uri));
        QVERIFY(uri.endsWith(u".mp4"_s));
        // The title is escaped twice. The ampersand becomes &amp; in the inner document, and
        // escaping that document for the envelope turns it into &amp;amp;. metadataOf undoes the
        // outer layer only, so this check and the next one look at one layer each.
        const QString didl = metadataOf(set);
        QVERIFY(didl.contains(u"<dc:title>Tom &amp; Jerry</dc:title>"_s));
        QVERIFY(QString::fromUtf8(set.body).contains(u"&lt;dc:title&gt;Tom &amp;amp; Jerry&lt;/dc:title&gt;"_s));
        // A local file announces its size. The remote test below expects the res element to close
        // right after protocolInfo, with no size attribute.
        QVERIFY(didl.contains(u"<res protocolInfo=\""_s + DlnaSession::protocolInfoFor(CastMediaType::Mp4)
                              + u"\" size=\""_s + QString::number(QFile(filmPath()).size()) + u"\">"_s));

        // The bytes can only be compared once the fetch is over; before that the double may hold
        // just part of the film.
        QTRY_VERIFY_WITH_TIMEOUT(renderer->fetchEnded(), 10000);
        QCOMPARE(renderer->fetchedBytes(), fileBytes(filmPath()));
        // The renderer's ffprobe reads the film through the proxy, and its duration comes back in the poll.
        QTRY_COMPARE_WITH_TIMEOUT(session->lastDuration(), 4s, 15000);
        QTRY_VERIFY(session->lastPosition() > 0ms);
        QVERIFY(runToEnd(session->disconnect()).value);
        QTRY_COMPARE(states.events,
                     (QList<SessionState> {SessionState::Loading, SessionState::Playing, SessionState::Disconnected}));
    }

    // The mkv row serves the mp4 film on purpose of the comparison: protocolInfo has to follow the
    // declared type, while the bytes must arrive unchanged. Only the HLS row takes another route,
    // where the proxy delivers a transport stream.
    void aRemoteStreamAndAnHlsSourceGoThroughTheProxy_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<CastMediaType>("type");
        QTest::addColumn<QString>("route");
        QTest::newRow("remote mp4") << u"film.mp4"_s << CastMediaType::Mp4 << u"/stream/"_s;
        QTest::newRow("remote mkv") << u"film.mp4"_s << CastMediaType::Mkv << u"/stream/"_s;
        QTest::newRow("hls as one MPEG-TS stream") << u"hls/master.m3u8"_s << CastMediaType::Hls << u"/ts-stream/"_s;
    }

    void aRemoteStreamAndAnHlsSourceGoThroughTheProxy()
    {
        QFETCH(QString, path);
        QFETCH(CastMediaType, type);
        QFETCH(QString, route);
        // Only the fetch reads the stream, so nothing of it is still running when the session leaves.
        renderer->setProbesDuration(false);
        const auto session = connectedSession(*renderer);
        QVERIFY(runToEnd(session->loadMedia(media(_media.url(u"/media/"_s + path), type, false))).value);
        QVERIFY2(renderer->currentUri().startsWith(session->proxy().baseUrl() + route),
                 qPrintable(renderer->currentUri()));
        const QString didl = metadataOf(renderer->requestsFor(u"SetAVTransportURI"_s).constFirst());
        QVERIFY(didl.contains(u"<res protocolInfo=\""_s + DlnaSession::protocolInfoFor(type) + u"\">"_s));
        QTRY_VERIFY_WITH_TIMEOUT(renderer->fetchEnded(), 20000);
        // 206 is the answer to a range request, so either status means that the media was
        // delivered.
        QVERIFY2(renderer->fetchStatus() == 200 || renderer->fetchStatus() == 206,
                 qPrintable(QString::number(renderer->fetchStatus())));
        const QByteArray bytes = renderer->fetchedBytes();
        if (type == CastMediaType::Hls) {
            // The HLS result is checked by its form. Transport stream packets are 188 bytes long
            // and begin with 0x47, so finding that byte at 0 and at 188 shows that the stream
            // starts on a packet boundary and stays aligned. At least ten packets, 1880 bytes,
            // must have come.
            QVERIFY(bytes.size() >= 188 * 10);
            QCOMPARE(bytes.at(0), '\x47');
            QCOMPARE(bytes.at(188), '\x47');
        } else {
            QCOMPARE(bytes, fileBytes(filmPath()));
        }
        QVERIFY(runToEnd(session->disconnect()).value);
    }

    // With nothing loaded there is nothing to stop, so disconnecting sends no Stop and the log
    // stays empty from beginning to end.
    void aConnectWithoutMediaLeavesTheRendererAlone()
    {
        const auto session = connectedSession(*renderer);
        QCOMPARE(session->state(), SessionState::Connected);
        QVERIFY(runToEnd(session->disconnect()).value);
        QCOMPARE(session->state(), SessionState::Disconnected);
        QVERIFY(renderer->requests().isEmpty());
    }

    // The refusal comes before the session changes state, so it stays Connected. A load that fails
    // at the renderer ends in Idle instead, as errorStatuses shows.
    void aLocalHlsPlaylistIsRefusedBeforeAnyRequest()
    {
        const auto session = connectedSession(*renderer);
        const auto outcome
            = runToEnd(session->loadMedia(media(_dir.filePath(u"hls/master.m3u8"_s), CastMediaType::Hls, true)));
        QVERIFY(outcome.error);
        // runToEnd hands back the exception as a pointer, so it is thrown again here to check its
        // type.
        QVERIFY_THROWS_EXCEPTION(MediaLoadFailedException, std::rethrow_exception(outcome.error));
        QVERIFY(renderer->requests().isEmpty());
        QCOMPARE(session->state(), SessionState::Connected);
    }

    void theStartPositionWaitsForTheFirstPlaying()
    {
        renderer->setFetchesMedia(false);
        // Three scripted reports come before the renderer's own PLAYING. The STOPPED in the middle
        // checks that such a report during loading is not taken for the end of the film.
        renderer->setTransportScript({u"TRANSITIONING"_s, u"STOPPED"_s, u"TRANSITIONING"_s});
        const auto session = connectedSession(*renderer);
        CastMedia item = media(_media.url(u"/media/film.mp4"_s), CastMediaType::Mp4, false);
        item.startPosition = 90s;
        QVERIFY(runToEnd(session->loadMedia(item)).value);
        QTRY_COMPARE(renderer->requestsFor(u"Seek"_s).size(), 1);
        // Well after the first PLAYING, still one Seek.
        QTRY_VERIFY(renderer->requestsFor(u"GetTransportInfo"_s).size() >= 8);
        QCOMPARE(renderer->requestsFor(u"Seek"_s).size(), 1);
        QVERIFY(QString::fromUtf8(renderer->requestsFor(u"Seek"_s).constFirst().body)
                    .contains(u"<Target>00:01:30</Target>"_s));
        // Sent after the fourth state report, the first one saying PLAYING.
        const QStringList actions = renderer->actions();
        const qsizetype seekAt = actions.indexOf(u"Seek"_s);
        QVERIFY(actions.mid(0, seekAt).count(u"GetTransportInfo"_s) >= 4);
        // STOPPED while loading neither ended polling nor left playing.
        QVERIFY(session->isPolling());
        QCOMPARE(session->state(), SessionState::Playing);
        QVERIFY(runToEnd(session->disconnect()).value);
    }

    // The HLS stream cannot seek: it starts at the segment that holds the start position, and a seek
    // starts a new stream there; the renderer's position counts from where its stream began.
    void anHlsStreamStartsAtThePositionWithoutSeek()
    {
        // The numbers below follow from segments of 2 s: segment 0 covers 0 to 2 s, segment 1
        // covers 2 to 4 s and segment 2 covers 4 to 6 s. A start at 3 s therefore begins with
        // segment 1, and the reported position counts from 2 s.
        renderer->setProbesDuration(false);
        const auto session = connectedSession(*renderer);
        CastMedia item = media(_media.url(u"/media/hls/master.m3u8"_s), CastMediaType::Hls, false);
        item.startPosition = 3s;
        // Requests left by earlier tests would spoil the segment counts, so the shared log is
        // emptied before the load.
        _media.clearRequests();
        QVERIFY(runToEnd(session->loadMedia(item)).value);
        QTRY_VERIFY_WITH_TIMEOUT(renderer->fetchEnded(), 20000);
        QCOMPARE(_media.requestsFor("/media/hls/v0/seg0.ts").size(), 0);
        QCOMPARE(_media.requestsFor("/media/hls/v0/seg1.ts").size(), 1);
        QTRY_VERIFY(renderer->requestsFor(u"GetTransportInfo"_s).size() >= 3);
        QCOMPARE(renderer->requestsFor(u"Seek"_s).size(), 0);
        QTRY_VERIFY(session->lastPosition() >= 2s);
        QVERIFY(session->lastPosition() < 2s + 20s);
        // The duration is that of the whole source, not the 4 s that remain from segment 1 on.
        QTRY_COMPARE(session->lastDuration(), 6s);

        const QString first = renderer->currentUri();
        _media.clearRequests();
        QVERIFY(runToEnd(session->seek(4500ms)).value);
        // The seek hands the renderer a second URI in place of a Seek action. 4.5 s lies in
        // segment 2, so that segment is fetched, segment 1 is not, and the position continues from
        // 4 s.
        QCOMPARE(renderer->requestsFor(u"SetAVTransportURI"_s).size(), 2);
        QVERIFY(renderer->currentUri() != first);
        QVERIFY(renderer->currentUri().startsWith(session->proxy().baseUrl() + u"/ts-stream/"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!_media.requestsFor("/media/hls/v0/seg2.ts").isEmpty(), 20000);
        QCOMPARE(_media.requestsFor("/media/hls/v0/seg1.ts").size(), 0);
        QCOMPARE(renderer->requestsFor(u"Seek"_s).size(), 0);
        QTRY_VERIFY(session->lastPosition() >= 4s);
        QCOMPARE(session->state(), SessionState::Playing);
        QVERIFY(runToEnd(session->disconnect()).value);
    }

    void aGenuineStopEndsPollingUntilPlay()
    {
        renderer->setFetchesMedia(false);
        const auto session = connectedSession(*renderer);
        QVERIFY(runToEnd(session->loadMedia(media(_media.url(u"/media/film.mp4"_s), CastMediaType::Mp4, false))).value);
        // The renderer must have reported PLAYING before the script changes. Until then the
        // session would treat a STOPPED as part of loading, and the single scripted report would
        // be spent without effect.
        QTRY_VERIFY(renderer->requestsFor(u"GetTransportInfo"_s).size() >= 2);
        renderer->setTransportScript({u"STOPPED"_s});
        QTRY_COMPARE(session->state(), SessionState::Idle);
        QVERIFY(!session->isPolling());

        QVERIFY(runToEnd(session->play()).value);
        QCOMPARE(session->state(), SessionState::Playing);
        QVERIFY(session->isPolling());
        const qsizetype before = renderer->requestsFor(u"GetPositionInfo"_s).size();
        // At least three further position requests are needed, which one leftover poll could not
        // supply.
        QTRY_VERIFY(renderer->requestsFor(u"GetPositionInfo"_s).size() > before + 2);
        QVERIFY(runToEnd(session->disconnect()).value);
    }

    void stoppedOnlyIsIdleOnceTheGraceRunsOut()
    {
        renderer->setFetchesMedia(false);
        // At one report every 100 ms, 1000 entries last about 100 s, far beyond the 10 s wait, so
        // the renderer never gets round to reporting PLAYING.
        renderer->setTransportScript(QStringList(1000, u"STOPPED"_s));
        CastTimings timings = shortTimings();
        timings.dlnaStoppedGrace = 1500ms;
        const auto session = connectedSession(*renderer, timings);
        CastMedia item = media(_media.url(u"/media/film.mp4"_s), CastMediaType::Mp4, false);
        item.startPosition = 90s;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(runToEnd(session->loadMedia(item)).value);
        QTRY_COMPARE_WITH_TIMEOUT(session->state(), SessionState::Idle, 10000);
        // The clock starts before the load, so the measured time includes the whole grace period.
        // A lower value would mean that the session had given up early.
        QVERIFY(clock.elapsed() >= 1500);
        QVERIFY(!session->isPolling());
        // The start position waits for a PLAYING that never came, so it is dropped and not sent
        // late.
        QVERIFY(renderer->requestsFor(u"Seek"_s).isEmpty());
        QVERIFY(runToEnd(session->disconnect()).value);
    }

    void pauseSeekAndVolume()
    {
        renderer->setFetchesMedia(false);
        renderer->setVolume(35);
        const auto session = connectedSession(*renderer);
        StreamRecorder<double> volumes(session->volumeStream());
        QVERIFY(runToEnd(session->loadMedia(media(_media.url(u"/media/film.mp4"_s), CastMediaType::Mp4, false))).value);
        QTRY_VERIFY(!volumes.events.isEmpty());
        // The renderer's volume of 35 on its scale to 100 reaches the stream as a fraction of 1.
        QCOMPARE(volumes.events.constFirst(), 0.35);

        QVERIFY(runToEnd(session->pause()).value);
        QCOMPARE(session->state(), SessionState::Paused);
        QCOMPARE(renderer->transportState(), u"PAUSED_PLAYBACK"_s);
        QVERIFY(runToEnd(session->seek(30s)).value);
        // Compared at once, without waiting for a poll: a successful seek sets the position
        // itself. Only the later check for more than 30 s needs the renderer to play on.
        QCOMPARE(session->lastPosition(), 30s);
        QVERIFY(runToEnd(session->play()).value);
        QCOMPARE(session->state(), SessionState::Playing);
        QTRY_VERIFY(session->lastPosition() > 30s);
        QVERIFY(runToEnd(session->disconnect()).value);
    }

    void noVolumeWithoutRenderingControl()
    {
        renderer->setFetchesMedia(false);
        renderer->setHasRenderingControl(false);
        const auto session = connectedSession(*renderer);
        StreamRecorder<double> volumes(session->volumeStream());
        QVERIFY(runToEnd(session->loadMedia(media(_media.url(u"/media/film.mp4"_s), CastMediaType::Mp4, false))).value);
        // Four state requests show that polling is running, so the missing GetVolume is a decision
        // of the session and not a lack of time.
        QTRY_VERIFY(renderer->requestsFor(u"GetTransportInfo"_s).size() >= 4);
        QVERIFY(renderer->requestsFor(u"GetVolume"_s).isEmpty());
        QVERIFY(volumes.events.isEmpty());
        QVERIFY(runToEnd(session->disconnect()).value);
    }

    void errorStatuses()
    {
        renderer->setFetchesMedia(false);
        const auto session = connectedSession(*renderer);
        // The first call of the load fails, so Play must not follow, and the status is carried
        // into the error text. Setting it back to 200 lets the same session load again from Idle.
        renderer->setActionStatus(u"SetAVTransportURI"_s, 500);
        const auto load
            = runToEnd(session->loadMedia(media(_media.url(u"/media/film.mp4"_s), CastMediaType::Mp4, false)));
        QCOMPARE(load.errorText(), u"ProtocolException(dlna): DLNA SOAP error: HTTP 500"_s);
        // Loading to idle is allowed; the renderer was not told to play.
        QCOMPARE(session->state(), SessionState::Idle);
        QVERIFY(renderer->requestsFor(u"Play"_s).isEmpty());

        renderer->setActionStatus(u"SetAVTransportURI"_s, 200);
        QVERIFY(runToEnd(session->loadMedia(media(_media.url(u"/media/film.mp4"_s), CastMediaType::Mp4, false))).value);
        renderer->setActionStatus(u"Play"_s, 500);
        // 701 is no ordinary HTTP status, yet it is reported the same way. A rejected play or
        // pause also leaves the state as it was.
        renderer->setActionStatus(u"Pause"_s, 701);
        QCOMPARE(runToEnd(session->play()).errorText(), u"ProtocolException(dlna): DLNA SOAP error: HTTP 500"_s);
        QCOMPARE(runToEnd(session->pause()).errorText(), u"ProtocolException(dlna): DLNA SOAP error: HTTP 701"_s);
        QCOMPARE(session->state(), SessionState::Playing);
        // A renderer that rejects Stop is still left.
        renderer->setActionStatus(QString(), 500);
        QVERIFY(runToEnd(session->disconnect()).value);
        QCOMPARE(session->state(), SessionState::Disconnected);
    }

    void aHungRendererDoesNotStopPolling()
    {
        renderer->setFetchesMedia(false);
        const auto session = connectedSession(*renderer);
        QVERIFY(runToEnd(session->loadMedia(media(_media.url(u"/media/film.mp4"_s), CastMediaType::Mp4, false))).value);
        // Polls answered before the delay was set must not count towards the two requests awaited
        // below.
        renderer->clearRequests();
        renderer->setActionDelay(u"GetPositionInfo"_s, -1);
        // Each poll waits for its request's time-out, then the next one asks again.
        QTRY_VERIFY_WITH_TIMEOUT(renderer->requestsFor(u"GetPositionInfo"_s).size() >= 2, 10000);
        QVERIFY(runToEnd(session->disconnect()).value);
    }

    void aSecondLoadDuringALoadIsIgnored()
    {
        renderer->setFetchesMedia(false);
        // The delay keeps the first load waiting for its answer while the second one is made.
        // Without it the first could finish, and the second would be a normal new load.
        renderer->setActionDelay(u"SetAVTransportURI"_s, 300);
        const auto session = connectedSession(*renderer);
        auto first
            = captureOutcome(session->loadMedia(media(_media.url(u"/media/film.mp4"_s), CastMediaType::Mp4, false)));
        const auto second
            = runToEnd(session->loadMedia(media(_media.url(u"/media/other.mp4"_s), CastMediaType::Mp4, false)));
        // The ignored load ends as a success, not as an error, and the request count below shows
        // that the renderer heard of one load only.
        QVERIFY(second.value);
        QVERIFY(QCoro::waitFor(first).value);
        QCOMPARE(renderer->requestsFor(u"SetAVTransportURI"_s).size(), 1);
        QVERIFY(runToEnd(session->disconnect()).value);
    }

private:
    QString filmPath() const { return _dir.filePath(u"film.mp4"_s); }

    // A file that cannot be opened gives an empty array, so the comparison with the fetched film
    // fails in the test itself.
    static QByteArray fileBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Declared before the media double that serves it, so it is destroyed after it, and the files
    // outlive their server.
    QTemporaryDir _dir;
    RemoteMediaDouble _media;
    std::unique_ptr<DlnaRendererDouble> renderer;
};

// A Q_OBJECT class defined in a .cpp file needs its generated .moc file included after the class,
// or its slots are not linked in.
REELMONDE_GUILESS_TEST_CASE(TestDlnaSession)
#include "test_dlna_session.moc"
