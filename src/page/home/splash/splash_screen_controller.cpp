/*
 * Runs the start-up checks while the intro plays, and lets the splash finish once the checks have
 * passed and the minimum intro time is over. A failed check reports a stop reason and yields
 * false, which ends the sequence before the finish. After the finish is requested, curtainOpened
 * picks the page to go to. The coroutines check after their waits that the controller still
 * exists.
 */
#include "page/home/splash/splash_screen_controller.h"

#include "core/text_helpers.h"
#include "shell/routing/app_routes.h"
#include "shell/shell_services.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QTimer>

#include <QCoro/QCoroTimer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

SplashScreenController::SplashScreenController(QObject *parent)
    : QObject(parent)
{
}

void SplashScreenController::componentComplete()
{
    if (!_boot) {
        if (QQmlEngine *engine = qmlEngine(this))
            _boot = ShellServices::fromEngine(engine)->splashBoot();
    }
    start();
}

void SplashScreenController::start()
{
    // Without a boot object the flag stays unset, so a later call can still begin; once begun,
    // further calls do nothing.
    if (_started || !_boot)
        return;
    _started = true;
    // Must come before runSequence, which awaits this stored task. The checks therefore overlap
    // the intro instead of following it.
    _bootTask.emplace(startApp());
    runSequence();
}

QString SplashScreenController::welcomeName() const
{
    // An empty user name gives no welcome name, even if a display name is available.
    if (!_boot || !_boot->username || _boot->username().isEmpty())
        return {};
    const QString display = _boot->displayName ? _boot->displayName().trimmed() : QString();
    return display.isEmpty() ? _boot->username().trimmed() : display;
}

QString SplashScreenController::avatarUrl() const
{
    return _boot && _boot->avatarUrl ? _boot->avatarUrl() : QString();
}

// A precise timer: the default coarse one may fire a few per cent early, and the pauses are minimums.
static QCoro::Task<> pauseFor(std::chrono::milliseconds duration)
{
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    timer.start(duration);
    co_await qCoro(timer).waitForTimeout();
}

QCoro::Task<std::optional<SiteStatus>> SplashScreenController::fetchStatusWithRetry()
{
    QPointer<SplashScreenController> self(this);
    for (int attempt = 0; attempt < SplashBoot::statusAttempts; ++attempt) {
        // The controller is tested first because _boot is its member and may not be read once it
        // is gone.
        if (!self || !_boot)
            co_return std::nullopt;
        std::optional<SiteStatus> status = co_await _boot->fetchStatus();
        if (status)
            co_return status;
        if (!self || !_boot)
            co_return std::nullopt;
        // The pauses grow with the attempt: a first one of 400 ms would make the second 800 ms.
        // After the last attempt there is none.
        if (attempt + 1 < SplashBoot::statusAttempts)
            co_await pauseFor(_boot->firstRetryPause * (attempt + 1));
    }
    co_return std::nullopt;
}

QCoro::Task<bool> SplashScreenController::startApp()
{
    QPointer<SplashScreenController> self(this);
    try {
        const std::optional<SiteStatus> status = co_await fetchStatusWithRetry();
        if (!self || !_boot)
            co_return false;
        if (!status) {
            stop(StopReason::Connection);
            co_return false;
        }
        // An empty site version skips this check. It precedes the maintenance check, so an
        // outdated application is told about its version even when the status is 0.
        if (!status->version.isEmpty() && compareVersions(_boot->appVersion(), status->version) < 0) {
            stop(StopReason::Version, status->version);
            co_return false;
        }
        if (status->status == 0) {
            stop(StopReason::Maintenance);
            co_return false;
        }
        const bool signedIn = co_await _boot->restoreSession();
        if (!self || !_boot)
            co_return false;
        // A successful restore has loaded the registry already.
        if (!signedIn)
            co_await _boot->loadRegistry();
        // False if the controller went away during the last wait.
        co_return bool(self);
    } catch (const std::exception &) {
        if (self)
            stop(StopReason::Connection);
        co_return false;
    }
}

void SplashScreenController::stop(StopReason reason, const QString &siteVersion)
{
    Q_EMIT stopRequested(reason, _boot->appVersion(), siteVersion);
    // Indexed by the enumerator's value, so the order here must match StopReason.
    static const char *const names[] = {"connection", "version", "maintenance"};
    Q_EMIT _boot->stopShown(QString::fromLatin1(names[int(reason)]));
}

QCoro::Task<> SplashScreenController::runSequence()
{
    QPointer<SplashScreenController> self(this);
    _sequenceClock.start();
    _introStarted = true;
    Q_EMIT introStartedChanged();
    const bool mayContinue = co_await *_bootTask;
    if (!self || !mayContinue || !_boot)
        co_return;
    const auto elapsed = std::chrono::milliseconds(_sequenceClock.elapsed());
    // Waits for the remainder only: with a minimum of 2000 ms and 1500 ms spent on the checks, the
    // pause is 500 ms; after 2300 ms there is none.
    if (elapsed < _boot->minimumIntro) {
        co_await pauseFor(_boot->minimumIntro - elapsed);
        if (!self)
            co_return;
    }
    // Set before the signals, since curtainOpened ignores calls until this is true.
    _finishing = true;
    Q_EMIT finishingChanged();
    Q_EMIT finishRequested();
}

void SplashScreenController::curtainOpened()
{
    if (!_finishing)
        return;
    // The user name is read at this moment, after the session restore, so a restored member goes
    // to the home page and anyone else to sign-in.
    Q_EMIT navigateRequested(_boot && _boot->username && !_boot->username().isEmpty() ? AppRoutes::home
                                                                                      : AppRoutes::login);
}

void SplashScreenController::stopDialogClosed()
{
    if (_boot && _boot->exitProcess)
        _boot->exitProcess(0);
}
