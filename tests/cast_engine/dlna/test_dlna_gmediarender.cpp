/*
 * Tests the cast engine end to end on a real renderer, checking both what the session reports and
 * what the renderer itself answers when asked over SOAP. initTestCase() makes the media once and
 * serves its folder over HTTP; both tests use that folder and server. One test goes through
 * CastService with a local file and then an HLS source, the other builds a DlnaSession directly to
 * check a start position. Playback runs in real time, so the checks poll the reported position
 * with generous time limits and compare against ranges.
 */
#include "cast_engine/core/cast_service.h"
#include "cast_engine/core/discovery_manager.h"
#include "cast_engine/core/proxy/media_proxy.h"
#include "cast_engine/protocols/dlna/dlna_discovery_provider.h"
#include "cast_engine/protocols/dlna/dlna_http_client.h"
#include "cast_engine/protocols/dlna/dlna_session.h"
#include "cast_engine/protocols/dlna/dlna_soap_builder.h"
#include "cast_engine/protocols/dlna/dlna_soap_parser.h"
#include "cast_engine/stream_recorder.h"
#include "cast_engine/task_outcome.h"
#include "cast_engine/test_printers.h"
#include "doubles/cast/media_fixtures.h"
#include "doubles/cast/remote_media_double.h"
#include "support/test_case.h"

#include <QTemporaryDir>
#include <QTest>

using namespace cast_engine;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Casts to Debian's gmediarender, a real UPnP AV renderer, inside the two-namespace LAN that
// gmediarender_lan.sh makes: real multicast discovery, then a local MP4 and an HLS source.
class TestDlnaGmediarender : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        _rendererIp = qEnvironmentVariable("CAST_LAN_RECEIVER_IP");
        // A skip in initTestCase() skips every test of the class, so a run outside the LAN does
        // not count as a failure.
        if (_rendererIp.isEmpty())
            QSKIP("runs inside the LAN that gmediarender_lan.sh makes");
        QVERIFY(_dir.isValid());
        QString error;
        QVERIFY2(MediaFixtures::make(_dir.path(), &error), qPrintable(error));
        // The length of 30 s is what the duration range and the seek target further down are
        // chosen for.
        QVERIFY2(MediaFixtures::makeMp4(_dir.filePath(u"film.mp4"_s), 30, &error), qPrintable(error));
        QVERIFY(_media.listen());
        // The folder is served as a whole, so the long HLS files that a later test adds are
        // reachable under /media/ too.
        _media.serveDirectory("/media/", _dir.path());
    }

    void castsThroughTheEngine()
    {
        auto provider = std::make_shared<DlnaDiscoveryProvider>();
        auto manager = std::make_unique<DiscoveryManager>(QList<std::shared_ptr<DeviceDiscoveryProvider>> {provider});
        // The service makes its sessions through this function, so each connect() below yields a
        // new DLNA session for the device.
        CastService service(std::move(manager), [](const CastDevice &device) -> std::shared_ptr<CastSession> {
            return DlnaSession::fromDevice(device);
        });

        // Real multicast: the renderer answers within the MX of 3 s.
        StreamRecorder<QList<CastDevice>> found(service.startDiscovery());
        QTRY_VERIFY_WITH_TIMEOUT(device(found).has_value(), 15000);
        const CastDevice renderer = *device(found);
        service.stopDiscovery();
        QCOMPARE(renderer.addressText(), _rendererIp);
        QVERIFY(renderer.metadata().contains(u"avTransportControlUrl"_s));

        // A local MP4: load, pause, seek, play, disconnect.
        auto connected = runToEnd(service.connect(renderer));
        QVERIFY2(!connected.error, qPrintable(connected.errorText()));
        std::shared_ptr<CastSession> session = *connected.value;
        // Recording starts before the media is loaded, so the check near the end can find the
        // pause among all the states passed through.
        StreamRecorder<SessionState> states(session->stateStream());
        CastMedia film;
        film.url = _dir.filePath(u"film.mp4"_s);
        film.isLocalFile = true;
        film.type = CastMediaType::Mp4;
        film.title = u"Test film"_s;
        const auto loaded = runToEnd(session->loadMedia(film));
        QVERIFY2(loaded.value, qPrintable(loaded.errorText()));
        // No play() has been called: loading alone must start playback, and an advancing position
        // proves it better than the state does.
        QTRY_VERIFY_WITH_TIMEOUT(session->lastPosition() >= 2s, 20000);
        QCOMPARE(session->state(), SessionState::Playing);
        // A second either way allows for the encoded length and for durations read in whole
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(session->lastDuration() >= 29s && session->lastDuration() <= 31s, 10000);

        QVERIFY(runToEnd(session->pause()).value);
        QCOMPARE(session->state(), SessionState::Paused);
        // The renderer's own reports keep it paused and its position still.
        StreamRecorder<std::chrono::milliseconds> positions(session->positionStream());
        // Three reports are enough to catch a renderer that plays on although the session already
        // says Paused.
        QTRY_VERIFY_WITH_TIMEOUT(positions.events.size() >= 3, 10000);
        QCOMPARE(session->state(), SessionState::Paused);
        // Position texts are read with their fractions dropped, so a still position may differ by
        // up to a second between reports.
        QVERIFY(positions.events.constLast() - positions.events.constFirst() <= 1s);

        QVERIFY(runToEnd(session->seek(15s)).value);
        QVERIFY(runToEnd(session->play()).value);
        QCOMPARE(session->state(), SessionState::Playing);
        // Passing 16 s shows that playback moved on from the 15 s target, and staying below 28 s
        // that it did not run to the end of the 30 s film.
        QTRY_VERIFY_WITH_TIMEOUT(session->lastPosition() >= 16s, 15000);
        QVERIFY(session->lastPosition() < 28s);
        QCOMPARE(session->state(), SessionState::Playing);
        QVERIFY(states.events.contains(SessionState::Paused));

        const QString avTransport = renderer.metadata().value(u"avTransportControlUrl"_s);
        QVERIFY(runToEnd(session->disconnect()).value);
        // Asks the renderer itself, because the session's own state would not show whether the
        // device really stopped.
        QCOMPARE(transportState(avTransport), u"STOPPED"_s);

        // An HLS source of the media double, as one MPEG-TS stream through the proxy.
        auto again = runToEnd(service.connect(renderer));
        QVERIFY2(!again.error, qPrintable(again.errorText()));
        session = *again.value;
        CastMedia stream;
        stream.url = _media.url(u"/media/hls/master.m3u8"_s);
        stream.type = CastMediaType::Hls;
        stream.title = u"Test stream"_s;
        const auto streamed = runToEnd(session->loadMedia(stream));
        QVERIFY2(streamed.value, qPrintable(streamed.errorText()));
        QTRY_VERIFY_WITH_TIMEOUT(session->lastPosition() >= 2s, 20000);
        QCOMPARE(session->state(), SessionState::Playing);
        // Here the session is not disconnected first: disposing of the service must stop the
        // renderer by itself.
        QVERIFY(runToEnd(service.dispose()).value);
        QCOMPARE(transportState(avTransport), u"STOPPED"_s);
    }

    // A 30-s start position on a live HLS-to-TS stream: the stream begins at the segment that holds
    // it, and the renderer plays from there.
    void resumesAnHlsCastWhereItStopped()
    {
        QString error;
        QVERIFY2(MediaFixtures::makeLongHls(_dir.path(), &error), qPrintable(error));
        const std::optional<CastDevice> renderer = discover();
        QVERIFY(renderer);
        auto session = DlnaSession::fromDevice(*renderer);
        QVERIFY(!runToEnd(session->connect()).error);
        CastMedia stream;
        stream.url = _media.url(u"/media/long/master.m3u8"_s);
        stream.type = CastMediaType::Hls;
        stream.title = u"Long stream"_s;
        stream.startPosition = 30s;
        // Empties the request log so that the segment checks below see only what this load
        // fetched.
        _media.clearRequests();
        const auto loaded = runToEnd(session->loadMedia(stream));
        QVERIFY2(loaded.value, qPrintable(loaded.errorText()));
        // Playing for a few seconds past the start, and within one segment of where it was asked to.
        const std::chrono::milliseconds segment(MediaFixtures::longHlsSegmentSeconds * 1000);
        StreamRecorder<std::chrono::milliseconds> positions(session->positionStream());
        // The stream can begin only at a segment start, which may lie up to one segment before 30
        // s. With segments of 10 s, for example, it could start at 20 s, and passing 22 s would
        // show 2 s of playing.
        QTRY_VERIFY_WITH_TIMEOUT(positions.events.size() >= 4 && session->lastPosition() > 30s - segment + 2s, 30000);
        QCOMPARE(session->state(), SessionState::Playing);
        QVERIFY2(session->lastPosition() < 30s + segment + 10s,
                 qPrintable(QString::number(session->lastPosition().count())));
        // The duration is that of the whole source, although the stream sent begins partway
        // through it.
        QCOMPARE(session->lastDuration(), std::chrono::milliseconds(MediaFixtures::longHlsSeconds * 1000));
        // The renderer's first video bytes were those of the segment that holds 30 s.
        const int first = 30 / MediaFixtures::longHlsSegmentSeconds;
        // The division gives the index of the segment that holds 30 s: with 10 s segments, 30 / 10
        // = 3, so segments 0 to 2 must not be requested and segment 3 must be.
        for (int i = 0; i < first; ++i)
            QCOMPARE(_media.requestsFor("/media/long/v0/seg" + QByteArray::number(i) + ".ts").size(), 0);
        QVERIFY(!_media.requestsFor("/media/long/v0/seg" + QByteArray::number(first) + ".ts").isEmpty());
        QVERIFY(runToEnd(session->disconnect()).value);
    }

private:
    // Runs a search of its own without CastService and returns a copy of the device, so provider
    // and recorder can go when it returns. The result is empty if the renderer is not seen within
    // 15 s.
    std::optional<CastDevice> discover()
    {
        DlnaDiscoveryProvider provider;
        StreamRecorder<QList<CastDevice>> found(provider.startDiscovery(15s));
        if (!waitFor([&] { return device(found).has_value(); }, 15000))
            return std::nullopt;
        provider.stopDiscovery();
        return device(found);
    }

    // Looks through all recorded lists, not just the latest, so a renderer that has since dropped
    // out of the list is still found. The name keeps other devices out.
    std::optional<CastDevice> device(const StreamRecorder<QList<CastDevice>> &found) const
    {
        for (const QList<CastDevice> &list : found.events) {
            for (const CastDevice &candidate : list) {
                if (candidate.name() == u"LAN Renderer"_s)
                    return candidate;
            }
        }
        return std::nullopt;
    }

    // Sends GetTransportInfo with a client of its own, independent of any session, so it also
    // works after a disconnect. A failed request returns its error text, which then shows up in
    // the failed comparison.
    static QString transportState(const QString &avTransport)
    {
        const DlnaHttpClient client(10s);
        const auto answer
            = runToEnd(client.sendAction(avTransport, DlnaSoapBuilder::avTransportService.toString(),
                                         u"GetTransportInfo"_s, DlnaSoapBuilder::buildGetTransportInfo()));
        return answer.value ? DlnaSoapParser::parseTransportInfo(*answer.value) : answer.errorText();
    }

    QString _rendererIp;
    // Declared before the media server, so it is destroyed after it and the folder outlives the
    // server that reads from it.
    QTemporaryDir _dir;
    RemoteMediaDouble _media;
};

REELMONDE_GUILESS_TEST_CASE(TestDlnaGmediarender)
#include "test_dlna_gmediarender.moc"
