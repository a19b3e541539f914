/*
 * Runs the cast sheet: it searches for receivers, connects the page's cast mode to the tapped one
 * and ends a running cast. QML reads the state through properties that share viewChanged, so each
 * step changes its fields first and emits afterwards. The searches and connections are coroutines
 * that can outlast the sheet, hence the guarded pointers checked after waits. Setting a cast mode
 * that is not casting starts the first search.
 */
#include "page/player/cast_sheet_body_state.h"

#include "api/media/reelmonde_server_stream_access.h"
#include "cast/cast_service.h"
#include "generated/s.h"
#include "page/player/player_cast_mode.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

// Rethrows the stored exception to recover its type: a std::exception gives its own message,
// anything else the general connection error.
QString failureText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return S::current()->castConnectError();
    }
}

} // namespace

CastSheetBodyState::CastSheetBodyState(QObject *parent)
    : QObject(parent)
    , _urlRefresher(&ReelmondeServerStreamAccess::withFreshToken)
{
}

void CastSheetBodyState::setCastMode(PlayerCastMode *castMode)
{
    if (castMode == _castMode)
        return;
    _castMode = castMode;
    Q_EMIT castModeChanged();
    Q_EMIT viewChanged();
    if (_castMode && !_castMode->casting())
        discover();
}

bool CastSheetBodyState::connected() const
{
    return _castMode && _castMode->casting();
}

QString CastSheetBodyState::currentName() const
{
    return connected() ? _castMode->castDevice().name() : QString();
}

QString CastSheetBodyState::currentProtocolLabel() const
{
    return connected() ? _castMode->castDevice().protocolLabel() : QString();
}

QVariantList CastSheetBodyState::devices() const
{
    const QString currentId = connected() ? _castMode->castDevice().id() : QString();
    QVariantList rows;
    for (const CastDevice &device : _devices) {
        // Without a cast currentId is empty, and the first test keeps a device whose id is also
        // empty from being marked as current.
        const bool current = !currentId.isEmpty() && device.id() == currentId;
        rows.append(QVariantMap {
            {u"name"_s, device.name()},
            {u"label"_s, current ? S::current()->castConnected() : device.protocolLabel()},
            {u"current"_s, current},
            {u"connecting"_s, _connectingDevice.isValid() && device.id() == _connectingDevice.id()},
        });
    }
    return rows;
}

void CastSheetBodyState::discover()
{
    runDiscovery();
}

QCoro::Task<void> CastSheetBodyState::runDiscovery()
{
    QPointer<CastSheetBodyState> self(this);
    // Without a cast mode or service the call ends here, leaving the previous list and error in
    // place.
    CastService *service = _castMode ? _castMode->castService() : nullptr;
    if (!service)
        co_return;
    // Numbers the searches so that only the latest may report. If search 2 starts while search 1
    // waits, search 1 finds 1 != 2 and leaves without touching the list or the searching flag,
    // which now belong to search 2.
    const int serial = ++_discoverySerial;
    _searching = true;
    _devices.clear();
    _error.clear();
    Q_EMIT viewChanged();
    try {
        auto discovering = service->discoverDevices();
        const QList<CastDevice> found = co_await discovering;
        if (!self || serial != _discoverySerial)
            co_return;
        _devices = found;
    } catch (...) {
        if (!self || serial != _discoverySerial)
            co_return;
        _error = failureText(std::current_exception());
    }
    _searching = false;
    Q_EMIT viewChanged();
}

void CastSheetBodyState::tapDevice(int index)
{
    // The index comes from QML and must fit the current list: with three devices, 0 to 2 pass. A
    // search empties the list, so a late tap can miss.
    if (index < 0 || index >= _devices.size() || _connectingDevice.isValid())
        return;
    const CastDevice device = _devices.at(index);
    if (connected() && device.id() == _castMode->castDevice().id())
        return;
    connectTo(device);
}

QCoro::Task<void> CastSheetBodyState::connectTo(CastDevice device)
{
    QPointer<CastSheetBodyState> self(this);
    // Held apart from the sheet, so the connection can be completed and reported to the mode after
    // the sheet has gone.
    QPointer<PlayerCastMode> mode = _castMode;
    if (!mode)
        co_return;
    // Set before the first wait, so tapDevice already refuses a second tap while this attempt is
    // being prepared.
    _connectingDevice = device;
    Q_EMIT viewChanged();
    // Read once, before preparation: the same position goes to the receiver and to
    // onCastConnected.
    const PlayerCastMode::Duration position = mode->currentPosition();
    bool connectedNow = false;
    try {
        co_await mode->prepareForCast(position);
        // The page's URL may carry a token the registry has replaced since: the receiver's proxy would be
        // refused upstream. The context keeps the page's own URL, which adoption compares.
        auto refreshing = _urlRefresher(mode->mediaUrl());
        const QString url = co_await refreshing;
        if (!mode)
            co_return;
        auto casting = mode->castService()->castTo(device, url, mode->title(), position);
        co_await casting;
        connectedNow = true;
    } catch (...) {
        connectedNow = false;
    }
    if (!mode)
        co_return;
    if (connectedNow) {
        // The cast runs whether or not the sheet is still open.
        mode->onCastConnected(device, position);
        if (self)
            Q_EMIT closeRequested();
        co_return;
    }
    // The mode hears of the failure even when the sheet is closed; only the sheet's own fields
    // need self.
    mode->onCastFailed();
    if (!self)
        co_return;
    // An invalid device means no attempt is running, which lets the rows react again.
    _connectingDevice = CastDevice();
    _error = S::current()->castConnectError();
    Q_EMIT viewChanged();
}

void CastSheetBodyState::disconnectCurrent()
{
    runDisconnect();
}

QCoro::Task<void> CastSheetBodyState::runDisconnect()
{
    QPointer<CastSheetBodyState> self(this);
    QPointer<PlayerCastMode> mode = _castMode;
    if (!mode)
        co_return;
    co_await mode->disconnectAndResumeLocal();
    if (self)
        Q_EMIT closeRequested();
}

void CastSheetBodyState::startDiscoveringOthers()
{
    _pickingAnother = true;
    Q_EMIT viewChanged();
    discover();
}

void CastSheetBodyState::back()
{
    // Changes only the view: a search still running goes on and fills the list when it ends.
    _pickingAnother = false;
    Q_EMIT viewChanged();
}
