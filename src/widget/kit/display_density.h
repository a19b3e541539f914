#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QScreen;

/// The device pixel ratio that icons and pictures decode at: the highest of the connected screens, so a
/// picture stays sharp on whichever screen the window stands. One object follows the screens for every
/// item, because an attached `Screen` in each delegate connects to the screen's signals, and releasing a
/// tile then costs more the further a long list has scrolled.
class DisplayDensity : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(qreal devicePixelRatio READ devicePixelRatio NOTIFY devicePixelRatioChanged FINAL)

public:
    explicit DisplayDensity(QObject *parent = nullptr);

    qreal devicePixelRatio() const { return _devicePixelRatio; }

Q_SIGNALS:
    void devicePixelRatioChanged();

private:
    void watch(QScreen *screen);
    void refresh();

    qreal _devicePixelRatio = 1;
};
