/*
 * Runs a wheel page from two site requests: the status load fills in the wheel, the balance and
 * the can-spin flag, and the spin request names the segment to stop at. Both are coroutines that
 * take a serial before waiting and go on only while it is still current, so raising the serial
 * discards a late answer. A spin answer is split: its angle starts the animation at once, while
 * its index, balance and flag wait in pending fields until spinCompleted applies them.
 */
#include "roulette_page_controller.h"

#include "roulette_spin_math.h"

#include "api/api_result_view.h"
#include "api/reelmonde_tickets_api.h"
#include "core/app_state.h"
#include "generated/s.h"
#include "widget/ticket/ticket_balance.h"

#include <QEasingCurve>
#include <QQmlEngine>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A value that is not a list gives an empty list, and entries of another type are skipped.
QList<RouletteWheelSegment> segmentsOf(const QVariant &value)
{
    QList<RouletteWheelSegment> segments;
    const QVariantList list = value.toList();
    for (const QVariant &segment : list) {
        if (segment.canConvert<RouletteWheelSegment>())
            segments.append(segment.value<RouletteWheelSegment>());
    }
    return segments;
}

} // namespace

RoulettePageController::RoulettePageController(QObject *parent)
    : RoulettePageController(nullptr, parent)
{
}

RoulettePageController::RoulettePageController(std::unique_ptr<RouletteMotionClock> clock, QObject *parent)
    : QObject(parent)
    , _motion(std::move(clock))
{
    // Until the site says otherwise, the member's own count: never a false 0 after a failed load.
    if (AppState::hasMemberSession())
        _balance = AppState::instance().currentUser().ticketsCurrent;
    // _segments must point to a wheel before any answer arrives: a spin reads its count and values
    // without a null check.
    setSegments(RouletteWheelSegment::defaultWheel());

    // setWheelSize returns early on an equal size, so the motion has to be given the starting 300
    // here.
    _motion.setWheelSize(_wheelSize);
    _motion.rotate = [this](double step) { setRotation(_rotation + step); };
    _motion.requestSpin = [this](const RouletteWheelMotion::SpinRequest &request) {
        requestSpin(request.velocity, request.keepCoastingUntilResult, request.handoffAngularVelocity);
    };

    // The driver runs from 0 to 1 and the handler maps that onto the angles. Its OutQuad curve is
    // the one durationMs calculates with, so the two must change together.
    _spinDriver.setStartValue(0.0);
    _spinDriver.setEndValue(1.0);
    _spinDriver.setEasingCurve(QEasingCurve::OutQuad);
    connect(&_spinDriver, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        // A stopped driver can also emit a value, for example when its duration is changed; only a
        // running turn may move the wheel.
        if (_spinDriver.state() == QAbstractAnimation::Running)
            setRotation(_spinFrom + (_spinTarget - _spinFrom) * value.toDouble());
    });
    // Qt emits finished when the animation reaches its end, not on stop(), so an interrupted turn
    // applies no result.
    connect(&_spinDriver, &QVariantAnimation::finished, this, &RoulettePageController::spinCompleted);

    _statusGuard.setSingleShot(true);
    _spinGuard.setSingleShot(true);
    setRequestTimeout(std::chrono::seconds(30));
    connect(&_statusGuard, &QTimer::timeout, this, [this] {
        // The site did not answer in time: as a failed load, and a late answer is dropped.
        ++_statusSerial;
        setLoading(false);
        showError({});
    });
    connect(&_spinGuard, &QTimer::timeout, this, [this] {
        // If the request took serial 4, this makes it 5, and the late answer ends at the
        // comparison after its wait.
        ++_spinSerial;
        failSpin({});
    });
}

RoulettePageController::~RoulettePageController()
{
    // Both callbacks capture this, so they are cleared before the motion is stopped and can no
    // longer reach the controller during teardown.
    _motion.rotate = nullptr;
    _motion.requestSpin = nullptr;
    _motion.stopCoast();
    _motion.clearCenterHint();
    _spinDriver.stop();
}

void RoulettePageController::componentComplete()
{
    // A kit set earlier through setUiKit is kept. The kit must be in place before start(), since a
    // failed load reports through it.
    if (QQmlEngine *engine = qmlEngine(this); engine && !_kit)
        _kit = UiKit::of(engine);
    start();
}

void RoulettePageController::start()
{
    if (_started)
        return;
    _started = true;
    loadStatus();
}

void RoulettePageController::setRequestTimeout(std::chrono::milliseconds timeout)
{
    _statusGuard.setInterval(timeout);
    _spinGuard.setInterval(timeout);
}

QString RoulettePageController::resultKey() const
{
    if (_resultIsRetry)
        return u"retry"_s;
    return _resultTickets ? QString::number(*_resultTickets) : QString();
}

void RoulettePageController::setWheelSize(double size)
{
    if (size == _wheelSize)
        return;
    _wheelSize = size;
    _motion.setWheelSize(size);
    Q_EMIT wheelSizeChanged();
}

void RoulettePageController::setRotation(double rotation)
{
    if (rotation == _rotation)
        return;
    _rotation = rotation;
    Q_EMIT wheelAngleChanged();
}

void RoulettePageController::setLoading(bool loading)
{
    if (loading == _loading)
        return;
    // open() depends on both _loading and _canSpin, so it is compared before and after. When
    // loading ends with _canSpin false, loadingChanged is emitted and openChanged is not.
    const bool wasOpen = open();
    _loading = loading;
    Q_EMIT loadingChanged();
    if (open() != wasOpen)
        Q_EMIT openChanged();
}

void RoulettePageController::setSpinning(bool spinning)
{
    // The motion is told even when the value is unchanged here.
    _motion.setSpinning(spinning);
    if (spinning == _spinning)
        return;
    _spinning = spinning;
    Q_EMIT spinningChanged();
}

void RoulettePageController::setCanSpin(bool canSpin)
{
    if (canSpin == _canSpin)
        return;
    const bool wasOpen = open();
    _canSpin = canSpin;
    Q_EMIT canSpinChanged();
    if (open() != wasOpen)
        Q_EMIT openChanged();
}

void RoulettePageController::setBalance(int balance)
{
    if (balance == _balance)
        return;
    _balance = balance;
    Q_EMIT balanceChanged();
}

void RoulettePageController::setSegments(QList<RouletteWheelSegment> segments)
{
    // Always a new object: the painted wheel repaints on a new list, never on the same one.
    RouletteWheelSegments *old = _segments;
    _segments = new RouletteWheelSegments(std::move(segments), this);
    Q_EMIT segmentsChanged();
    // Listeners have already moved to the new list, and deleteLater keeps the old one valid for
    // code still running on it.
    if (old)
        old->deleteLater();
}

void RoulettePageController::setResult(bool isRetry, std::optional<int> tickets)
{
    if (isRetry == _resultIsRetry && tickets == _resultTickets)
        return;
    _resultIsRetry = isRetry;
    // A retry never carries tickets. A result of 0 tickets still counts as shown, because
    // resultShown asks whether a value is present.
    _resultTickets = isRetry ? std::nullopt : tickets;
    Q_EMIT resultChanged();
}

void RoulettePageController::showError(const QVariantMap &answer)
{
    const QString message = ApiResultView(answer).errorText();
    // Without a kit the message is dropped.
    if (_kit)
        _kit->showCustomSnackBar(message.isEmpty() ? S::current()->errorApiGeneric() : message, -1);
}

QCoro::Task<> RoulettePageController::loadStatus()
{
    // The coroutine can resume after the controller is gone, so from the wait on members are
    // reached only through this pointer.
    QPointer<RoulettePageController> self(this);
    const int serial = ++_statusSerial;
    setLoading(true);
    _statusGuard.start();
    QCoro::Task<QVariantMap> status = ReelmondeTicketsApi::getRouletteStatus();
    const QVariantMap answer = co_await std::move(status);
    if (!self || serial != self->_statusSerial)
        co_return;
    // Stopped only after the serial check; otherwise the answer to an older load would switch off
    // the guard of a newer one.
    self->_statusGuard.stop();
    if (!ApiResultView(answer).ok()) {
        // The wheel, the member's balance and the open wheel stay: a spin then goes to the site, which decides.
        self->setLoading(false);
        self->showError(answer);
        co_return;
    }
    self->setSegments(segmentsOf(answer.value(u"segments"_s)));
    const int balance = answer.value(u"ticketBalance"_s).toInt();
    adoptSiteTicketBalance(nullptr, balance);
    self->setBalance(balance);
    self->setCanSpin(answer.value(u"canSpin"_s).toBool());
    // Last on purpose: open() stays false while loading, so the wheel opens only once the new
    // segments, balance and flag are set.
    self->setLoading(false);
}

QCoro::Task<> RoulettePageController::requestSpin(double velocity, bool keepCoastingUntilResult,
                                                  std::optional<double> handoffAngularVelocity)
{
    // _spinning is set before the first wait, so a second tap during the request ends here.
    if (_spinning || !_canSpin || _loading)
        co_return;
    QPointer<RoulettePageController> self(this);
    _spinDriver.stop();
    // When the coast is kept, the wheel goes on turning during the wait; the target is therefore
    // worked out from the angle at the time of the answer.
    if (!keepCoastingUntilResult)
        _motion.stopCoast();
    setSpinning(true);
    setResult(false, std::nullopt);
    _motion.clearCenterHint();
    _pendingBalance.reset();
    _pendingCanSpin.reset();
    const int serial = ++_spinSerial;
    _spinGuard.start();

    QCoro::Task<QVariantMap> request = ReelmondeTicketsApi::postRouletteSpin();
    const QVariantMap answer = co_await std::move(request);
    if (!self || serial != self->_spinSerial)
        co_return;
    self->_spinGuard.stop();
    if (!ApiResultView(answer).ok()) {
        self->failSpin(answer);
        co_return;
    }
    // The site's wheel, whatever its length, when it sent one: its index names a segment of that wheel.
    if (answer.value(u"segmentsFromSite"_s).toBool()) {
        if (QList<RouletteWheelSegment> wheel = segmentsOf(answer.value(u"segments"_s)); !wheel.isEmpty())
            self->setSegments(std::move(wheel));
    }
    // Counted after a possible change of wheel, so the index is checked against the segments now
    // shown.
    const int count = self->_segments->count();
    const int index = RouletteSpinMath::checkedIndex(answer.value(u"segmentIndex"_s).toInt(), count);
    // A retry leaves _pendingBalance empty, so the shown balance does not change when the wheel
    // stops.
    if (!answer.value(u"isRetry"_s).toBool())
        self->_pendingBalance = answer.value(u"ticketBalance"_s).toInt();
    self->_pendingCanSpin = answer.value(u"canSpin"_s).toBool();
    const double turns = RouletteSpinMath::turnsForVelocity(velocity);
    const double target = RouletteSpinMath::targetRotationForIndex(self->_rotation, index, count, turns);
    self->_pendingSegmentIndex = index;
    const int duration = RouletteSpinMath::durationMs(self->_rotation, target, handoffAngularVelocity);
    // The coast and the driver both write _rotation, so the coast has to end before the driver
    // starts.
    self->_motion.stopCoast();
    self->_spinFrom = self->_rotation;
    self->_spinTarget = target;
    self->_spinDriver.setDuration(duration);
    self->_spinDriver.start();
}

void RoulettePageController::failSpin(const QVariantMap &answer)
{
    // The wheel stays where it is.
    _motion.stopCoast();
    setSpinning(false);
    showError(answer);
    // Other failures, a timeout with its empty answer included, leave _canSpin as it was, so the
    // member can try again.
    if (answer.value(u"code"_s).toString() == u"roulette_already_spun")
        setCanSpin(false);
}

void RoulettePageController::spinCompleted()
{
    // Each pending value is taken and cleared in one step, so it is applied at most once.
    const std::optional<int> index = std::exchange(_pendingSegmentIndex, std::nullopt);
    setSpinning(false);
    // Dropping whole turns leaves the picture the same and keeps the angle from growing with each
    // spin: 33 rad becomes about 1.58.
    setRotation(RouletteSpinMath::normalizedAngle(_rotation));
    const QList<RouletteWheelSegment> &wheel = _segments->values();
    // A status load can replace the wheel during the turn, so the index is checked again against
    // the current list.
    if (index && *index >= 0 && *index < wheel.size()) {
        const RouletteWheelSegment &segment = wheel.at(*index);
        setResult(segment.isRetry, segment.isRetry ? std::nullopt : std::optional<int>(segment.tickets));
    }
    if (const std::optional<int> balance = std::exchange(_pendingBalance, std::nullopt)) {
        adoptSiteTicketBalance(nullptr, *balance);
        setBalance(*balance);
    }
    if (const std::optional<bool> canSpin = std::exchange(_pendingCanSpin, std::nullopt))
        setCanSpin(*canSpin);
}

void RoulettePageController::dismissResult()
{
    setResult(false, std::nullopt);
}
