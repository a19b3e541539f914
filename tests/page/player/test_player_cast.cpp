#include "cast/cast_service.h"
#include "cast_engine/protocols/dlna/dlna_discovery_provider.h"
#include "cast_engine/protocols/dlna/dlna_session.h"
#include "doubles/cast/dlna_renderer_double.h"
#include "doubles/cast/ssdp_responder_double.h"
#include "doubles/fake_cast_engine.h"
#include "page/player/cast_sheet_body_state.h"
#include "page/player/library_aporte_player_controller.h"
#include "page/player/player_cast_mode.h"
#include "player_window_fixture.h"
#include "support/fail_on_warnings.h"
#include "support/lookup_value.h"
#include "support/test_case.h"

#include <QQuickStyle>
#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using cast_engine::CastProtocol;
using cast_engine::SessionState;

namespace {

// The player page in a real window on the real libmpv with the sample film from the media-server double,
// and the application's cast controller over the fake engine: a DLNA and a Google Cast receiver.
struct CastWindowPage
{
    PlayerWindowPage page;
    FakeCastEngine fake;
    std::unique_ptr<CastService> service;

    // Over the fake engine, or over the engine `setup` describes.
    bool start(int width, bool dark, std::optional<CastEngineSetup> setup = std::nullopt)
    {
        fake.dlnaDevices = {FakeCastEngine::device(u"tv-1"_s, u"Living room TV"_s, CastProtocol::Dlna)};
        fake.chromecastDevices = {FakeCastEngine::device(u"cc-1"_s, u"Bedroom"_s, CastProtocol::Chromecast)};
        if (!page.start(width, dark))
            return false;
        service = std::make_unique<CastService>(setup ? std::move(*setup) : fake.setup(700ms));
        service->setRestartDiscoveryWait(10ms);
        service->setResumeSeekWait(30ms);
        service->setPollPeriod(100ms);
        service->setWindow(page.window.shell.window());
        CastService::attach(page.window.shell.engine.get(), service.get());
        return true;
    }
    void openFilm(int entryId = 42)
    {
        page.open({{u"mediaUrl"_s, page.backend.films.url(u"/stream")},
                   {u"entryId"_s, entryId},
                   {u"thumbnailUrl"_s, QString()}});
    }
    LibraryAportePlayerController *controller() const { return page.controller(); }
    PlayerCastMode *castMode() const { return page.window.topPage()->property("castMode").value<PlayerCastMode *>(); }
    // Visible items named `name` anywhere in the window (the sheets stand outside the page), top to bottom.
    QList<QQuickItem *> visible(const QString &name) const
    {
        QList<QQuickItem *> found;
        QList<QQuickItem *> pending {page.window.shell.window()->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeLast();
            if (!item->isVisible() || item->opacity() <= 0)
                continue;
            if (item->objectName() == name)
                found.append(item);
            pending.append(item->childItems());
        }
        std::stable_sort(found.begin(), found.end(),
                         [](QQuickItem *a, QQuickItem *b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
        return found;
    }
    QQuickItem *one(const QString &name) const { return visible(name).value(0); }
    CastSheetBodyState *picker() const
    {
        QQuickItem *panel = one(u"castList"_s);
        if (!panel)
            panel = one(u"castSearching"_s);
        if (!panel)
            panel = one(u"castConnectedPanel"_s);
        return panel ? panel->parentItem()->property("picker").value<CastSheetBodyState *>() : nullptr;
    }
    QStringList rows() const
    {
        QStringList lines;
        for (QQuickItem *row : visible(u"castDevice"_s))
            lines.append(row->property("name").toString() + u" · "_s + row->property("label").toString());
        return lines;
    }
    // Shows the controls, then clicks.
    void tap(const QString &name)
    {
        page.controls()->activity(false);
        QTRY_VERIFY(one(name));
        page.window.click(one(name));
    }
    // Waits for the sheet to stop sliding: the named item keeps its place.
    bool settledAt(const QString &name) const
    {
        return waitFor(
            [this, name, last = -1.0]() mutable {
                QQuickItem *item = one(name);
                if (!item)
                    return false;
                const double y = item->mapToScene({}).y();
                const bool still = y == last;
                last = y;
                letTimePass(60);
                return still;
            },
            5000);
    }
    void shot(const QString &name, const QString &look) { page.window.saveScreenshot(name + u'-' + look); }
    bool localPlaying() const { return controller()->player() && controller()->player()->playing(); }
};

// The run that takes the screenshots (REELMONDE_TEST_CAST_LOOKS set) walks the looks in both themes at both
// widths and nothing else; the quick run walks one look.
bool walksEveryLook()
{
    return qEnvironmentVariableIsSet("REELMONDE_TEST_CAST_LOOKS");
}

void addCastLooks()
{
    if (walksEveryLook()) {
        addPlayerLooks();
        return;
    }
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("dark");
    QTest::newRow("light 1200") << 1200 << false;
}

} // namespace

// Casting from the player page: the picker, the overlay, the controls on the television, the way back to
// local playback, leaving the page while the cast goes on and the page that adopts it.
class TestPlayerCast : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        QQuickStyle::setStyle(u"Material"_s);
    }
    void init() { failOnUnexpectedWarnings(); }

    void castsAndComesBackPaused_data() { addCastLooks(); }
    void castsAndComesBackPaused()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        const QString look = playerLook(width, dark);
        CastWindowPage w;
        QVERIFY(w.start(width, dark));
        w.openFilm();
        QTRY_VERIFY_WITH_TIMEOUT(w.localPlaying(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(w.controller()->player()->position() > 1.0, 10000);
        QVERIFY(w.service->playerPageVisible());

        // The picker searches, then lists the receivers in the controller's order.
        w.tap(u"playerCast"_s);
        QVERIFY(w.settledAt(u"castSearching"_s));
        w.shot(u"cast-picker-searching"_s, look);
        QTRY_COMPARE_WITH_TIMEOUT(w.rows(), (QStringList {u"Bedroom · Google Cast"_s, u"Living room TV · DLNA"_s}),
                                  5000);
        w.shot(u"cast-picker-list"_s, look);

        // Connecting: a spinner on the row, the other rows inert. The receiver gets the URL with a fresh
        // token; the context keeps the page's own, which a later page compares.
        w.picker()->setUrlRefresher([](QString url) -> QCoro::Task<QString> { co_return url + u"&token=fresh"_s; });
        w.fake.holdLoads = true;
        w.page.window.click(w.visible(u"castDevice"_s).at(1));
        QTRY_VERIFY(w.one(u"castDeviceSpinner"_s));
        w.page.window.click(w.visible(u"castDevice"_s).at(0));
        w.shot(u"cast-picker-connecting"_s, look);
        QVERIFY(!w.fake.session(u"cc-1"_s));
        const auto session = w.fake.session(u"tv-1"_s);
        QVERIFY(session);
        session->holdLoad = false;

        // Connected: the local player stops and the overlay shows.
        QTRY_VERIFY_WITH_TIMEOUT(w.castMode()->casting(), 5000);
        QTRY_VERIFY(!w.one(u"castDevice"_s));
        QVERIFY(w.one(u"playerCastOverlay"_s));
        QVERIFY(!w.localPlaying());
        QVERIFY(w.controller()->castActive());
        QCOMPARE(session->loads.size(), 1);
        const cast_engine::CastMedia media = session->loads.first();
        QVERIFY(media.url.contains(u"/stream"));
        QVERIFY(media.url.endsWith(u"&token=fresh"));
        QCOMPARE(w.service->playbackContext()->url, w.controller()->mediaUrl());
        QCOMPARE(w.service->playbackContext()->entryId, std::optional<int>(42));
        QVERIFY(media.startPosition && *media.startPosition > 1s);
        // While casting only the controls the television has.
        QVERIFY(!w.one(u"playerVolume"_s));
        QVERIFY(!w.one(u"playerFullscreen"_s));
        QVERIFY(!w.one(u"playerSpeedChip"_s));
        QCOMPARE(w.one(u"playerCastOverlay"_s)->property("deviceName").toString(), u"Living room TV"_s);
        w.page.controls()->activity(false);
        w.shot(u"cast-overlay"_s, look);

        // The slider follows the television.
        session->updatePosition(9s);
        QTRY_COMPARE(propertyOf(w.one(u"playerSlider"_s), "value").toDouble(), 9000.0);

        // A drag moves the shown position and seeks the television once, on release.
        QQuickItem *slider = w.one(u"playerSlider"_s);
        session->calls.clear();
        const QPointF from = slider->mapToScene(QPointF(slider->width() * 0.2, slider->height() / 2));
        const QPointF to = slider->mapToScene(QPointF(slider->width() * 0.5, slider->height() / 2));
        QWindow *window = w.page.window.shell.window();
        QTest::mousePress(window, Qt::LeftButton, {}, from.toPoint());
        for (int step = 1; step <= 5; ++step)
            QTest::mouseMove(window, (from + (to - from) * step / 5.0).toPoint());
        QVERIFY(session->calls.isEmpty());
        QTest::mouseRelease(window, Qt::LeftButton, {}, to.toPoint());
        QTRY_COMPARE(session->calls.size(), 1);
        QVERIFY(session->calls.first().startsWith(u"seek:"));
        const qint64 sought = session->calls.first().mid(5).toLongLong();
        QVERIFY(qAbs(double(sought) - w.castMode()->sliderMaximum() * 0.5) < w.castMode()->sliderMaximum() * 0.1);
        QTRY_COMPARE(qint64(w.castMode()->castPositionMs()), sought);
        // Playing again once the television has sought.
        QTRY_VERIFY(w.castMode()->tvPlaying());

        // The picker opens on the connected panel.
        session->report(SessionState::Paused);
        QTRY_VERIFY(!w.castMode()->tvPlaying());
        w.tap(u"playerCast"_s);
        QVERIFY(w.settledAt(u"castConnectedPanel"_s));
        w.shot(u"cast-picker-connected"_s, look);

        // "Search again" lists the receivers with the current one marked; its row only offers Disconnect,
        // and "Back" returns to the panel.
        w.page.window.click(w.one(u"castPanelSearchAgain"_s));
        QTRY_COMPARE_WITH_TIMEOUT(w.rows(), (QStringList {u"Bedroom · Google Cast"_s, u"Living room TV · Connected"_s}),
                                  5000);
        QVERIFY(w.one(u"castDeviceDisconnect"_s));
        QVERIFY(!w.visible(u"castDevice"_s).at(1)->property("interactive").toBool());
        QVERIFY(w.one(u"castBack"_s));
        QVERIFY(w.settledAt(u"castBack"_s));
        w.page.window.click(w.one(u"castBack"_s));
        QTRY_VERIFY(w.one(u"castConnectedPanel"_s));
        QCOMPARE(session->disconnectCalls, 0);

        // Disconnect: the local player opens again at the television's position, paused as it was.
        w.page.backend.site.clearRequests();
        w.page.window.click(w.one(u"castPanelDisconnect"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!w.castMode()->casting(), 10000);
        QVERIFY(!w.one(u"playerCastOverlay"_s));
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(w.controller()->player()->position() * 1000.0 - double(sought)) < 1500, 10000);
        letTimePass(300);
        QVERIFY(!w.localPlaying());
        QCOMPARE(w.controller()->player()->volume(), 100.0);
        QCOMPARE(session->disconnectCalls, 1);
        QVERIFY(!w.service->hasSession());
        // The controller saved the television's position, without the media server's token.
        const QList<QJsonObject> saves = w.page.backend.saves();
        QVERIFY(!saves.isEmpty());
        QCOMPARE(saves.first().value(u"pos_ms").toInteger(), sought);
        QVERIFY(!saves.first().value(u"media_url").toString().contains(u"token"));
        // The page plays locally again on demand.
        w.page.controls()->togglePlayPause();
        QTRY_VERIFY_WITH_TIMEOUT(w.localPlaying(), 5000);
    }

    // Back while casting keeps the cast (the indicators' condition holds); "Open player" brings a page that
    // adopts it, and its Disconnect resumes playing as the television played.
    void backKeepsTheCastAndOpenPlayerAdoptsIt()
    {
        if (walksEveryLook())
            QSKIP("the quick run walks this");
        CastWindowPage w;
        QVERIFY(w.start(1200, false));
        w.openFilm();
        QTRY_VERIFY_WITH_TIMEOUT(w.localPlaying(), 15000);
        // Connecting leaves full screen.
        w.controller()->setFullscreen(true);
        QVERIFY(w.controller()->fullscreen());
        w.tap(u"playerCast"_s);
        QTRY_COMPARE_WITH_TIMEOUT(w.visible(u"castDevice"_s).size(), 2, 5000);
        QVERIFY(w.settledAt(u"castDevice"_s));
        w.page.window.click(w.visible(u"castDevice"_s).at(1));
        QTRY_VERIFY_WITH_TIMEOUT(w.castMode()->casting(), 5000);
        QTRY_VERIFY(!w.one(u"castDevice"_s));
        QVERIFY(!w.controller()->fullscreen());
        const auto session = w.fake.session(u"tv-1"_s);
        session->updatePosition(7s);
        QTRY_COMPARE(w.castMode()->castPositionMs(), 7000.0);

        // A save while casting (here the window losing focus) saves the television's position.
        w.page.backend.site.clearRequests();
        w.controller()->onApplicationStateChanged(Qt::ApplicationInactive);
        QTRY_COMPARE(w.page.backend.saveCount(), 1);
        QCOMPARE(w.page.backend.saves().first().value(u"pos_ms").toInteger(), 7000);

        QSignalSpy changed(w.service.get(), &CastService::changed);
        w.tap(u"playerBack"_s);
        QTRY_VERIFY_WITH_TIMEOUT(valueOf(w.page.window.topPage(), &QObject::objectName) != u"libraryAportePlayerPage",
                                 5000);
        QVERIFY(w.page.window.settled());
        QTRY_VERIFY(w.service->showGlobalBanner());
        QVERIFY(!changed.isEmpty());
        QVERIFY(w.service->hasSession());
        QCOMPARE(session->disconnectCalls, 0);
        QVERIFY(w.service->polling());
        QCOMPARE(w.service->tvPosition(), 7s);

        // "Open player": the new page adopts the running cast and keeps its local player stopped.
        w.service->openCastPlayer();
        QTRY_COMPARE_WITH_TIMEOUT(valueOf(w.page.window.topPage(), &QObject::objectName), u"libraryAportePlayerPage"_s,
                                  5000);
        QVERIFY(w.page.window.settled());
        QTRY_VERIFY(w.castMode()->casting());
        QVERIFY(w.one(u"playerCastOverlay"_s));
        // Adopting never enters full screen, although the window is wider than tall.
        letTimePass(100);
        QVERIFY(!w.controller()->fullscreen());
        QCOMPARE(w.castMode()->castPositionMs(), 7000.0);
        QTRY_VERIFY(!w.service->showGlobalBanner());
        QVERIFY(!w.service->polling());
        letTimePass(500);
        QVERIFY(!w.localPlaying());
        // Nothing ends on the stopped local player while casting, so no end-of-playback offer can start.
        QVERIFY(!w.controller()->player()->completed());

        w.page.window.click(w.one(u"castOverlayDisconnect"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!w.castMode()->casting(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(w.localPlaying(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(w.controller()->player()->position() - 7.0) < 1.5, 10000);
    }

    // Picking another receiver that then fails ends the cast the page showed: the page is local again.
    void anotherReceiverThatFailsEndsTheCast()
    {
        if (walksEveryLook())
            QSKIP("the quick run walks this");
        CastWindowPage w;
        QVERIFY(w.start(1200, false));
        w.fake.connectFailures.insert(u"cc-1"_s, u"refused"_s);
        w.openFilm();
        QTRY_VERIFY_WITH_TIMEOUT(w.localPlaying(), 15000);
        w.tap(u"playerCast"_s);
        QTRY_COMPARE_WITH_TIMEOUT(w.visible(u"castDevice"_s).size(), 2, 5000);
        QVERIFY(w.settledAt(u"castDevice"_s));
        w.page.window.click(w.visible(u"castDevice"_s).at(1));
        QTRY_VERIFY_WITH_TIMEOUT(w.castMode()->casting(), 5000);
        QTRY_VERIFY(!w.one(u"castDevice"_s));
        w.fake.session(u"tv-1"_s)->updatePosition(6s);
        QTRY_COMPARE(w.castMode()->castPositionMs(), 6000.0);

        w.tap(u"playerCast"_s);
        QVERIFY(w.settledAt(u"castPanelSearchAgain"_s));
        w.page.window.click(w.one(u"castPanelSearchAgain"_s));
        QTRY_COMPARE_WITH_TIMEOUT(w.visible(u"castDevice"_s).size(), 2, 5000);
        QVERIFY(w.settledAt(u"castDevice"_s));
        w.page.window.click(w.visible(u"castDevice"_s).at(0));
        QTRY_VERIFY_WITH_TIMEOUT(w.one(u"castErrorText"_s), 5000);
        QCOMPARE(w.fake.session(u"tv-1"_s)->disconnectCalls, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!w.castMode()->casting(), 10000);
        QVERIFY(!w.controller()->castActive());
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(w.controller()->player()->position() - 6.0) < 1.5, 10000);
        QVERIFY(!w.localPlaying());
    }

    // A failed load shows the error in the picker, leaves the page local and no cast behind.
    // The real DLNA protocol against the renderer double, found by a search sent to its responder on
    // loopback: the television fetches the sample film through the local proxy, the overlay follows its
    // position, and Disconnect stops it once.
    void castsTheFilmToADlnaRenderer()
    {
        if (walksEveryLook())
            QSKIP("the quick run walks this");
        SsdpResponderDouble responder;
        QVERIFY(responder.listen());
        DlnaRendererDouble renderer;
        QVERIFY(renderer.listen());
        renderer.setFriendlyName(u"Salón"_s);
        responder.setAnswers({SsdpResponderDouble::rendererAnswer(renderer.descriptionUrl().toLatin1(),
                                                                  "uuid:0e1f5d3a-player-cast-renderer")});
        CastEngineSetup setup;
        setup.timings.discoveryRound = 1500ms;
        const cast_engine::CastTimings timings = setup.timings;
        const cast_engine::SsdpSearchTarget target {QHostAddress::LocalHost, responder.port()};
        setup.providers.append([target, timings] {
            return std::make_shared<cast_engine::DlnaDiscoveryProvider>(
                cast_engine::DlnaDiscoveryProvider::SocketBinder(),
                cast_engine::DlnaDiscoveryProvider::DescriptionFetcher(), target, timings);
        });
        setup.sessions[CastProtocol::Dlna] = [timings](const cast_engine::CastDevice &device) {
            return std::static_pointer_cast<cast_engine::CastSession>(
                cast_engine::DlnaSession::fromDevice(device, timings));
        };
        CastWindowPage w;
        QVERIFY(w.start(1200, false, std::move(setup)));
        w.openFilm();
        QTRY_VERIFY_WITH_TIMEOUT(w.localPlaying(), 15000);

        w.tap(u"playerCast"_s);
        QTRY_COMPARE_WITH_TIMEOUT(w.rows(), QStringList {u"Salón · DLNA"_s}, 10000);
        QVERIFY(w.settledAt(u"castDevice"_s));
        w.page.window.click(w.one(u"castDevice"_s));
        QTRY_VERIFY_WITH_TIMEOUT(w.castMode()->casting(), 10000);
        QVERIFY(!w.localPlaying());

        // The television reads the film from this computer's proxy, never from the media server itself.
        QTRY_VERIFY_WITH_TIMEOUT(!renderer.fetchedBytes().isEmpty(), 10000);
        QVERIFY2(renderer.currentUri().startsWith(u"http://127.0.0.1:"_s), qPrintable(renderer.currentUri()));
        QVERIFY(!renderer.currentUri().contains(w.page.backend.films.url(u"/stream"_s)));
        QVERIFY(!renderer.currentUri().contains(u"token"_s));
        QTRY_VERIFY_WITH_TIMEOUT(propertyOf(w.one(u"playerSlider"_s), "value").toDouble() > 0, 10000);

        w.castMode()->stopCast();
        QTRY_VERIFY_WITH_TIMEOUT(!w.castMode()->casting(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(renderer.requestsFor(u"Stop"_s).size(), 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(w.controller()->player() && w.controller()->player()->duration() > 0, 10000);
    }

    void aFailedLoadLeavesNoCast_data() { addCastLooks(); }
    void aFailedLoadLeavesNoCast()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        const QString look = playerLook(width, dark);
        CastWindowPage w;
        QVERIFY(w.start(width, dark));
        w.fake.loadFailures.insert(u"tv-1"_s, u"LOAD_FAILED"_s);
        w.openFilm();
        QTRY_VERIFY_WITH_TIMEOUT(w.localPlaying(), 15000);
        w.tap(u"playerCast"_s);
        QTRY_COMPARE_WITH_TIMEOUT(w.visible(u"castDevice"_s).size(), 2, 5000);
        QVERIFY(w.settledAt(u"castDevice"_s));
        w.page.window.click(w.visible(u"castDevice"_s).at(1));
        QTRY_VERIFY_WITH_TIMEOUT(w.one(u"castErrorText"_s), 5000);
        QCOMPARE(w.one(u"castErrorText"_s)->property("text").toString(), u"Could not connect to device"_s);
        QVERIFY(w.settledAt(u"castErrorText"_s));
        w.shot(u"cast-picker-error"_s, look);
        QVERIFY(!w.castMode()->casting());
        QVERIFY(!w.service->hasSession());
        QCOMPARE(w.fake.session(u"tv-1"_s)->disconnectCalls, 1);
        // The page stays local: its player is back, paused, and plays on demand.
        QTRY_VERIFY_WITH_TIMEOUT(w.controller()->player()->duration() > 0, 10000);
        QVERIFY(!w.controller()->castActive());

        // With no receiver at all the list says so.
        w.fake.dlnaDevices.clear();
        w.fake.chromecastDevices.clear();
        w.page.window.click(w.one(u"castSearchAgain"_s));
        QTRY_VERIFY_WITH_TIMEOUT(w.one(u"castNoDevices"_s), 5000);
        w.shot(u"cast-picker-none"_s, look);

        // Leaving the page leaves no indicator behind.
        QTest::keyClick(w.page.window.shell.window(), Qt::Key_Escape);
        QTRY_VERIFY(!w.one(u"castNoDevices"_s));
        w.tap(u"playerBack"_s);
        QTRY_VERIFY_WITH_TIMEOUT(valueOf(w.page.window.topPage(), &QObject::objectName) != u"libraryAportePlayerPage",
                                 5000);
        letTimePass(200);
        QVERIFY(!w.service->showGlobalBanner());
    }
};

REELMONDE_TEST_CASE(TestPlayerCast)
#include "test_player_cast.moc"
