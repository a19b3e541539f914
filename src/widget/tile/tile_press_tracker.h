#pragma once

#include <QObject>
#include <QPointF>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

/// The hold timer of a press; tests replace it with one they fire by hand.
class PressHoldTimer
{
public:
    virtual ~PressHoldTimer() = default;
    /// Starts (or restarts) the timer; `fire` runs once when it elapses.
    virtual void start(std::chrono::milliseconds interval, std::function<void()> fire) = 0;
    virtual void stop() = 0;
};

/// How a poster tile reads raw presses: a press released before 280 ms without moving more than 18 px is a
/// tap; a press held 280 ms shows the info preview, and its release only hides it; a press that moves
/// further cancels both. Hover shows the same overlay independently of presses.
class TilePressTracker : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// The mouse pointer is over the tile.
    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY overlayChanged FINAL)
    /// A held press shows the info preview.
    Q_PROPERTY(bool previewVisible READ previewVisible NOTIFY overlayChanged FINAL)
    /// The dimming layer and the info panel show: hovered or held.
    Q_PROPERTY(bool overlayVisible READ overlayVisible NOTIFY overlayChanged FINAL)

public:
    static constexpr std::chrono::milliseconds holdInterval {280};
    static constexpr qreal moveTolerance = 18;

    explicit TilePressTracker(QObject *parent = nullptr);
    ~TilePressTracker() override;

    bool hovered() const { return _hovered; }
    void setHovered(bool hovered);
    bool previewVisible() const { return _previewVisible; }
    bool overlayVisible() const { return _hovered || _previewVisible; }

    void setHoldTimer(std::unique_ptr<PressHoldTimer> timer);

    Q_INVOKABLE void press(QPointF position);
    Q_INVOKABLE void move(QPointF position);
    Q_INVOKABLE void release();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void overlayChanged();
    /// A press ended as a tap.
    void tapped();

private:
    void holdFired();
    void clearPress();
    void dismissPreview();

    std::unique_ptr<PressHoldTimer> _timer;
    bool _hovered = false;
    bool _previewVisible = false;
    bool _holdFired = false;
    bool _moved = false;
    std::optional<QPointF> _pressedAt;
};
