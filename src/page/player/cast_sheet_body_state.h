#pragma once

#include "cast/cast_device.h"
#include "page/player/player_cast_mode.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>

/// The cast picker's state: discovers receivers, connects to the chosen one for the player page's cast
/// mode and, while a cast runs, offers to disconnect or to pick another receiver. Lives as long as the
/// sheet; a result that arrives after the sheet closed is dropped.
class CastSheetBodyState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// The page's cast mode; set once, when the sheet opens, which starts a discovery unless it casts.
    Q_PROPERTY(PlayerCastMode *castMode READ castMode WRITE setCastMode NOTIFY castModeChanged FINAL)
    Q_PROPERTY(bool searching READ searching NOTIFY viewChanged FINAL)
    Q_PROPERTY(bool pickingAnother READ pickingAnother NOTIFY viewChanged FINAL)
    /// The page casts (the sheet opened with a current device).
    Q_PROPERTY(bool connected READ connected NOTIFY viewChanged FINAL)
    Q_PROPERTY(QString currentName READ currentName NOTIFY viewChanged FINAL)
    Q_PROPERTY(QString currentProtocolLabel READ currentProtocolLabel NOTIFY viewChanged FINAL)
    /// One map per receiver, in the controller's order: name, label (protocol or "Connected"), current,
    /// connecting.
    Q_PROPERTY(QVariantList devices READ devices NOTIFY viewChanged FINAL)
    /// A connection attempt runs: the rows do not react.
    Q_PROPERTY(bool connecting READ connecting NOTIFY viewChanged FINAL)
    /// Shown instead of the list; empty for none.
    Q_PROPERTY(QString error READ error NOTIFY viewChanged FINAL)

public:
    /// Turns the page's media URL into the one the receiver gets.
    using UrlRefresher = std::function<QCoro::Task<QString>(QString)>;

    explicit CastSheetBodyState(QObject *parent = nullptr);

    PlayerCastMode *castMode() const { return _castMode; }
    void setCastMode(PlayerCastMode *castMode);
    bool searching() const { return _searching; }
    bool pickingAnother() const { return _pickingAnother; }
    bool connected() const;
    QString currentName() const;
    QString currentProtocolLabel() const;
    QVariantList devices() const;
    bool connecting() const { return _connectingDevice.isValid(); }
    QString error() const { return _error; }

    Q_INVOKABLE void discover();
    /// A tap on a row: only while nothing connects and only on a receiver that is not the current one.
    Q_INVOKABLE void tapDevice(int index);
    Q_INVOKABLE void disconnectCurrent();
    Q_INVOKABLE void startDiscoveringOthers();
    /// Back to the connected panel from the list of others.
    Q_INVOKABLE void back();

    /// By default the media server's fresh token (ReelmondeServerStreamAccess::withFreshToken).
    void setUrlRefresher(UrlRefresher refresher) { _urlRefresher = std::move(refresher); }

Q_SIGNALS:
    void castModeChanged();
    void viewChanged();
    /// The sheet should close: a cast began or ended.
    void closeRequested();

private:
    QCoro::Task<void> runDiscovery();
    QCoro::Task<void> connectTo(CastDevice device);
    QCoro::Task<void> runDisconnect();

    QPointer<PlayerCastMode> _castMode;
    bool _searching = false;
    bool _pickingAnother = false;
    QList<CastDevice> _devices;
    CastDevice _connectingDevice;
    QString _error;
    int _discoverySerial = 0;
    UrlRefresher _urlRefresher;
};
