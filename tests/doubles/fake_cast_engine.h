#pragma once

#include "cast/cast_engine_setup.h"
#include "doubles/fake_cast_session.h"
#include "doubles/fake_discovery_provider.h"

#include <QHostAddress>
#include <QMap>

#include <memory>
#include <optional>

// The casting engine's peers for the application's tests, behind the real facade and discovery manager:
// a Chromecast and a DLNA provider that report the scripted receivers when a search starts, and fake
// sessions by protocol whose failures are set per receiver id. An engine reset builds fresh providers, as
// the product does; `chromecast()` and `dlna()` are the newest ones.
class FakeCastEngine
{
public:
    static cast_engine::CastDevice device(const QString &id, const QString &name, cast_engine::CastProtocol protocol)
    {
        return cast_engine::CastDevice(id, name, protocol, QHostAddress(QStringLiteral("127.0.0.1")), 8009);
    }

    // Short rounds: tests never wait the product's 15 s.
    CastEngineSetup setup(std::chrono::milliseconds round = std::chrono::milliseconds(300))
    {
        CastEngineSetup setup;
        setup.timings.discoveryRound = round;
        setup.localAddressDetector = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
        setup.providers.append([this] { return makeProvider(cast_engine::CastProtocol::Chromecast); });
        setup.providers.append([this] { return makeProvider(cast_engine::CastProtocol::Dlna); });
        for (const auto protocol : {cast_engine::CastProtocol::Chromecast, cast_engine::CastProtocol::Dlna,
                                    cast_engine::CastProtocol::Airplay}) {
            setup.sessions[protocol] = [this](const cast_engine::CastDevice &device) { return makeSession(device); };
        }
        return setup;
    }

    FakeDiscoveryProvider *chromecast() const { return _chromecast.lock().get(); }
    FakeDiscoveryProvider *dlna() const { return _dlna.lock().get(); }
    // The newest session made for a receiver id; null before the first connect to it.
    std::shared_ptr<FakeCastSession> session(const QString &id) const { return sessions.value(id); }

    // Receivers each provider reports as soon as a search starts.
    QList<cast_engine::CastDevice> chromecastDevices;
    QList<cast_engine::CastDevice> dlnaDevices;
    // Starting a search fails with this text (on the Chromecast provider, the first one asked).
    QString discoveryFailure;
    QMap<QString, QString> connectFailures;
    QMap<QString, QString> loadFailures;
    QMap<QString, QString> playFailures;
    QMap<QString, QString> pauseFailures;
    QMap<QString, QString> seekFailures;
    // New sessions hold their load until the test clears the session's holdLoad.
    bool holdLoads = false;
    // The duration new sessions report once their load succeeded.
    std::chrono::milliseconds reportedDuration {0};
    QStringList log;
    int providersBuilt = 0;
    // Kept alive here, so a test reads a session the engine dropped (a failed connect).
    QMap<QString, std::shared_ptr<FakeCastSession>> sessions;

private:
    std::shared_ptr<cast_engine::DeviceDiscoveryProvider> makeProvider(cast_engine::CastProtocol protocol)
    {
        ++providersBuilt;
        auto provider = std::make_shared<FakeDiscoveryProvider>(protocol, &log);
        if (protocol == cast_engine::CastProtocol::Chromecast) {
            provider->scripted = [this] { return chromecastDevices; };
            provider->startFailure = [this] { return discoveryFailure; };
            _chromecast = provider;
        } else {
            provider->scripted = [this] { return dlnaDevices; };
            _dlna = provider;
        }
        return provider;
    }

    std::shared_ptr<cast_engine::CastSession> makeSession(const cast_engine::CastDevice &device)
    {
        auto session = std::make_shared<FakeCastSession>(device);
        session->connectFailure = connectFailures.value(device.id());
        session->loadFailure = loadFailures.value(device.id());
        session->playFailure = playFailures.value(device.id());
        session->pauseFailure = pauseFailures.value(device.id());
        session->seekFailure = seekFailures.value(device.id());
        session->holdLoad = holdLoads;
        session->reportedDuration = reportedDuration;
        sessions.insert(device.id(), session);
        return session;
    }

    std::weak_ptr<FakeDiscoveryProvider> _chromecast;
    std::weak_ptr<FakeDiscoveryProvider> _dlna;
};
