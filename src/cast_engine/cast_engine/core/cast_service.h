#pragma once

#include "cast_engine/core/cast_device.h"
#include "cast_engine/core/cast_session.h"
#include "cast_engine/core/discovery_manager.h"
#include "cast_engine/core/event_stream.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <memory>

namespace cast_engine {

/// The engine's facade: discovery through its manager, and one current session made by the factory.
/// It neither loads nor controls media; the caller drives the returned session. Lives on the
/// application's event loop.
///
/// A session that this facade disconnected is forgotten at once, so it is never disconnected a second
/// time: after a failed connect there is no current session.
class CastService : public QObject
{
    Q_OBJECT

public:
    /// Chooses the session class by the device's protocol; null when none fits.
    using SessionFactory = std::function<std::shared_ptr<CastSession>(const CastDevice &)>;

    CastService(std::unique_ptr<DiscoveryManager> discoveryManager, SessionFactory sessionFactory,
                QObject *parent = nullptr);

    DiscoveryManager &discoveryManager() const { return *_discoveryManager; }
    /// The session of the last successful connect that has not been disconnected since.
    std::shared_ptr<CastSession> currentSession() const { return _currentSession; }

    /// The merged device lists of a new discovery round.
    EventStream<QList<CastDevice>> startDiscovery();
    void stopDiscovery();
    /// Disconnects the current session (its failures are swallowed), then connects a new one for the
    /// device. A failure of the new session's connect reaches the caller unchanged.
    QCoro::Task<std::shared_ptr<CastSession>> connect(CastDevice device);
    /// Disposes of the manager, then disconnects and forgets the current session (failures swallowed).
    QCoro::Task<void> dispose();

private:
    std::shared_ptr<CastSession> _createSession(const CastDevice &device) const;

    std::unique_ptr<DiscoveryManager> _discoveryManager;
    SessionFactory _sessionFactory;
    std::shared_ptr<CastSession> _currentSession;
};

} // namespace cast_engine
