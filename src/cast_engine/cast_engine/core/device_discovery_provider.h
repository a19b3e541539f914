#pragma once

#include "cast_engine/core/cast_device.h"
#include "cast_engine/core/event_stream.h"

#include <QList>
#include <QObject>

#include <chrono>

namespace cast_engine {

/// A source of receivers of one protocol (mDNS for Chromecast, SSDP for DLNA). Lives on the
/// application's event loop.
class DeviceDiscoveryProvider : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual CastProtocol protocol() const = 0;
    /// Begins a search and returns a single-listener stream; each event is the complete list found so
    /// far in this search. The stream ends when the search stops, at the latest when its time is over.
    /// A search's own timers end only that search, never a later one.
    virtual EventStream<QList<CastDevice>> startDiscovery(std::chrono::milliseconds timeout) = 0;
    /// Ends the search, releases its sockets and timers and ends the stream; harmless when idle.
    virtual void stopDiscovery() = 0;
    /// Stops and releases everything; the provider is not used again.
    virtual void dispose() = 0;
};

} // namespace cast_engine
