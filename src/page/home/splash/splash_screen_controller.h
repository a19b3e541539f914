#pragma once

#include "shell/splash_boot.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

/// The start-up check behind the splash page: site status with retries, version and maintenance
/// tests, the stored sign-in, the registry load and the minimum intro time. The page plays the
/// visuals and reports back when the curtain has opened.
class SplashScreenController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    /// Set once the intro runs: the track, its fill and the app name are shown.
    Q_PROPERTY(bool introStarted READ introStarted NOTIFY introStartedChanged FINAL)
    /// Set when the check passed and the minimum time is over: the fill jumps to full.
    Q_PROPERTY(bool finishing READ finishing NOTIFY finishingChanged FINAL)
    /// The name the curtain greets a signed-in member with; empty when signed out.
    Q_PROPERTY(QString welcomeName READ welcomeName NOTIFY finishingChanged FINAL)
    /// The avatar of the signed-in member.
    Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY finishingChanged FINAL)

public:
    enum class StopReason { Connection, Version, Maintenance };
    Q_ENUM(StopReason)

    explicit SplashScreenController(QObject *parent = nullptr);

    /// Uses `boot` instead of the engine's; for tests that drive the controller without QML.
    void setBoot(SplashBoot *boot) { _boot = boot; }
    void classBegin() override { }
    void componentComplete() override;

    /// Starts the check and the sequence; the page calls it once, tests call it directly.
    void start();

    bool introStarted() const { return _introStarted; }
    bool finishing() const { return _finishing; }
    QString welcomeName() const;
    QString avatarUrl() const;

    /// The status attempts with their pauses; nothing after the last failure.
    QCoro::Task<std::optional<SiteStatus>> fetchStatusWithRetry();
    /// True when the client may continue; false when a stop dialog was asked for or the page went away.
    QCoro::Task<bool> startApp();

    /// The page calls this once the curtain has opened: goes to "/home" or "/login".
    Q_INVOKABLE void curtainOpened();
    /// The page calls this when the stop dialog closes: the process ends with code 0.
    Q_INVOKABLE void stopDialogClosed();

Q_SIGNALS:
    void introStartedChanged();
    void finishingChanged();
    /// The page shows the stop dialog for `reason`; the versions fill the version notice.
    void stopRequested(SplashScreenController::StopReason reason, const QString &appVersion,
                       const QString &siteVersion);
    /// The page opens the curtain, then calls `curtainOpened`.
    void finishRequested();
    /// Where the page goes when the curtain has opened.
    void navigateRequested(const QString &location);

private:
    QCoro::Task<> runSequence();
    void stop(StopReason reason, const QString &siteVersion = {});

    QPointer<SplashBoot> _boot;
    QElapsedTimer _sequenceClock;
    std::optional<QCoro::Task<bool>> _bootTask;
    bool _started = false;
    bool _introStarted = false;
    bool _finishing = false;
};
