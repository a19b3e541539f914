#include "stepped_motion_clock.h"
#include "support/test_case.h"

#include "api/reelmonde_api.h"
#include "core/app_state.h"
#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_world.h"
#include "doubles/site_double.h"
#include "generated/s.h"
#include "page/roulette/roulette_page_controller.h"
#include "page/roulette/roulette_spin_math.h"
#include "support/task_wait.h"
#include "support/test_deadline.h"
#include "widget/kit/ui_kit.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
Q_DECLARE_METATYPE(ScriptedResponse)

namespace {

constexpr double turn = 2 * std::numbers::pi;

// The roulette page's controller without a window, against the whole sample site on 127.0.0.1, signed in as
// "cinefilo" (640 tickets), its motion on a clock the test steps. Snack bars are recorded in order.
struct Fixture
{
    QTemporaryDir dir;
    SiteDouble site;
    SampleSiteWorld world;
    std::unique_ptr<AppState> state;
    UiKit kit;
    std::shared_ptr<SteppedMotionClock::State> clock = std::make_shared<SteppedMotionClock::State>();
    std::unique_ptr<RoulettePageController> roulette;
    QStringList snacks;

    Fixture()
    {
        QVERIFY(site.listen());
        QVERIFY(world.install(site));
        AppConfig config = AppConfig::defaults();
        config.siteOrigin = site.origin();
        config.dataDir = dir.path();
        state = std::make_unique<AppState>(config);
        state->setAppVersion(u"1.0.0"_s);
        kit.snackBar()->setDurationMs(1);
        QObject::connect(kit.snackBar(), &SnackBarQueue::changed, &site, [this] {
            SnackBarQueue *queue = kit.snackBar();
            if (!queue->shown() || queue->serial() == _lastSnack)
                return;
            _lastSnack = queue->serial();
            snacks.append(QString::number(queue->type().toInt()) + u' ' + queue->message());
        });
        const QVariantMap login = awaitTask(ReelmondeApi::login(u"cinefilo"_s, SampleSite::samplePassword.toString()));
        QVERIFY(login.value(u"success"_s).toBool());
        state->setAuthToken(login.value(u"token"_s).toString());
        state->setCurrentUser(ReelmondeUser::fromJson(QJsonObject::fromVariantMap(login.value(u"user"_s).toMap())));
        world.community.pickSegment = [this](int) { return pick; };
    }
    ~Fixture() { roulette.reset(); }

    SampleSite::Member &member() { return world.sample.members.first(); }

    // The controller as the page makes it; waits for its status unless told not to.
    RoulettePageController *open(bool waitForStatus = true)
    {
        roulette = std::make_unique<RoulettePageController>(std::make_unique<SteppedMotionClock>(clock));
        roulette->setUiKit(&kit);
        roulette->start();
        if (waitForStatus && !waitFor([this] { return !roulette->loading(); }))
            QTest::qFail("the status did not load", __FILE__, __LINE__);
        return roulette.get();
    }

    // Taps the centre and waits until the turn runs (or the spin has ended without one).
    bool tapAndWaitForTheTurn()
    {
        roulette->spin();
        return waitFor(
            [this] { return roulette->spinDriver()->state() == QAbstractAnimation::Running || !roulette->spinning(); });
    }
    // Moves the turn to its end at once.
    void finishTheTurn()
    {
        QVariantAnimation *driver = roulette->spinDriver();
        driver->setCurrentTime(driver->duration());
    }

    int pick = 5;

private:
    int _lastSnack = -1;
};

} // namespace

class TestRouletteController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }

    void statusLoads()
    {
        Fixture f;
        f.member().ticketsCurrent = 700;
        RoulettePageController *roulette = f.open(false);
        // Before the site answers: the member's own count, the default wheel, the wheel not open yet.
        QVERIFY(roulette->loading());
        QCOMPARE(roulette->balance(), 640);
        QCOMPARE(roulette->segments()->count(), 8);
        QVERIFY(roulette->canSpin());
        QVERIFY(!roulette->open());
        QVERIFY(waitFor([roulette] { return !roulette->loading(); }));
        QCOMPARE(roulette->balance(), 700);
        QCOMPARE(f.state->currentUser().ticketsCurrent, 700);
        QVERIFY(roulette->open());
        QVERIFY(f.snacks.isEmpty());
    }

    // The site's answer, applied only once the wheel stops; a retry leaves the balance.
    void spinLandsOnTheSitesSegment_data()
    {
        QTest::addColumn<int>("pick");
        QTest::addColumn<bool>("retry");
        QTest::addColumn<int>("tickets");
        QTest::addColumn<int>("balance");
        QTest::addColumn<bool>("canSpinAfter");
        QTest::newRow("+5") << 5 << false << 5 << 645 << false;
        QTest::newRow("-2") << 1 << false << -2 << 638 << false;
        QTest::newRow("retry") << 3 << true << 0 << 640 << true;
    }
    void spinLandsOnTheSitesSegment()
    {
        QFETCH(int, pick);
        QFETCH(bool, retry);
        QFETCH(int, tickets);
        QFETCH(int, balance);
        QFETCH(bool, canSpinAfter);
        Fixture f;
        f.pick = pick;
        RoulettePageController *roulette = f.open();
        const RouletteWheelSegments *wheel = roulette->segments();
        QVERIFY(f.tapAndWaitForTheTurn());
        QVERIFY(roulette->spinning());
        QCOMPARE(roulette->spinDriver()->duration(), 2300);
        // The site has booked the spin, but the page shows it only when the wheel stops.
        QCOMPARE(roulette->balance(), 640);
        QVERIFY(roulette->canSpin());
        QVERIFY(!roulette->resultShown());
        QCOMPARE(f.state->currentUser().ticketsCurrent, 640);
        const double travel = roulette->spinTarget();
        QVERIFY(travel >= 5 * turn && travel < 6 * turn);
        f.finishTheTurn();
        QVERIFY(!roulette->spinning());
        QVERIFY(roulette->wheelAngle() >= 0 && roulette->wheelAngle() < turn);
        QCOMPARE(RouletteSpinMath::segmentUnderPointer(roulette->wheelAngle(), 8), pick);
        QVERIFY(roulette->resultShown());
        QCOMPARE(roulette->resultIsRetry(), retry);
        QCOMPARE(roulette->resultTickets(), tickets);
        QCOMPARE(roulette->resultKey(), retry ? u"retry"_s : QString::number(tickets));
        QCOMPARE(roulette->balance(), balance);
        QCOMPARE(f.state->currentUser().ticketsCurrent, balance);
        QCOMPARE(roulette->canSpin(), canSpinAfter);
        // The answer's wheel, adopted as a new object although its segments equal the old ones.
        QVERIFY(roulette->segments() != wheel);
        QCOMPARE(roulette->segments()->values(), RouletteWheelSegment::defaultWheel());
        roulette->dismissResult();
        QVERIFY(!roulette->resultShown());
        QVERIFY(f.snacks.isEmpty());
    }

    // A second spin after a retry starts from the angle the first left, kept within one turn.
    void repeatedSpinsKeepTheAngleSmall()
    {
        Fixture f;
        f.pick = 3;
        RoulettePageController *roulette = f.open();
        for (int i = 0; i < 3; ++i) {
            QVERIFY(f.tapAndWaitForTheTurn());
            f.finishTheTurn();
            QVERIFY(roulette->wheelAngle() >= 0 && roulette->wheelAngle() < turn);
            QVERIFY(roulette->resultIsRetry());
        }
    }

    // The site's wheel in a spin answer is adopted whatever its length, so the disc names what it booked;
    // an answer without a wheel keeps the page's.
    void spinAnswerWheel_data()
    {
        QTest::addColumn<QList<int>>("spinWheel");
        QTest::addColumn<int>("pick");
        QTest::addColumn<int>("segments");
        QTest::addColumn<int>("tickets");
        QTest::addColumn<bool>("sameWheel");
        QTest::newRow("ten segments") << SampleSiteCommunity::wheelOfTen() << 9 << 10 << -4 << false;
        QTest::newRow("ten segments, +3") << SampleSiteCommunity::wheelOfTen() << 8 << 10 << 3 << false;
        QTest::newRow("no segments") << QList<int>() << 5 << 8 << 5 << true;
        QTest::newRow("index out of the wheel") << QList<int>() << 12 << 8 << 10 << true;
    }
    void spinAnswerWheel()
    {
        QFETCH(QList<int>, spinWheel);
        QFETCH(int, pick);
        QFETCH(int, segments);
        QFETCH(int, tickets);
        QFETCH(bool, sameWheel);
        Fixture f;
        f.world.community.spinWheel = spinWheel;
        RoulettePageController *roulette = f.open();
        QCOMPARE(roulette->segments()->count(), 8);
        const RouletteWheelSegments *wheel = roulette->segments();
        // An index beyond the wheel lands on its first segment.
        f.pick = pick;
        QVERIFY(f.tapAndWaitForTheTurn());
        QCOMPARE(roulette->segments()->count(), segments);
        QCOMPARE(roulette->segments() == wheel, sameWheel);
        f.finishTheTurn();
        QCOMPARE(roulette->resultTickets(), tickets);
        QCOMPARE(RouletteSpinMath::segmentUnderPointer(roulette->wheelAngle(), segments), pick < segments ? pick : 0);
    }

    void alreadySpunClosesTheWheel()
    {
        Fixture f;
        RoulettePageController *roulette = f.open();
        // Spun elsewhere since the page loaded.
        f.world.community.lastSpinDay.insert(f.member().id, f.world.community.now().date());
        QVERIFY(f.tapAndWaitForTheTurn());
        QVERIFY(waitFor([roulette] { return !roulette->spinning(); }));
        QCOMPARE(f.snacks, QStringList {u"-1 "_s + S::current()->rouletteAlreadySpunToday()});
        QVERIFY(!roulette->canSpin());
        QVERIFY(!roulette->open());
        QCOMPARE(roulette->wheelAngle(), 0.0);
        QCOMPARE(roulette->balance(), 640);
        // Inert now: a tap asks nothing.
        f.site.clearRequests();
        roulette->spin();
        QVERIFY(!roulette->spinning());
        QTest::qWait(50);
        QVERIFY(f.site.requestsTo(SiteDouble::apiPath(u"/roulette/spin")).isEmpty());
    }

    void closedStatus()
    {
        Fixture f;
        f.world.community.lastSpinDay.insert(f.member().id, f.world.community.now().date());
        RoulettePageController *roulette = f.open();
        QVERIFY(!roulette->canSpin());
        QVERIFY(!roulette->open());
    }

    // A failed status keeps the default wheel, the member's balance and the open wheel.
    void failedStatus_data()
    {
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("server error") << ScriptedResponse::error(500, "oops", "Broken")
                                      << S::current()->errorApiServer();
        QTest::newRow("no answer") << ScriptedResponse::close() << QString();
    }
    void failedStatus()
    {
        QFETCH(ScriptedResponse, answer);
        QFETCH(QString, message);
        Fixture f;
        f.site.route("GET", SiteDouble::apiPath(u"/roulette/status"), answer);
        if (message.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"roulette/status failed without an answer"_s));
        RoulettePageController *roulette = f.open();
        QCOMPARE(f.snacks.size(), 1);
        QVERIFY(f.snacks.constFirst().startsWith(u"-1 "_s));
        if (!message.isEmpty())
            QCOMPARE(f.snacks.constFirst(), u"-1 "_s + message);
        QCOMPARE(roulette->segments()->count(), 8);
        QCOMPARE(roulette->segments()->values(), RouletteWheelSegment::defaultWheel());
        QCOMPARE(roulette->balance(), 640);
        QVERIFY(roulette->open());
    }

    // A spin the site never answers ends after the time-out as a failure; its late answer is dropped.
    void spinTimesOut()
    {
        Fixture f;
        RoulettePageController *roulette = f.open();
        f.site.route("POST", SiteDouble::apiPath(u"/roulette/spin"), ScriptedResponse::hang());
        roulette->setRequestTimeout(100ms);
        roulette->spin();
        QVERIFY(roulette->spinning());
        QVERIFY(waitFor([roulette] { return !roulette->spinning(); }));
        QCOMPARE(f.snacks, QStringList {u"-1 "_s + S::current()->errorApiGeneric()});
        QVERIFY(roulette->open());
        QCOMPARE(roulette->balance(), 640);
    }

    // The page goes away while its spin waits for the site, its wheel coasting after a hand-off: the timers
    // stop with it, and nothing changes.
    void closingWhileASpinWaits()
    {
        Fixture f;
        RoulettePageController *roulette = f.open();
        f.site.route("POST", SiteDouble::apiPath(u"/roulette/spin"), ScriptedResponse::hang());
        RouletteWheelMotion *motion = roulette->motion();
        const double side = roulette->wheelSize();
        const auto at = [side](double angle) {
            return QPointF(side / 2 + 100 * std::cos(angle), side / 2 + 100 * std::sin(angle));
        };
        motion->pointerDown(at(0), 0, roulette->open());
        for (int i = 1; i <= 10; ++i)
            motion->pointerMove(at(0.15 * i), i * 25'000, roulette->open());
        motion->pointerUp(roulette->open());
        QVERIFY(motion->coastSpinArmed());
        for (int i = 0; i < 200 && !roulette->spinning(); ++i)
            f.clock->advance(16);
        QVERIFY(roulette->spinning());
        QVERIFY(motion->coasting());
        QVERIFY(waitFor([&f] { return !f.site.requestsTo(SiteDouble::apiPath(u"/roulette/spin")).isEmpty(); }));
        QVERIFY(f.clock->activeTimers() >= 1);
        const double angle = roulette->wheelAngle();
        QVERIFY(angle > 0);
        f.roulette.reset();
        QVERIFY(f.clock->timers.isEmpty());
        f.clock->advance(2000);
        QTest::qWait(50);
        QCOMPARE(f.state->currentUser().ticketsCurrent, 640);
        QVERIFY(f.snacks.isEmpty());
    }

    // An answer that arrives after its page has gone is dropped without a message or a change.
    void answerAfterThePageHasGone()
    {
        Fixture f;
        RoulettePageController *roulette = f.open();
        QObject::connect(&f.site, &SiteDouble::requestReceived, &f.site, [&f](const RecordedRequest &request) {
            if (request.path.endsWith(u"/roulette/spin"))
                QMetaObject::invokeMethod(
                    &f.site, [&f] { f.roulette.reset(); }, Qt::QueuedConnection);
        });
        roulette->spin();
        QVERIFY(waitFor([&f] { return !f.roulette; }));
        QTest::qWait(100);
        QVERIFY(f.snacks.isEmpty());
        QCOMPARE(f.state->currentUser().ticketsCurrent, 640);
    }

    // While the wheel turns, taps and drags do nothing.
    void turningWheelIgnoresTapsAndDrags()
    {
        Fixture f;
        RoulettePageController *roulette = f.open();
        QVERIFY(f.tapAndWaitForTheTurn());
        const qsizetype spins = f.site.requestsTo(SiteDouble::apiPath(u"/roulette/spin")).size();
        const double target = roulette->spinTarget();
        roulette->spin();
        RouletteWheelMotion *motion = roulette->motion();
        motion->pointerDown(QPointF(250, 150), 0, roulette->open());
        motion->pointerMove(QPointF(150, 250), 20'000, roulette->open());
        motion->pointerUp(roulette->open());
        QVERIFY(!motion->coasting());
        QCOMPARE(roulette->spinTarget(), target);
        f.finishTheTurn();
        QCOMPARE(f.site.requestsTo(SiteDouble::apiPath(u"/roulette/spin")).size(), spins);
    }
};

REELMONDE_GUILESS_TEST_CASE(TestRouletteController)
#include "test_roulette_controller.moc"
