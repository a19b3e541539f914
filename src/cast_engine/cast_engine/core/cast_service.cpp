/*
 * Hands discovery to the manager and keeps at most one current session. Connecting first detaches
 * and disconnects the previous session, then asks the factory for a new one and records it once
 * its connect succeeds. Both connect and dispose take the session out of the member before
 * awaiting, since other code can run during the wait.
 */
#include "cast_engine/core/cast_service.h"

#include "cast_engine/core/cast_exception.h"
#include "cast_engine/core/cast_log.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace cast_engine {

namespace {

// The shared pointer is taken by value, so the coroutine keeps the session alive until its
// disconnect ends.
QCoro::Task<void> disconnectQuietly(std::shared_ptr<CastSession> session)
{
    try {
        co_await session->disconnect();
    } catch (const std::exception &e) {
        qCDebug(castLog) << "disconnect of" << session->device().toString() << "failed:" << e.what();
    }
}

} // namespace

CastService::CastService(std::unique_ptr<DiscoveryManager> discoveryManager, SessionFactory sessionFactory,
                         QObject *parent)
    : QObject(parent)
    , _discoveryManager(std::move(discoveryManager))
    , _sessionFactory(std::move(sessionFactory))
{
}

EventStream<QList<CastDevice>> CastService::startDiscovery()
{
    return _discoveryManager->startDiscovery();
}

void CastService::stopDiscovery()
{
    _discoveryManager->stopDiscovery();
}

QCoro::Task<std::shared_ptr<CastSession>> CastService::connect(CastDevice device)
{
    QPointer self(this);
    // Forgotten before the await, so neither a failed connect below nor a dispose meanwhile
    // disconnects it again.
    if (auto previous = std::exchange(_currentSession, nullptr))
        co_await disconnectQuietly(std::move(previous));
    if (!self)
        throw CastException(u"The cast service was released during connect"_s);

    auto session = _createSession(device);
    co_await session->connect();
    // If the service went away during the connect, the session is not recorded but still reaches
    // the caller.
    if (self)
        _currentSession = session;
    co_return session;
}

QCoro::Task<void> CastService::dispose()
{
    _discoveryManager->dispose();
    if (auto session = std::exchange(_currentSession, nullptr))
        co_await disconnectQuietly(std::move(session));
}

std::shared_ptr<CastSession> CastService::_createSession(const CastDevice &device) const
{
    // An empty factory and one that returns null both end in the same CastException.
    auto session = _sessionFactory ? _sessionFactory(device) : nullptr;
    if (!session)
        throw CastException(u"No session type for "_s + device.toString());
    return session;
}

} // namespace cast_engine
