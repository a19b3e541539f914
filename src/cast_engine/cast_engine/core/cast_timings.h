#pragma once

#include <chrono>

namespace cast_engine {

/// Every round, pause, time-out, heartbeat and poll of the engine in one value. The defaults are the
/// product's timings; only tests pass shorter ones.
struct CastTimings
{
    /// Discovery
    /// One discovery round of the manager, also the time-out it passes to every provider.
    std::chrono::milliseconds discoveryRound = std::chrono::seconds(15);
    /// How long a Chromecast (mDNS) search runs, whatever time-out it is given.
    std::chrono::milliseconds mdnsSearch = std::chrono::seconds(15);
    /// An mDNS lookup ends this long after its question.
    std::chrono::milliseconds mdnsLookup = std::chrono::seconds(5);
    /// Pause before the second and the third PTR query round.
    std::chrono::milliseconds mdnsRoundPause = std::chrono::seconds(2);
    /// An SRV, A or TXT lookup is closed early after waiting this long for a further record.
    std::chrono::milliseconds mdnsRecordWait = std::chrono::seconds(3);
    /// How long a DLNA (SSDP) search reports, whatever time-out it is given.
    std::chrono::milliseconds ssdpSearch = std::chrono::seconds(15);
    /// The search datagram is sent once more after this delay.
    std::chrono::milliseconds ssdpResend = std::chrono::milliseconds(500);
    /// Our bound on a renderer's description fetch; the protocol sets none.
    std::chrono::milliseconds dlnaDescriptionTimeout = std::chrono::seconds(5);

    /// Chromecast
    std::chrono::milliseconds castTlsConnectTimeout = std::chrono::seconds(5);
    std::chrono::milliseconds chromecastLaunchTimeout = std::chrono::seconds(15);
    std::chrono::milliseconds chromecastLoadTimeout = std::chrono::seconds(15);
    /// Cancelling the subscription, closing the channel and stopping the proxy together at disconnect.
    std::chrono::milliseconds chromecastDisconnectCleanup = std::chrono::seconds(3);
    std::chrono::milliseconds chromecastHeartbeat = std::chrono::seconds(5);
    std::chrono::milliseconds chromecastStatusPoll = std::chrono::seconds(1);

    /// AirPlay
    std::chrono::milliseconds airplayPlaybackPoll = std::chrono::seconds(1);
    /// Our bound on every request to an AirPlay receiver, so that a receiver that hangs cannot keep a
    /// poll in flight for good.
    std::chrono::milliseconds airplayRequestTimeout = std::chrono::seconds(10);

    /// DLNA
    std::chrono::milliseconds dlnaPoll = std::chrono::seconds(1);
    /// Our bound on every SOAP request, so that a renderer that hangs cannot keep a poll in flight.
    std::chrono::milliseconds dlnaSoapTimeout = std::chrono::seconds(10);
    /// After a load, how long a renderer's "STOPPED" is taken for loading until it has reported playing
    /// or paused; many televisions report it while they still fetch the media.
    std::chrono::milliseconds dlnaStoppedGrace = std::chrono::seconds(10);
};

} // namespace cast_engine
