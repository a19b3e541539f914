#pragma once

#include "roulette_motion_clock.h"

#include <QObject>
#include <QPointF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

/// The wheel under the member's pointer: a drag turns it with the pointer about its centre, and the release
/// either spins at once (fast, after a full turn), or lets it coast and slow down; a coast launched fast
/// enough asks for the spin itself once drag and coast have covered a full turn, handing its speed over. A
/// release that starts no spin at once shows "Spin faster!" in the centre control for 1.5 s.
///
/// Fed with positions local to the wheel's square and the pointer events' own time stamps; the coast runs
/// on the clock it is given, so tests step it without waiting. Angles in radians, positive clockwise.
class RouletteWheelMotion : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The roulette page's controller owns the wheel's motion.")

    /// The text standing in the centre control in place of its label; empty for none.
    Q_PROPERTY(QString centerHint READ centerHint NOTIFY centerHintChanged FINAL)
    /// A pointer is down on the wheel: the page does not scroll.
    Q_PROPERTY(bool wheelPointerActive READ wheelPointerActive NOTIFY wheelPointerActiveChanged FINAL)
    /// The wheel coasts.
    Q_PROPERTY(bool coasting READ coasting NOTIFY coastingChanged FINAL)

public:
    /// A spin the motion asks for.
    struct SpinRequest
    {
        double velocity = 0;
        /// The coast goes on while the site answers.
        bool keepCoastingUntilResult = false;
        /// The wheel's signed speed when the coast hands over, in rad/s.
        std::optional<double> handoffAngularVelocity;
    };

    /// Drag and coast constants.
    static constexpr double fastReleaseSpeed = 3.2;
    static constexpr double hintReleaseSpeed = 1.2;
    static constexpr double minCoastTravel = 0.04;
    static constexpr double slowReleaseSpeed = 0.05;
    static constexpr double slowCoastSpeed = 2.2;
    static constexpr double coastGain = 1.35;
    static constexpr double maxCoastSpeed = 24;
    static constexpr double stopSpeed = 0.12;
    static constexpr int coastIntervalMs = 16;
    static constexpr int hintDurationMs = 1500;

    /// On `clock`, or the system's when none is given.
    explicit RouletteWheelMotion(std::unique_ptr<RouletteMotionClock> clock = {}, QObject *parent = nullptr);
    ~RouletteWheelMotion() override;

    /// Turns the wheel by a step (the page adds it to the wheel angle).
    std::function<void(double step)> rotate;
    /// Asks the page for a spin.
    std::function<void(const SpinRequest &request)> requestSpin;

    /// The side of the wheel's square, whose middle is the centre the angles are measured about.
    void setWheelSize(double size) { _wheelSize = size; }
    double wheelSize() const { return _wheelSize; }
    /// A spin request or its turn is under way: drags are ignored.
    void setSpinning(bool spinning) { _spinning = spinning; }
    /// The text of the hint (the catalogue's "Spin faster!" unless set).
    void setTooSlowText(const QString &text) { _tooSlowText = text; }

    /// Pointer down at `position` (local to the wheel's square), at `timestampUs`; `open` is the page's open
    /// value (a spin is allowed and the status has loaded).
    void pointerDown(QPointF position, qint64 timestampUs, bool open);
    void pointerMove(QPointF position, qint64 timestampUs, bool open);
    void pointerUp(bool open);
    /// The pointer was taken away: the drag ends where it is, without motion or hint.
    void pointerCancel();

    /// Ends any coast and resets its fields.
    void stopCoast();
    /// Shows `text` in the centre control for 1.5 s from now.
    void showCenterHint(const QString &text);
    /// Takes the hint away at once (a spin starts).
    void clearCenterHint();

    QString centerHint() const { return _centerHint; }
    bool wheelPointerActive() const { return _wheelPointerActive; }
    bool coasting() const { return _coastTimer->isActive(); }
    /// The running coast's signed speed (0 when none).
    double coastSpeed() const { return coasting() ? _coastSpeed : 0; }
    bool coastSpinArmed() const { return _coastSpinArmed; }
    double coastTravel() const { return _coastTravel; }
    double dragVelocity() const { return _dragVelocity; }
    double dragTravel() const { return _dragTravel; }

    /// The pointer angle about the centre of a square of side `size`.
    static double angleForOffset(QPointF position, double size);
    /// An angle step brought into [−π, π].
    static double normalizeAngle(double step);

Q_SIGNALS:
    void centerHintChanged();
    void wheelPointerActiveChanged();
    void coastingChanged();

private:
    void setWheelPointerActive(bool active);
    void coastAfterDrag(bool armed, double releaseSpeed);
    void coastStep();
    void setCenterHint(const QString &text);

    std::unique_ptr<RouletteMotionClock> _clock;
    std::unique_ptr<RouletteMotionTimer> _coastTimer;
    std::unique_ptr<RouletteMotionTimer> _hintTimer;
    QString _tooSlowText;
    QString _centerHint;
    double _wheelSize = 300;
    bool _spinning = false;
    bool _wheelPointerActive = false;

    double _dragLastAngle = 0;
    double _dragTravel = 0;
    double _dragNetRotation = 0;
    double _dragLastDelta = 0;
    double _dragVelocity = 0;
    std::optional<qint64> _dragLastTimeStamp;

    std::optional<qint64> _coastLastTick;
    bool _coastSpinArmed = false;
    double _coastTravel = 0;
    double _coastStartSpeed = 0;
    double _coastSpeed = 0;
};
