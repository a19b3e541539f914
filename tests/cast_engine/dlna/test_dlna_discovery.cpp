/*
 * Drives the DLNA discovery provider against local doubles: a UDP responder for the searches and
 * HTTP servers for the device descriptions. Most tests script the responder's answers first, then
 * point a provider at its loopback port and let a StreamRecorder collect the device lists until
 * the stream ends. The answers must be set before startDiscovery(), or the first search could go
 * out with nothing to answer it. Other tests call the description fetch directly, make the socket
 * fail, or search for a separate receiver program. init() replaces the doubles before each test,
 * so request logs start empty.
 */
#include "cast_engine/protocols/dlna/dlna_discovery_provider.h"
#include "cast_engine/protocols/dlna/ssdp_message.h"
#include "cast_engine/stream_recorder.h"
#include "cast_engine/task_outcome.h"
#include "doubles/cast/dlna_renderer_double.h"
#include "doubles/cast/remote_media_double.h"
#include "doubles/cast/ssdp_responder_double.h"
#include "support/fail_on_warnings.h"
#include "support/test_case.h"

#include <QProcess>
#include <QTest>
#include <QUdpSocket>

#include <memory>
#include <stdexcept>

using namespace cast_engine;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The description time-out is half the search time, so a fetch begun in the first 1.5 s of a
// search gives up before the search ends. The 3 s also leave room for the repeated search, which
// may come up to 2.5 s after the first.
CastTimings shortTimings()
{
    CastTimings timings;
    timings.ssdpSearch = 3s;
    timings.dlnaDescriptionTimeout = 1500ms;
    return timings;
}

QByteArray local(quint16 port, const QByteArray &path)
{
    return "http://127.0.0.1:" + QByteArray::number(port) + path;
}

// Keeps the order and any duplicates, so comparing with a one-element list also proves that no
// other device was reported and none twice.
QStringList ids(const QList<CastDevice> &devices)
{
    QStringList list;
    for (const CastDevice &device : devices)
        list.append(device.id());
    return list;
}

} // namespace

class TestDlnaDiscovery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function, and a failed check here keeps that function
    // from running. Assigning the new doubles destroys those of the previous test, along with
    // their recorded requests.
    void init()
    {
        failOnUnexpectedWarnings();
        responder = std::make_unique<SsdpResponderDouble>();
        QVERIFY(responder->listen());
        renderer = std::make_unique<DlnaRendererDouble>();
        QVERIFY(renderer->listen());
        media = std::make_unique<RemoteMediaDouble>();
        QVERIFY(media->listen());
    }

    void searchesTwiceAndReportsTheRenderer()
    {
        responder->setAnswers({SsdpResponderDouble::rendererAnswer(renderer->descriptionUrl().toLatin1(),
                                                                   "uuid:0e1f5d3a-renderer-double")});
        // The third argument is where the searches are sent: the responder's loopback port here,
        // in place of the multicast group.
        DlnaDiscoveryProvider provider({}, {}, {QHostAddress::LocalHost, responder->port()}, shortTimings());
        StreamRecorder<QList<CastDevice>> recorder(provider.startDiscovery(1s));

        QTRY_COMPARE_WITH_TIMEOUT(responder->received().size(), 2, 5000);
        const QByteArray search = SsdpMessage::mSearch(u"urn:schemas-upnp-org:device:MediaRenderer:1"_s).toLatin1();
        QCOMPARE(responder->received().at(0).data, search);
        QCOMPARE(responder->received().at(1).data, search);
        // The lower bound shows a repeat spaced in time, not two datagrams sent back to back; the
        // wide upper bound allows for a slow machine.
        const qint64 gap = responder->received().at(1).arrivedAfter - responder->received().at(0).arrivedAfter;
        QVERIFY2(gap >= 450 && gap < 2500, qPrintable(QString::number(gap)));

        QTRY_VERIFY_WITH_TIMEOUT(!recorder.events.isEmpty(), 5000);
        const CastDevice device = recorder.events.constLast().constFirst();
        QCOMPARE(device.id(), DlnaRendererDouble::udn.toString());
        QCOMPARE(device.name(), u"Living Room TV"_s);
        QCOMPARE(device.protocol(), CastProtocol::Dlna);
        QCOMPARE(device.addressText(), u"127.0.0.1"_s);
        QCOMPARE(device.port(), int(renderer->port()));
        // A session is later built from these metadata entries alone: DlnaSession::fromDevice()
        // throws when avTransportControlUrl is missing.
        QCOMPARE(device.metadata().value(u"avTransportControlUrl"_s), renderer->controlUrl(u"AVTransport"_s));
        QCOMPARE(device.metadata().value(u"renderingControlUrl"_s), renderer->controlUrl(u"RenderingControl"_s));
        QCOMPARE(device.metadata().value(u"connectionManagerControlUrl"_s),
                 renderer->controlUrl(u"ConnectionManager"_s));
        QCOMPARE(device.metadata().value(u"manufacturer"_s), u"Reelmonde Test Lab"_s);
        QCOMPARE(device.metadata().value(u"modelName"_s), u"Renderer Double"_s);

        // The search reports for its own time only, then its stream ends.
        QTRY_VERIFY_WITH_TIMEOUT(recorder.ended(), 8000);
        // Both searches get an answer, so the same renderer is announced twice, yet each list must
        // hold it once.
        for (const QList<CastDevice> &list : std::as_const(recorder.events))
            QCOMPARE(list.size(), 1);
        QVERIFY(recorder.errors.isEmpty());
    }

    void untrustedLocationsAreNotFetched()
    {
        media->serveBytes("/good.xml", renderer->description(), "text/xml");
        const quint16 port = media->port();
        // The first four locations each break one rule: an address other than the responder's, the
        // ftp scheme, a host name in place of an address, and the file scheme. Only the last is
        // plain http on the address that answered.
        responder->setAnswers({
            SsdpResponderDouble::rendererAnswer("http://127.0.0.2:" + QByteArray::number(port) + "/other-host.xml",
                                                "uuid:other-host"),
            SsdpResponderDouble::rendererAnswer("ftp://127.0.0.1:" + QByteArray::number(port) + "/ftp.xml", "uuid:ftp"),
            SsdpResponderDouble::rendererAnswer("http://localhost:" + QByteArray::number(port) + "/name.xml",
                                                "uuid:name"),
            SsdpResponderDouble::rendererAnswer("file:///etc/hostname", "uuid:file"),
            SsdpResponderDouble::rendererAnswer(local(port, "/good.xml"), "uuid:good"),
        });
        DlnaDiscoveryProvider provider({}, {}, {QHostAddress::LocalHost, responder->port()}, shortTimings());
        StreamRecorder<QList<CastDevice>> recorder(provider.startDiscovery(1s));

        // Waiting for the end, not for the first list, gives a wrongly accepted location the whole
        // search time to show up.
        QTRY_VERIFY_WITH_TIMEOUT(recorder.ended(), 8000);
        QVERIFY(!recorder.events.isEmpty());
        // The id is the UDN read from the description, not the "uuid:good" of the search answer.
        QCOMPARE(ids(recorder.events.constLast()), QStringList {DlnaRendererDouble::udn.toString()});
        // The device list alone would not prove this, since a refused location and a failed fetch
        // both leave no device. The request log shows whether a fetch was tried.
        for (const MediaDoubleRequest &request : media->requests())
            QCOMPARE(request.path, QByteArray("/good.xml"));
    }

    void aHangingOrOversizedDescriptionDropsOnlyThatRenderer()
    {
        media->serveBytes("/good.xml", renderer->description(), "text/xml");
        MediaDoubleRoute hanging;
        // At 20 bytes a second the 100000 bytes would take 5000 s. Data keeps trickling in, so
        // only a limit on the whole fetch ends it, after about 30 bytes at 1500 ms.
        hanging.generatedSize = 100000;
        hanging.pattern = "<x/>";
        hanging.bytesPerSecond = 20;
        media->setRoute("/hanging.xml", hanging);
        MediaDoubleRoute oversized;
        // The body has no end, so the reading must be stopped by the size limit or the time-out.
        // Its well-formed friendlyName elements must not turn the cut-off text into a device.
        oversized.endless = true;
        oversized.pattern = "<friendlyName>Big</friendlyName>";
        media->setRoute("/oversized.xml", oversized);
        const quint16 port = media->port();
        // The two bad renderers are listed ahead of the good one, so the good one has to get
        // through while their fetches are still open or have failed.
        responder->setAnswers({SsdpResponderDouble::rendererAnswer(local(port, "/hanging.xml"), "uuid:hanging"),
                               SsdpResponderDouble::rendererAnswer(local(port, "/oversized.xml"), "uuid:oversized"),
                               SsdpResponderDouble::rendererAnswer(local(port, "/good.xml"), "uuid:good")});
        DlnaDiscoveryProvider provider({}, {}, {QHostAddress::LocalHost, responder->port()}, shortTimings());
        StreamRecorder<QList<CastDevice>> recorder(provider.startDiscovery(1s));

        QTRY_VERIFY_WITH_TIMEOUT(recorder.ended(), 8000);
        QVERIFY(!recorder.events.isEmpty());
        QCOMPARE(ids(recorder.events.constLast()), QStringList {DlnaRendererDouble::udn.toString()});
    }

    void aFloodOfAnswersFetchesBoundedly()
    {
        // A slow body keeps each fetch open until its 1500 ms time-out, so the number of requests
        // seen meanwhile equals the number of fetches running at once.
        MediaDoubleRoute hanging;
        hanging.generatedSize = 100000;
        hanging.pattern = "<x/>";
        hanging.bytesPerSecond = 20;
        media->setRoute("/hanging.xml", hanging);
        QList<QByteArray> answers;
        // Each answer has its own uuid, so the 40 cannot be taken for repeats of one renderer
        // although they share a location.
        for (int i = 0; i < 40; ++i)
            answers.append(SsdpResponderDouble::rendererAnswer(local(media->port(), "/hanging.xml"),
                                                               "uuid:flood-" + QByteArray::number(i)));
        responder->setAnswers(answers);
        DlnaDiscoveryProvider provider({}, {}, {QHostAddress::LocalHost, responder->port()}, shortTimings());
        StreamRecorder<QList<CastDevice>> recorder(provider.startDiscovery(1s));
        QTRY_COMPARE(responder->received().size(), 2);
        QTRY_COMPARE(media->requestsFor("/hanging.xml").size(), DlnaDiscoveryProvider::maxConcurrentFetches);
        // Both searches have been answered in full; still no more fetches than the bound.
        letTimePass(300);
        // This check has to come before the first fetches reach their 1500 ms time-out, because a
        // slot freed by then could go to a waiting answer and raise the count.
        QCOMPARE(media->requestsFor("/hanging.xml").size(), DlnaDiscoveryProvider::maxConcurrentFetches);
    }

    void descriptionFetchLimits()
    {
        MediaDoubleRoute hanging;
        hanging.generatedSize = 100000;
        hanging.pattern = "<x/>";
        hanging.bytesPerSecond = 20;
        media->setRoute("/hanging.xml", hanging);
        MediaDoubleRoute oversized;
        oversized.endless = true;
        oversized.pattern = "0123456789";
        media->setRoute("/oversized.xml", oversized);
        media->serveBytes("/error.xml", "<html>gone</html>", "text/html", 404);
        // The redirect leads to a page that can be read, so following it would give a value. The
        // error expected below therefore shows that it was not followed.
        media->redirect("/moved.xml", local(media->port(), "/error.xml"));

        // The fetch gives up on its own time-out, long before the test's deadline.
        const auto hung = runWithin(DlnaDiscoveryProvider::fetchDescription(media->url(u"/hanging.xml"_s), 1500ms,
                                                                            DlnaDiscoveryProvider::maxDescriptionBytes),
                                    10s);
        // This tells the two time limits apart: finished is true only if the fetch ended by itself
        // at about 1500 ms, not because runWithin() reached its 10 s.
        QVERIFY(hung.finished);
        QVERIFY(hung.error);
        const auto big = runToEnd(DlnaDiscoveryProvider::fetchDescription(media->url(u"/oversized.xml"_s), 10s,
                                                                          DlnaDiscoveryProvider::maxDescriptionBytes));
        QVERIFY(big.error);
        // An error page is read like any other answer; a redirect is not followed.
        const auto errorPage = runToEnd(DlnaDiscoveryProvider::fetchDescription(
            media->url(u"/error.xml"_s), 10s, DlnaDiscoveryProvider::maxDescriptionBytes));
        // The body is returned in spite of the 404 status; a page like this holds no description
        // fields, so parsing it gives no control URL.
        QCOMPARE(errorPage.value, std::optional(u"<html>gone</html>"_s));
        const auto moved = runToEnd(DlnaDiscoveryProvider::fetchDescription(
            media->url(u"/moved.xml"_s), 10s, DlnaDiscoveryProvider::maxDescriptionBytes));
        QVERIFY(moved.error);
    }

    void aRestartedSearchIsNotCutShort()
    {
        responder->setAnswers({SsdpResponderDouble::rendererAnswer(renderer->descriptionUrl().toLatin1(),
                                                                   "uuid:0e1f5d3a-renderer-double")});
        CastTimings timings = shortTimings();
        // With 2 s a search and a restart after about 1 s, a timer left over from the first search
        // would fire about 1 s into the second.
        timings.ssdpSearch = 2s;
        DlnaDiscoveryProvider provider({}, {}, {QHostAddress::LocalHost, responder->port()}, timings);
        QElapsedTimer clock;
        clock.start();
        auto first = std::make_unique<StreamRecorder<QList<CastDevice>>>(provider.startDiscovery(1s));
        QTRY_VERIFY_WITH_TIMEOUT(!first->events.isEmpty(), 5000);
        // Tops the elapsed time up to 1000 ms. If finding the renderer took 300 ms this waits 700
        // ms; if it took longer than a second, the maximum keeps the wait from going negative.
        letTimePass(int(std::max<qint64>(0, 1000 - clock.elapsed())));
        provider.stopDiscovery();
        // The first stream has to end on stopDiscovery() before the provider is started again.
        QTRY_VERIFY(first->ended());

        clock.restart();
        StreamRecorder<QList<CastDevice>> second(provider.startDiscovery(1s));
        // Past the moment the first search's time would have run out.
        letTimePass(1500);
        // On a slow machine the wait may overrun until the second search is rightly over, so the
        // check applies only while its 2 s cannot have passed.
        if (clock.elapsed() < 1900)
            QVERIFY(!second.ended());
        QVERIFY(!second.events.isEmpty());
        QCOMPARE(ids(second.events.constLast()), QStringList {DlnaRendererDouble::udn.toString()});
        QTRY_VERIFY_WITH_TIMEOUT(second.ended(), 5000);
        // The second search must get its full 2 s; 100 ms are left for timer inaccuracy.
        QVERIFY(clock.elapsed() >= 1900);
    }

    void aSocketThatCannotBindEndsTheSearchWithTheError()
    {
        // Must be registered before the search starts. Qt Test also fails the test if the
        // announced message never arrives, so this line checks the warning as well.
        QTest::ignoreMessage(QtWarningMsg, "DLNA search failed: address in use");
        // The first argument makes the provider's socket, and throwing from it plays a failed
        // bind. The return type has to be written out because the body has no return statement to
        // deduce it from.
        DlnaDiscoveryProvider provider([](const QHostAddress &, quint16) -> std::unique_ptr<QUdpSocket> {
            throw std::runtime_error("address in use");
        });
        StreamRecorder<QList<CastDevice>> recorder(provider.startDiscovery(1s));
        QTRY_VERIFY(recorder.ended());
        // The stream carries the bare exception text; the "DLNA search failed" prefix belongs to
        // the logged warning only.
        QCOMPARE(recorder.errors, QStringList {u"address in use"_s});
        QVERIFY(recorder.events.isEmpty());
    }

    void theReceiverDoubleProgramIsFound()
    {
        const QString path = qEnvironmentVariable("RECEIVER_DOUBLE_PROGRAM");
        QVERIFY2(!path.isEmpty(), "RECEIVER_DOUBLE_PROGRAM names no program: run the test through ctest");
        QProcess program;
        program.start(path, {u"--name"_s, u"Program TV"_s});
        QVERIFY(program.waitForStarted(5000));
        QMap<QString, QString> printed;
        // The condition is run again on each poll, and printed keeps the lines gathered by earlier
        // polls.
        QTRY_VERIFY_WITH_TIMEOUT(readPorts(program, printed), 10000);
        DlnaDiscoveryProvider provider(
            {}, {}, {QHostAddress::LocalHost, quint16(printed.value(u"ssdp-port"_s).toUInt())}, shortTimings());
        StreamRecorder<QList<CastDevice>> recorder(provider.startDiscovery(1s));
        QTRY_VERIFY_WITH_TIMEOUT(!recorder.events.isEmpty(), 5000);
        const CastDevice device = recorder.events.constLast().constFirst();
        QCOMPARE(device.name(), u"Program TV"_s);
        QCOMPARE(device.port(), printed.value(u"renderer-port"_s).toInt());
        // Rebuilding the printed URL from the device's port shows that this is the port the
        // description was fetched from.
        QCOMPARE(u"http://127.0.0.1:"_s + QString::number(device.port()) + u"/desc.xml"_s,
                 printed.value(u"description"_s));
        // Waiting after the kill lets the process end before its QProcess object is destroyed.
        program.kill();
        program.waitForFinished(5000);
    }

private:
    /// Collects the program's "name=value" lines; true once all three arrived.
    static bool readPorts(QProcess &program, QMap<QString, QString> &printed)
    {
        // Takes whole lines only; a line that has arrived in part stays in the buffer for the next
        // poll.
        while (program.canReadLine()) {
            const QString line = QString::fromUtf8(program.readLine()).trimmed();
            printed.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
        }
        return printed.contains(u"ssdp-port"_s) && printed.contains(u"renderer-port"_s)
            && printed.contains(u"description"_s);
    }

    std::unique_ptr<SsdpResponderDouble> responder;
    std::unique_ptr<DlnaRendererDouble> renderer;
    std::unique_ptr<RemoteMediaDouble> media;
};

REELMONDE_GUILESS_TEST_CASE(TestDlnaDiscovery)
#include "test_dlna_discovery.moc"
