#pragma once

#include "roulette_wheel_motion.h"
#include "roulette_wheel_segments.h"

#include "widget/kit/ui_kit.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QTimer>
#include <QVariantAnimation>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <chrono>
#include <optional>

/// The daily roulette's state: the wheel the site sent, the member's balance and whether a spin is allowed,
/// the spin request and the decelerating turn to the segment the site picked, and the result shown once the
/// wheel stops. The balance and the can-spin flag of a spin answer wait until the turn completes. Lives as
/// long as its page; every continuation checks it is still there.
class RoulettePageController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    /// The wheel shown.
    Q_PROPERTY(RouletteWheelSegments *segments READ segments NOTIFY segmentsChanged FINAL)
    /// Wheel angle in radians, positive clockwise.
    Q_PROPERTY(double wheelAngle READ wheelAngle NOTIFY wheelAngleChanged FINAL)
    /// The status load is under way.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged FINAL)
    /// A spin request or its turn is under way.
    Q_PROPERTY(bool spinning READ spinning NOTIFY spinningChanged FINAL)
    /// The site allows a spin now.
    Q_PROPERTY(bool canSpin READ canSpin NOTIFY canSpinChanged FINAL)
    /// A spin may start: the site allows one and the status has loaded.
    Q_PROPERTY(bool open READ open NOTIFY openChanged FINAL)
    /// The balance the chip shows.
    Q_PROPERTY(int balance READ balance NOTIFY balanceChanged FINAL)
    /// A result is shown over the wheel.
    Q_PROPERTY(bool resultShown READ resultShown NOTIFY resultChanged FINAL)
    /// The result shown is the retry segment.
    Q_PROPERTY(bool resultIsRetry READ resultIsRetry NOTIFY resultChanged FINAL)
    /// Tickets of the result shown (0 when none or retry).
    Q_PROPERTY(int resultTickets READ resultTickets NOTIFY resultChanged FINAL)
    /// The result's identity for its transition: "retry", the ticket value, or empty for none.
    Q_PROPERTY(QString resultKey READ resultKey NOTIFY resultChanged FINAL)
    /// The drag, coast and centre hint.
    Q_PROPERTY(RouletteWheelMotion *motion READ motion CONSTANT FINAL)
    /// Side of the wheel's square, written by the page at each layout.
    Q_PROPERTY(double wheelSize READ wheelSize WRITE setWheelSize NOTIFY wheelSizeChanged FINAL)

public:
    /// On the system's clock, or `clock` (tests).
    explicit RoulettePageController(QObject *parent = nullptr);
    explicit RoulettePageController(std::unique_ptr<RouletteMotionClock> clock, QObject *parent = nullptr);
    ~RoulettePageController() override;

    void classBegin() override { }
    /// Takes the kit of the page's engine, then starts.
    void componentComplete() override;
    /// Starts the page: the status load.
    void start();
    void setUiKit(UiKit *kit) { _kit = kit; }
    /// How long the status load and a spin request may wait for the site (30 s).
    void setRequestTimeout(std::chrono::milliseconds timeout);

    /// Loads the wheel, balance and can-spin flag from the site.
    QCoro::Task<> loadStatus();
    /// Asks the site for a spin and turns the wheel to its segment; nothing while one runs or none is allowed.
    QCoro::Task<> requestSpin(double velocity, bool keepCoastingUntilResult = false,
                              std::optional<double> handoffAngularVelocity = std::nullopt);

    /// The centre control's tap.
    Q_INVOKABLE void spin() { requestSpin(1500); }
    /// A tap on the result disc: the result goes away.
    Q_INVOKABLE void dismissResult();

    RouletteWheelSegments *segments() const { return _segments; }
    double wheelAngle() const { return _rotation; }
    bool loading() const { return _loading; }
    bool spinning() const { return _spinning; }
    bool canSpin() const { return _canSpin; }
    bool open() const { return _canSpin && !_loading; }
    int balance() const { return _balance; }
    bool resultShown() const { return _resultIsRetry || _resultTickets.has_value(); }
    bool resultIsRetry() const { return _resultIsRetry; }
    int resultTickets() const { return _resultTickets.value_or(0); }
    QString resultKey() const;
    RouletteWheelMotion *motion() { return &_motion; }
    double wheelSize() const { return _wheelSize; }
    void setWheelSize(double size);

    /// The turn's animation driver (tests move it to its end).
    QVariantAnimation *spinDriver() { return &_spinDriver; }
    /// The angle the running turn ends at.
    double spinTarget() const { return _spinTarget; }

Q_SIGNALS:
    void segmentsChanged();
    void wheelAngleChanged();
    void loadingChanged();
    void spinningChanged();
    void canSpinChanged();
    void openChanged();
    void balanceChanged();
    void resultChanged();
    void wheelSizeChanged();

private:
    void setRotation(double rotation);
    void setLoading(bool loading);
    void setSpinning(bool spinning);
    void setCanSpin(bool canSpin);
    void setBalance(int balance);
    void setSegments(QList<RouletteWheelSegment> segments);
    void setResult(bool isRetry, std::optional<int> tickets);
    void spinCompleted();
    void failSpin(const QVariantMap &answer);
    void showError(const QVariantMap &answer);

    RouletteWheelMotion _motion;
    QVariantAnimation _spinDriver;
    QTimer _statusGuard;
    QTimer _spinGuard;
    QPointer<UiKit> _kit;
    QPointer<RouletteWheelSegments> _segments;
    double _rotation = 0;
    double _spinFrom = 0;
    double _spinTarget = 0;
    double _wheelSize = 300;
    int _balance = 0;
    int _statusSerial = 0;
    int _spinSerial = 0;
    bool _loading = true;
    bool _spinning = false;
    bool _canSpin = true;
    bool _started = false;
    std::optional<int> _pendingSegmentIndex;
    std::optional<int> _pendingBalance;
    std::optional<bool> _pendingCanSpin;
    bool _resultIsRetry = false;
    std::optional<int> _resultTickets;
};
