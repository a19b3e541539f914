#pragma once

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

/// The desktop form of pull-to-refresh: the mouse wheel turned upwards while the list is already at its
/// top adds to a pull, and a pull past the threshold asks for a refresh once. The pull is forgotten when
/// the list leaves its top, when the wheel turns down, or after a short pause.
class WheelPullGesture : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// The list stands at its top; the view binds it.
    Q_PROPERTY(bool atTop READ atTop WRITE setAtTop NOTIFY atTopChanged FINAL)
    /// How far the wheel has pulled, in pixels.
    Q_PROPERTY(qreal pull READ pull NOTIFY pullChanged FINAL)

public:
    /// The pull that asks for a refresh, as for a drag.
    static constexpr qreal threshold = 64;
    /// Pixels of pull per wheel notch (120 eighths of a degree) when the device reports no pixels.
    static constexpr qreal pixelsPerNotch = 40;

    explicit WheelPullGesture(QObject *parent = nullptr);

    bool atTop() const { return _atTop; }
    void setAtTop(bool atTop);
    qreal pull() const { return _pull; }

    /// One wheel event: `angleDeltaY` in eighths of a degree and `pixelDeltaY` in pixels (0 when the
    /// device gives none), positive upwards. True when this event completed a pull.
    Q_INVOKABLE bool wheel(qreal angleDeltaY, qreal pixelDeltaY);

Q_SIGNALS:
    void atTopChanged();
    void pullChanged();
    /// The pull passed the threshold.
    void pulled();

private:
    void setPull(qreal pull);

    bool _atTop = true;
    qreal _pull = 0;
    QTimer _pause;
};
