#pragma once

// Every test program includes this header first (reelmonde_add_test_program), so every wait of the
// suite takes one time scale: REELMONDE_TEST_TIME_SCALE (default 1) stretches the deadlines of QTRY_*,
// waitFor, waitForSignal and awaitTask and the pauses of letTimePass, so a loaded machine (scripts/test
// --stress runs with 4) waits longer instead of failing. A wait that still runs out fails the test and names
// what it waited for.

#include <QByteArray>
#include <QSignalSpy>
#include <QTest>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace reelmonde::test {

/// The factor REELMONDE_TEST_TIME_SCALE asks for; 1 when it is unset or not a number of at least 1.
inline double timeScale()
{
    static const double scale = [] {
        bool ok = false;
        const double value = qEnvironmentVariable("REELMONDE_TEST_TIME_SCALE").toDouble(&ok);
        return ok && value >= 1 ? value : 1.0;
    }();
    return scale;
}

/// `ms` of unloaded time, stretched by the time scale.
inline int scaledMs(int ms)
{
    return static_cast<int>(std::min(std::ceil(ms * timeScale()), 1.0e9));
}

/// Spins the event loop until `condition` holds or the scaled deadline passes; true when it holds.
template<typename Condition> [[nodiscard]] bool waitFor(Condition condition, int timeoutMs = 5000)
{
    return QTest::qWaitFor(std::move(condition), scaledMs(timeoutMs));
}

/// Waits for the spy's signal within the scaled deadline; true when it came.
[[nodiscard]] inline bool waitForSignal(QSignalSpy &spy, int timeoutMs = 5000)
{
    return spy.wait(scaledMs(timeoutMs));
}

/// Lets `ms` of scaled time pass with the event loop running (to show that something does not happen, or to
/// let a debounce or a timer of the code under test run out).
inline void letTimePass(int ms)
{
    QTest::qWait(scaledMs(ms));
}

} // namespace reelmonde::test

using reelmonde::test::letTimePass;
using reelmonde::test::scaledMs;
using reelmonde::test::waitFor;
using reelmonde::test::waitForSignal;

// QTRY_VERIFY, QTRY_COMPARE and their _WITH_TIMEOUT forms all expand QTRY_IMPL where they are used, so
// redefining it here scales every one of them.
#undef QTRY_IMPL
#define QTRY_IMPL(expr, timeout)                                                                                       \
    const int qt_test_timeoutValue = ::reelmonde::test::scaledMs(timeout);                                             \
    const int qt_test_step = qt_test_timeoutValue < 350 ? qt_test_timeoutValue / 7 + 1 : 50;                           \
    {QTRY_LOOP_IMPL(expr, qt_test_timeoutValue, qt_test_step)} QTRY_TIMEOUT_DEBUG_IMPL(expr, qt_test_timeoutValue,     \
                                                                                       qt_test_step)
