/*
 * Tests the roulette wheel on two levels: the pure spin arithmetic (turns, target angle, duration,
 * landing segment) from data tables, and the pointer handling that turns a drag into a spin, a
 * coast or nothing. The pointer tests feed presses and moves with made-up time stamps into the
 * motion object, then read its state and what its two callbacks recorded. Two separate times are
 * in play: the stamps on pointer events decide the drag speed, while the stepped clock drives the
 * coast and the hint. A drag therefore does not move the clock, and nothing coasts until a test
 * advances it.
 */
#include "stepped_motion_clock.h"
#include "support/test_case.h"

#include "generated/s.h"
#include "model/ticket/roulette_wheel_segment.h"
#include "page/roulette/roulette_spin_math.h"
#include "page/roulette/roulette_wheel_motion.h"

#include <QtTest>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;
using SpinRequest = RouletteWheelMotion::SpinRequest;
// Lets the hand-off table hold an optional speed as a column, so that "no hand-off" is a value of
// its own and not a speed of 0.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

constexpr double pi = std::numbers::pi;
constexpr double turn = 2 * pi;
// Puts the wheel's centre at (150, 150). The motion is given this size, and the pointer positions
// are built around the same centre, so both must use this constant.
constexpr double wheelSide = 300;

// The motion on a stepped clock, with what it asked of its page: the wheel angle it turned and the spins.
struct Motion
{
    // Must stay declared before the motion, whose initialiser reads it: members are initialised in
    // the order of declaration.
    std::shared_ptr<SteppedMotionClock::State> clock = std::make_shared<SteppedMotionClock::State>();
    RouletteWheelMotion motion {std::make_unique<SteppedMotionClock>(clock)};
    // The plain sum of the steps, never brought back into one turn, so tests can check for a full
    // turn covered and for turning backwards.
    double rotation = 0;
    QList<SpinRequest> spins;
    // Time stamp of the latest pointer event in microseconds. It keeps growing from one drag to
    // the next, so a second drag in the same test is later than the first.
    qint64 eventUs = 5'000'000;

    Motion()
    {
        motion.setWheelSize(wheelSide);
        // The motion hands over increments, not an absolute angle, hence the addition.
        motion.rotate = [this](double step) { rotation += step; };
        motion.requestSpin = [this](const SpinRequest &request) { spins.append(request); };
    }

    // Screen coordinates grow downwards, so a growing angle runs clockwise: with the default
    // radius, 0 gives (250, 150) and a quarter turn gives (150, 250).
    static QPointF at(double angle, double radius = 100)
    {
        return {wheelSide / 2 + radius * std::cos(angle), wheelSide / 2 + radius * std::sin(angle)};
    }

    // A press at `from`, then moves in `steps` equal steps through `sweep` radians at `speed` rad/s (a speed
    // of 0 sends every move at the press's instant), without the release.
    void drag(double from, double sweep, double speed, int steps = 24)
    {
        // The press is at the current stamp and the time is raised before each move, so at a
        // positive speed even the first move has an interval to measure.
        motion.pointerDown(at(from), eventUs, true);
        const double step = sweep / steps;
        // The speed is a magnitude and the sign of the sweep gives the direction, hence the
        // absolute value. A quarter turn at 6 rad/s makes 24 steps of 0.06545 rad, 10,908 µs
        // apart. Cutting off the fraction makes the measured speed a hair higher than the nominal
        // one, which is why later checks allow a tolerance.
        const auto stepUs = speed > 0 ? static_cast<qint64>(std::abs(step) / speed * 1'000'000) : 0;
        for (int i = 1; i <= steps; ++i) {
            eventUs += stepUs;
            // Each position is worked out from the start, not from the previous one, so rounding
            // does not add up over the steps.
            motion.pointerMove(at(from + step * i), eventUs, true);
        }
    }
    // The release carries no time stamp; the speed it acts on comes from the moves before it.
    void release() { motion.pointerUp(true); }
};

} // namespace

// The spin's arithmetic and the wheel under the pointer, on synthetic time stamps and a clock the tests
// step: no test waits for real time.
class TestRouletteMotion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void turnsAndDuration_data()
    {
        QTest::addColumn<double>("velocity");
        QTest::addColumn<double>("startAngle");
        QTest::addColumn<int>("minTurns");
        QTest::newRow("tap") << RouletteSpinMath::tapVelocity << 0.0 << 5;
        QTest::newRow("tap from a turned wheel") << RouletteSpinMath::tapVelocity << 4.2 << 5;
        QTest::newRow("launch 900") << 900.0 << 0.0 << 2;
        QTest::newRow("launch 700 counts as 900") << 700.0 << 1.0 << 2;
        QTest::newRow("launch 2200 counts as 1300") << 2200.0 << 0.5 << 5;
    }
    void turnsAndDuration()
    {
        QFETCH(double, velocity);
        QFETCH(double, startAngle);
        QFETCH(int, minTurns);
        const double turns = RouletteSpinMath::turnsForVelocity(velocity);
        // The travel is the whole turns for the speed plus less than one more turn to reach the
        // segment. It holds for each index and also from a turned wheel, so the wheel never runs
        // backwards to its target.
        for (int index = 0; index < 8; ++index) {
            const double target = RouletteSpinMath::targetRotationForIndex(startAngle, index, 8, turns);
            const double travel = target - startAngle;
            QVERIFY2(travel >= minTurns * turn && travel < (minTurns + 1) * turn, qPrintable(QString::number(travel)));
            QCOMPARE(RouletteSpinMath::segmentUnderPointer(target, 8), index);
            // Without a hand-off speed the duration is 2300 ms, however far the wheel travels.
            QCOMPARE(RouletteSpinMath::durationMs(startAngle, target, std::nullopt), 2300);
        }
    }

    // Between 900 and 1300 the turns grow evenly from 2 to 5: 1100 is halfway, so 2 + 3 × 200 /
    // 400 = 3.5. Beyond 1300 they stay at 5.
    void turnsByLaunchSpeed()
    {
        QCOMPARE(RouletteSpinMath::turnsForVelocity(900), 2.0);
        QCOMPARE(RouletteSpinMath::turnsForVelocity(1100), 3.5);
        QCOMPARE(RouletteSpinMath::turnsForVelocity(1300), 5.0);
        QCOMPARE(RouletteSpinMath::turnsForVelocity(1500), 5.0);
    }

    // The duration is twice the distance over the speed, kept between 2600 and 7200 ms: 2 × 10π /
    // 24 is 2.618 s, while 2 × 4π / 24 is 1.047 s and is raised. The direction of the speed does
    // not count. At 0.5 rad/s or less the speed is ignored; the formula would give over two
    // minutes there.
    void handoffDuration_data()
    {
        QTest::addColumn<double>("distance");
        QTest::addColumn<std::optional<double>>("speed");
        QTest::addColumn<int>("ms");
        QTest::newRow("10 rad/s over 12π: 7540, clamped") << 12 * pi << std::optional<double>(10) << 7200;
        QTest::newRow("24 rad/s over 10π") << 10 * pi << std::optional<double>(24) << 2618;
        QTest::newRow("-24 rad/s over 10π") << 10 * pi << std::optional<double>(-24) << 2618;
        QTest::newRow("24 rad/s over 4π: 1047, raised") << 4 * pi << std::optional<double>(24) << 2600;
        QTest::newRow("0.5 rad/s keeps 2300") << 10 * pi << std::optional<double>(0.5) << 2300;
        QTest::newRow("0.2 rad/s keeps 2300") << 10 * pi << std::optional<double>(0.2) << 2300;
        QTest::newRow("no hand-off") << 10 * pi << std::optional<double>() << 2300;
    }
    void handoffDuration()
    {
        QFETCH(double, distance);
        QFETCH(std::optional<double>, speed);
        QFETCH(int, ms);
        // Starting from 1.0 shows that the difference of the two angles counts, not the target
        // itself.
        QCOMPARE(RouletteSpinMath::durationMs(1.0, 1.0 + distance, speed), ms);
    }

    void landing_data()
    {
        QTest::addColumn<int>("siteIndex");
        QTest::addColumn<int>("segment");
        QTest::addColumn<double>("restAngle");
        // Segment i rests with its middle under the pointer, at a turn less (i + 0.5) sweeps. For
        // 3 that is 6.2832 - 3.5 × 0.7854 = 3.5343.
        const double sweep = turn / 8;
        QTest::newRow("3: the retry segment") << 3 << 3 << 3.5343;
        // An index outside the wheel goes to the first segment. The two rows together rule out
        // other rules: clamping would send 8 to 7, and wrapping would send -1 to 7.
        QTest::newRow("8 lands on 0") << 8 << 0 << turn - sweep / 2;
        QTest::newRow("-1 lands on 0") << -1 << 0 << turn - sweep / 2;
        QTest::newRow("7") << 7 << 7 << sweep / 2;
    }
    void landing()
    {
        QFETCH(int, siteIndex);
        QFETCH(int, segment);
        QFETCH(double, restAngle);
        const int index = RouletteSpinMath::checkedIndex(siteIndex, 8);
        QCOMPARE(index, segment);
        const double target = RouletteSpinMath::targetRotationForIndex(0, index, 8, 5);
        const double rest = RouletteSpinMath::normalizedAngle(target);
        // The tolerance covers the expected 3.5343, which is rounded to four decimals.
        QVERIFY2(std::abs(rest - restAngle) < 1e-4, qPrintable(QString::number(rest)));
        QCOMPARE(RouletteSpinMath::segmentUnderPointer(rest, 8), segment);
        QVERIFY(RouletteWheelSegment::defaultWheel().value(3).isRetry);
    }

    void normalizedAngle_data()
    {
        QTest::addColumn<double>("angle");
        QTest::addColumn<double>("normalized");
        QTest::newRow("inside") << 1.0 << 1.0;
        QTest::newRow("turns on") << 5 * turn + 1.0 << 1.0;
        QTest::newRow("negative") << -1.0 << turn - 1.0;
        // The range is half open: a whole turn becomes 0 and not a turn.
        QTest::newRow("a whole turn") << turn << 0.0;
    }
    void normalizedAngle()
    {
        QFETCH(double, angle);
        QFETCH(double, normalized);
        const double result = RouletteSpinMath::normalizedAngle(angle);
        QVERIFY(result >= 0 && result < turn);
        // An absolute difference, because a relative comparison is of no use against an expected
        // 0.
        QVERIFY(std::abs(result - normalized) < 1e-9);
    }

    // A release: what it starts (a spin at once, a coast, or nothing) and whether the hint shows.
    void release_data()
    {
        // A spin velocity or coast speed of 0 means that none starts. The coast is 1.35 times the
        // drag speed and at most 24, so 6 gives 8.1 and 30 gives 24 instead of 40.5. A spin gets
        // 320 times the drag speed and at most 2200, so 3.5 gives 1120.
        QTest::addColumn<double>("sweep");
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("spinVelocity");
        QTest::addColumn<double>("coastSpeed");
        QTest::addColumn<bool>("armed");
        QTest::addColumn<bool>("hint");
        const double degree = pi / 180;
        QTest::newRow("20° at 1.0: coast 1.35, no hint") << 20 * degree << 1.0 << 0.0 << 1.35 << false << false;
        QTest::newRow("20° at 1.5: coast, hint") << 20 * degree << 1.5 << 0.0 << 2.025 << false << true;
        QTest::newRow("20° back at 1.0: coast -1.35") << -20 * degree << 1.0 << 0.0 << -1.35 << false << false;
        // 1.35 × 0.04 would be a barely visible 0.054 rad/s, so this coast is raised to 2.2. The
        // 20° row at 1.0 keeps its 1.35, so 2.2 is not a floor for every coast.
        QTest::newRow("40° at 0.04: coast 2.2, hint") << 40 * degree << 0.04 << 0.0 << 2.2 << false << true;
        QTest::newRow("40° at 0.03 back: coast -2.2") << -40 * degree << 0.03 << 0.0 << -2.2 << false << true;
        // With no time between the moves there is no speed to measure; the sign of the last step
        // still gives the direction.
        QTest::newRow("40° at one instant: coast by the last step")
            << -40 * degree << 0.0 << 0.0 << -2.2 << false << true;
        QTest::newRow("1¼ turns at 3.5: spin 1120") << 1.25 * turn << 3.5 << 1120.0 << 0.0 << false << false;
        QTest::newRow("1¼ turns at 10: spin 2200") << 1.25 * turn << 10.0 << 2200.0 << 0.0 << false << false;
        QTest::newRow("1¼ turns at 3.0: coast") << 1.25 * turn << 3.0 << 0.0 << 4.05 << false << true;
        QTest::newRow("¼ turn at 6: armed coast 8.1") << 0.25 * turn << 6.0 << 0.0 << 8.1 << true << true;
        QTest::newRow("½ turn at 30: coast 24") << 0.5 * turn << 30.0 << 0.0 << 24.0 << true << true;
        QTest::newRow("½ turn back at 30: coast -24") << -0.5 * turn << 30.0 << 0.0 << -24.0 << true << true;
        QTest::newRow("a press without a drag") << 0.01 << 1.0 << 0.0 << 0.0 << false << false;
    }
    void release()
    {
        QFETCH(double, sweep);
        QFETCH(double, speed);
        QFETCH(double, spinVelocity);
        QFETCH(double, coastSpeed);
        QFETCH(bool, armed);
        QFETCH(bool, hint);
        Motion m;
        m.drag(0.3, sweep, speed);
        QVERIFY(m.motion.wheelPointerActive());
        QVERIFY(std::abs(m.rotation - sweep) < 1e-9);
        m.release();
        QVERIFY(!m.motion.wheelPointerActive());
        // Must come before the reads below: a failed comparison leaves the test, so the first
        // element is not taken from an empty list.
        QCOMPARE(m.spins.size(), spinVelocity > 0 ? 1 : 0);
        if (spinVelocity > 0) {
            // The synthetic time stamps are whole microseconds: the speed is the nominal one within a hair.
            QVERIFY(std::abs(m.spins.constFirst().velocity - spinVelocity) < 0.5);
            // A spin started straight from the release has no coast to keep going and no speed to
            // hand over.
            QVERIFY(!m.spins.constFirst().keepCoastingUntilResult);
            QVERIFY(!m.spins.constFirst().handoffAngularVelocity);
        }
        QCOMPARE(m.motion.coasting(), coastSpeed != 0);
        QVERIFY2(std::abs(m.motion.coastSpeed() - coastSpeed) < 1e-3,
                 qPrintable(QString::number(m.motion.coastSpeed())));
        QCOMPARE(m.motion.coastSpinArmed(), armed);
        QCOMPARE(m.motion.centerHint(), hint ? S::current()->rouletteSpinTooSlow() : QString());
    }

    void tapWithoutMovementDoesNothing()
    {
        Motion m;
        m.motion.pointerDown(Motion::at(1.0), m.eventUs, true);
        m.release();
        QVERIFY(m.spins.isEmpty());
        QVERIFY(!m.motion.coasting());
        QVERIFY(m.motion.centerHint().isEmpty());
        QCOMPARE(m.rotation, 0.0);
    }

    // Not open, or spinning: the press still stops the page's scrolling, but nothing turns.
    void closedOrSpinningWheelIgnoresTheDrag_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("spinning");
        QTest::newRow("closed") << false << false;
        QTest::newRow("spinning") << true << true;
    }
    void closedOrSpinningWheelIgnoresTheDrag()
    {
        QFETCH(bool, open);
        QFETCH(bool, spinning);
        Motion m;
        m.motion.setSpinning(spinning);
        m.motion.pointerDown(Motion::at(0), m.eventUs, open);
        QVERIFY(m.motion.wheelPointerActive());
        // Ten moves of 0.3 rad, 10 ms apart, make 30 rad/s. An open, idle wheel coasts after such
        // a drag, so the stillness here comes from the state and not from a weak gesture.
        for (int i = 1; i <= 10; ++i)
            m.motion.pointerMove(Motion::at(0.3 * i), m.eventUs + i * 10'000, open);
        m.motion.pointerUp(open);
        QVERIFY(!m.motion.wheelPointerActive());
        QCOMPARE(m.rotation, 0.0);
        QVERIFY(m.spins.isEmpty());
        QVERIFY(!m.motion.coasting());
        QVERIFY(m.motion.centerHint().isEmpty());
    }

    // Across the centre the pointer's angle jumps by nearly half a turn: the wheel turns by the normalised step.
    void crossingTheCentreTurnsByTheNormalisedStep_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<double>("step");
        // The raw difference is -6.0; adding a turn gives the short way round, 0.2832. The last
        // row's -3.1 is already within half a turn and stays.
        QTest::newRow("3.0 to -3.0") << 3.0 << -3.0 << turn - 6.0;
        QTest::newRow("-3.0 to 3.0") << -3.0 << 3.0 << 6.0 - turn;
        QTest::newRow("0.1 to -3.0") << 0.1 << -3.0 << -3.1;
    }
    void crossingTheCentreTurnsByTheNormalisedStep()
    {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(double, step);
        Motion m;
        m.motion.pointerDown(Motion::at(from, 80), m.eventUs, true);
        m.motion.pointerMove(Motion::at(to, 80), m.eventUs + 16'000, true);
        QVERIFY(std::abs(m.rotation - step) < 1e-9);
        QVERIFY(std::abs(m.rotation) <= pi);
    }

    // Moves without a later time stamp turn the wheel but leave the smoothed speed as it was.
    void sameInstantKeepsTheSpeed()
    {
        Motion m;
        m.motion.pointerDown(Motion::at(0), 1'000'000, true);
        m.motion.pointerMove(Motion::at(0.1), 1'100'000, true);
        // The first timed move sets the speed unsmoothed: 0.1 rad in 0.1 s.
        QVERIFY(std::abs(m.motion.dragVelocity() - 1.0) < 1e-9);
        m.motion.pointerMove(Motion::at(0.4), 1'100'000, true);
        m.motion.pointerMove(Motion::at(0.5), 1'050'000, true);
        QVERIFY(std::abs(m.motion.dragVelocity() - 1.0) < 1e-9);
        QVERIFY(std::abs(m.rotation - 0.5) < 1e-9);
        // The next later move smooths: 0.65 of the old speed and 0.35 of the new one, timed from the last move.
        m.motion.pointerMove(Motion::at(0.6), 1'100'000, true);
        // The last move was stamped 1,050,000, so 0.1 rad in 50 ms is 2.0 rad/s and the result is
        // 0.65 + 0.7 = 1.35. Timed from the latest stamp seen, 1,100,000, the interval would be
        // zero.
        QVERIFY(std::abs(m.motion.dragVelocity() - (0.65 * 1.0 + 0.35 * 2.0)) < 1e-9);
    }

    // A quarter turn flicked at 6 rad/s coasts armed and asks for the spin once drag and coast reach a turn,
    // handing over its speed, and goes on coasting while the site answers.
    void armedCoastHandsOver()
    {
        Motion m;
        m.drag(0, 0.25 * turn, 6.0);
        m.release();
        QVERIFY(m.motion.coastSpinArmed());
        int steps = 0;
        // Ends at the request or when the coast dies; the cap of 1000 steps keeps a faulty motion
        // from looping for ever.
        while (m.spins.isEmpty() && m.motion.coasting() && steps++ < 1000)
            m.clock->advance(16);
        QCOMPARE(m.spins.size(), 1);
        const SpinRequest spin = m.spins.constFirst();
        QCOMPARE(spin.velocity, 2200.0);
        QVERIFY(spin.keepCoastingUntilResult);
        QVERIFY(spin.handoffAngularVelocity);
        // The speed handed over is the one left at that moment: above the 0.12 at which a coast
        // stops, and no more than the 8.1 it began with.
        QVERIFY(*spin.handoffAngularVelocity > 0.12 && *spin.handoffAngularVelocity <= 8.1);
        // Drag and coast together have just covered the turn.
        QVERIFY2(m.rotation >= turn && m.rotation < turn + 8.1 * 0.016 + 1e-9, qPrintable(QString::number(m.rotation)));
        QVERIFY(m.motion.coasting());
        // Asking disarms the coast while it runs on, so one flick cannot ask for a second spin;
        // the 160 ms below confirm it.
        QVERIFY(!m.motion.coastSpinArmed());
        const double before = m.rotation;
        m.clock->advance(160);
        QVERIFY(m.rotation > before);
        QCOMPARE(m.spins.size(), 1);
    }

    // The decay: 98.8 % per sixtieth of a second; from 24 rad/s the speed falls under 0.12 after about 7.3 s.
    void coastFrom24StopsAfterAbout7Seconds()
    {
        Motion m;
        m.drag(0, 0.5 * turn, 30.0);
        m.release();
        QCOMPARE(m.motion.coastSpeed(), 24.0);
        double elapsedMs = 0;
        // Sixtieths of a second at 98.8 % take ln(24 / 0.12) / (60 × 0.01207), about 7.3 s. The 20
        // s limit ends the loop if the coast never stops.
        while (m.motion.coasting() && elapsedMs < 20'000) {
            m.clock->advance(16);
            elapsedMs += 16;
        }
        QVERIFY(!m.motion.coasting());
        QVERIFY2(elapsedMs > 7200 && elapsedMs < 7400, qPrintable(QString::number(elapsedMs)));
        // The hint's timer has run out as well by now, since it lasts 1.5 s.
        QCOMPARE(m.clock->activeTimers(), 0);
        const double rest = m.rotation;
        m.clock->advance(1000);
        QCOMPARE(m.rotation, rest);
    }

    // The coast's step follows the measured interval: a late timer moves the wheel as far as timely ones.
    void coastFollowsTheMeasuredInterval()
    {
        Motion regular;
        Motion late;
        for (Motion *m : {&regular, &late}) {
            m->drag(0, 0.2, 1.0);
            m->release();
        }
        for (int i = 0; i < 30; ++i)
            regular.clock->advance(16);
        // The same 480 ms in steps the timer did not keep.
        late.clock->nowUs += 100'000;
        // The clock never goes back, so the timer runs due at 16 to 96 ms all happen at 100 ms,
        // the first of them seeing the whole gap. Both clocks end at 480 ms.
        late.clock->advance(380);
        QVERIFY2(std::abs(regular.rotation - late.rotation) < 0.02,
                 qPrintable(QString::number(regular.rotation) + u' ' + QString::number(late.rotation)));
    }

    void grabStopsTheCoast()
    {
        Motion m;
        m.drag(0, 0.5 * turn, 20.0);
        m.release();
        m.clock->advance(100);
        QVERIFY(m.motion.coasting());
        m.motion.pointerDown(Motion::at(2.0), m.eventUs + 200'000, true);
        QVERIFY(!m.motion.coasting());
        const double held = m.rotation;
        m.clock->advance(500);
        QCOMPARE(m.rotation, held);
        // 600 ms have passed since the release, so the hint has not expired: a grab ends the coast
        // but not the hint.
        QCOMPARE(m.clock->activeTimers(), 1); // the hint's
    }

    void hintLastsFromTheLastRelease()
    {
        Motion m;
        m.drag(0, 0.8, 2.0);
        m.release();
        const QString hint = S::current()->rouletteSpinTooSlow();
        QCOMPARE(m.motion.centerHint(), hint);
        // The first hint would end at 1500 ms. The second release, at 1000 ms, moves the end to
        // 2500, so it still shows at 2499 and is gone one millisecond later.
        m.clock->advance(1000);
        m.drag(1.0, -0.8, 2.0);
        m.release();
        m.clock->advance(1499);
        QCOMPARE(m.motion.centerHint(), hint);
        m.clock->advance(1);
        QCOMPARE(m.motion.centerHint(), QString());
    }

    void cancelDoesNothing()
    {
        Motion m;
        // The same drag leads to an armed coast when it is released, so what follows is due to the
        // cancel alone.
        m.drag(0, 0.25 * turn, 6.0);
        const double held = m.rotation;
        m.motion.pointerCancel();
        QVERIFY(!m.motion.wheelPointerActive());
        QVERIFY(!m.motion.coasting());
        QVERIFY(m.motion.centerHint().isEmpty());
        QVERIFY(m.spins.isEmpty());
        m.clock->advance(500);
        QCOMPARE(m.rotation, held);
        QCOMPARE(m.clock->activeTimers(), 0);
        // The release that may follow a cancel starts nothing either: the drag has ended.
        m.motion.pointerMove(Motion::at(2.0), m.eventUs + 50'000, true);
        QCOMPARE(m.rotation, held);
    }

    void endingTheMotionStopsItsTimers()
    {
        // Held outside the inner block so that the timer list can still be read after the motion
        // is destroyed.
        auto clock = std::make_shared<SteppedMotionClock::State>();
        {
            RouletteWheelMotion motion(std::make_unique<SteppedMotionClock>(clock));
            motion.setWheelSize(wheelSide);
            motion.pointerDown(Motion::at(0), 0, true);
            motion.pointerMove(Motion::at(1.0), 100'000, true);
            motion.pointerUp(true);
            // One timer for the coast and one for the hint: 1 rad in 0.1 s is fast enough for
            // both.
            QCOMPARE(clock->activeTimers(), 2);
        }
        // A timer takes itself off this list in its destructor, so an empty list shows that both
        // were destroyed and not merely stopped.
        QVERIFY(clock->timers.isEmpty());
        clock->advance(2000);
    }
};

REELMONDE_GUILESS_TEST_CASE(TestRouletteMotion)
#include "test_roulette_motion.moc"
